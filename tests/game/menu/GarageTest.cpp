// The garage: first entry, browsing, the confirm panel with coins and video, the thresholds of the rating
// panel and of the unlocks, buying models and the no-coins path.
#include <gtest/gtest.h>

#include <array>

#include "engine/Feedback.h"
#include "game/core/SputnikModels.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using testing::MenuTest;

// Two records are compared throughout: the store, which outlives a visit, and the StartManager
// with its garage, which holds the live balance and the levels of the model on the stage. garage()
// fills the store first and then enters through the menu's own button.
class GarageTest : public MenuTest {
protected:
    // Model 0 with the given four levels and balance, in the garage.
    StartManager& garage(std::array<int, 4> levels, int coins, int model = 0) {
        // The levels go in the order turn rate, speed, sheet, battery, each under its key plus the
        // model's number: {19, 5, 2, 1} for model 0 stores rotateSpeed0 = 19, speed0 = 5, sheet0 =
        // 2 and timeBattary0 = 1.
        returningPlayer();
        const char* keys[] = {"rotateSpeed", "speed", "sheet", "timeBattary"};
        for (int k = 0; k < 4; ++k)
            store.setInt(keys[k] + std::to_string(model), levels[static_cast<std::size_t>(k)]);
        store.setInt("coins", coins);
        // A later model must be unlocked, bought and chosen as the flown one for the garage to
        // open on it. Model 0 needs none of this, as the first visit marks it open and bought.
        if (model > 0) {
            store.setInt("openSputnik" + std::to_string(model), 1);
            store.setInt("buySputnik" + std::to_string(model), 1);
            store.setInt("tipeSputnik", model);
        }
        // Opened after the keys are written, so that the menu starts from them. From here on the
        // balance lives in sm.coins, which is why tests that change it midway write there and not
        // to the store.
        StartManager& sm = open();
        EXPECT_TRUE(click("butGarag"));
        return sm;
    }
    // The sum of the live levels is what the thresholds go by: 19 on the first model brings the
    // rating panel, and 28 unlocks the next model.
    int sumOf(const StartManager& sm) const {
        return sm.garage.rotateSpeedL + sm.garage.speedL + sm.garage.sheetL + sm.garage.timeBattaryL;
    }
};

TEST_F(GarageTest, TheFirstVisitCreatesModelZerosKeysAndLaterModelsWhenBrowsed) {
    returningPlayer();
    StartManager& sm = open();
    ASSERT_TRUE(click("butGarag"));
    // 2 stands for the garage among the menu's canvases; the shop is 3.
    EXPECT_EQ(sm.tipeCanvas, 2);
    EXPECT_TRUE(shown("canvasGarage"));
    EXPECT_TRUE(obj("cube")->activeInHierarchy());
    EXPECT_TRUE(obj("sputnik0")->activeInHierarchy());
    EXPECT_FALSE(shown("canvasStart"));
    EXPECT_FALSE(obj("zemlya")->activeSelf());
    EXPECT_EQ(textOf("textNameSputnik"), "Sputnik 1");
    // Model 0 is the first in the row, so there is nothing further left to browse to.
    EXPECT_FALSE(shown("butLeft"));
    EXPECT_TRUE(shown("butRight"));
    EXPECT_FALSE(shown("butBuySputnik"));
    EXPECT_TRUE(shown("butRull"));
    for (const char* key :
         {"openSputnik0", "buySputnik0", "rotateSpeed0", "speed0", "sheet0", "timeBattary0"})
        EXPECT_TRUE(store.hasKey(key)) << key;
    EXPECT_EQ(store.getInt("openSputnik0"), 1);
    EXPECT_EQ(store.getInt("buySputnik0"), 1);
    EXPECT_EQ(store.getInt("tipeSputnik"), 0);
    // Keys of a later model are made when the player browses to it, not on entering the garage.
    EXPECT_FALSE(store.hasKey("openSputnik1"));
    // Level 0 of every part: the bars start at 0.1 and the prices are the first entries.
    EXPECT_FLOAT_EQ(sm.garage.progressRul->fillAmount, 0.1f);
    EXPECT_FLOAT_EQ(sm.garage.progressBat->fillAmount, 0.1f);
    EXPECT_EQ(textOf("detaliPrice0"), "70");

    ASSERT_TRUE(click("butRight"));
    EXPECT_EQ(store.getInt("openSputnik1"), 0);
    EXPECT_EQ(store.getInt("buySputnik1"), 0);
    EXPECT_EQ(store.getInt("speed1"), 0);
    EXPECT_EQ(textOf("textNameSputnik"), "Sputnik 2");
    // Prices differ by model as well as by level: the first upgrade costs 70 on Sputnik 1 and 110
    // here.
    EXPECT_EQ(textOf("detaliPrice0"), "110");
}

TEST_F(GarageTest, ALockedModelIsCoveredAndKeepsTheFlownModel) {
    StartManager& sm = garage({0, 0, 0, 0}, 0);
    for (int m : {1, 2}) {
        ASSERT_TRUE(click("butRight")) << m;
        // The garage's tipeSputnik is the model being looked at, while the stored tipeSputnik is
        // the one that flies. Browsing to a locked model moves the first and must leave the second
        // at 0.
        EXPECT_EQ(sm.garage.tipeSputnik, m);
        EXPECT_FALSE(obj("sputnik" + std::to_string(m))->activeSelf());
        EXPECT_TRUE(obj("secret")->activeInHierarchy());
        EXPECT_TRUE(shown("secret2"));
        EXPECT_TRUE(shown("butBuySputnik"));
        // The button names the model on the stage.
        EXPECT_EQ(textOf("textButBuySputnik"), m == 1 ? "BUY Sputnik 2" : "BUY Sputnik 3");
        EXPECT_EQ(textOf("priceButBuySputnik"), m == 1 ? "1000" : "2000");
        EXPECT_FALSE(shown("butRull"));
        EXPECT_EQ(store.getInt("tipeSputnik"), 0);
    }
    EXPECT_FALSE(shown("butRight"));
    back();
    EXPECT_EQ(store.getInt("tipeSputnik"), 0);
}

TEST_F(GarageTest, FiveFiveFiveThreeWithFourHundredCoinsOpensTheRatingPanelOnce) {
    // 5 + 5 + 5 + 3 = 18, so a single upgrade reaches the 19 that opens the rating panel. It costs
    // 315 at level 3 and leaves 400 - 315 = 85.
    StartManager& sm = garage({5, 5, 5, 3}, 400);
    EXPECT_EQ(textOf("detaliPrice3"), "315");
    ASSERT_TRUE(click("butBat"));
    EXPECT_EQ(sm.tipePanel, 1);
    EXPECT_TRUE(shown("podtvPanel"));
    // Stored levels count from 0 and shown ones from 1, so the stored 3 reads as 4 of 20.
    EXPECT_EQ(textOf("textLevelPodtv"), "LEVEL 4 / 20");
    EXPECT_EQ(textOf("textButPodtvBuy"), "315");
    EXPECT_FALSE(shown("butPodtvVideo"));  // 315 is above the video price
    ASSERT_TRUE(click("butPodtvBuy"));

    EXPECT_EQ(sm.coins, 85);
    EXPECT_EQ(store.getInt("coins"), 85);
    EXPECT_EQ(textOf("coinPillGarageText"), "85");
    EXPECT_EQ(store.getInt("timeBattary0"), 4);
    EXPECT_EQ(sumOf(sm), 19);
    EXPECT_EQ(textOf("detaliPrice3"), "340");
    EXPECT_TRUE(obj("detalPS3")->activeSelf());  // the part's effect
    // This key is what keeps the panel from coming back: it is set as the panel opens, whatever
    // the player then answers.
    EXPECT_EQ(store.getInt("likeGame"), 1);
    // 4 is the rating panel, which takes the place of the confirm panel, 1, in the same click.
    EXPECT_EQ(sm.tipePanel, 4);
    EXPECT_TRUE(shown("panelLikeGame"));
    EXPECT_EQ(textOf("t_text5"), "Did you like the game \"Zorvex\"?");
    EXPECT_FALSE(shown("podtvPanel"));

    back();
    EXPECT_FALSE(shown("panelLikeGame"));
    EXPECT_EQ(sm.tipePanel, 0);
    frames(70);  // the effect goes out after three seconds
    EXPECT_FALSE(obj("detalPS3")->activeSelf());

    // Raises the live balance so that the next upgrade can be paid. The sum then goes from 19 to
    // 20 with likeGame already set, and the panel must stay away.
    sm.coins = 5000;
    ASSERT_TRUE(click("butRull"));
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_EQ(sumOf(sm), 20);
    EXPECT_FALSE(shown("panelLikeGame"));
    EXPECT_EQ(sm.tipePanel, 0);
}

// An upgrade shows on the stage: one event for the front end at the model, with the part's new level in
// the player's language; a refused one (coins short) shows nothing.
TEST_F(GarageTest, AnUpgradeShowsItsNewLevelOnTheStageInThePlayersLanguage) {
    // garage() writes the levels and coins again on each pass, so the second language starts from
    // the same state. The sum goes from 6 to 7, far from the thresholds, so no other panel gets in
    // the way.
    for (int lang : {0, 1}) {
        store.setInt("lang", lang);
        StartManager& sm = garage({1, 1, 1, 3}, 400);
        // The last serial is noted first, so that since() returns just the events of this upgrade
        // and none from the pass before.
        const std::uint64_t before = e.feedback().lastSerial();
        ASSERT_TRUE(click("butBat"));
        ASSERT_TRUE(click("butPodtvBuy"));
        const auto events = e.feedback().since(before);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, engine::FeedbackEvent::Kind::Upgraded);
        // The battery goes from stored level 3 to 4, and the event carries the level as the player
        // reads it, 5.
        EXPECT_EQ(events[0].amount, 5);
        EXPECT_EQ(events[0].label, lang ? "Батарея  УРОВЕНЬ 5" : "Battery  LEVEL 5");
        const engine::Vec3 model = sm.garage.sputnik[0]->transform().position();
        EXPECT_LT(glm::distance(events[0].position, model), 1e-4f);

        sm.coins = 0;
        // These two clicks are not asserted: with no coins the confirm panel does not open, so its
        // buy button may not be there to press. What counts is that the number of events stays at
        // one.
        click("butRull");
        click("butPodtvBuy");
        EXPECT_EQ(e.feedback().since(before).size(), 1u);
    }
}

TEST_F(GarageTest, ReachingTwentyEightUnlocksSputnikTwoWhetherPaidByCoinsOrVideo) {
    for (bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "video" : "coins");
        // The pass with coins leaves openSputnik1 set, which would make the video pass succeed
        // without unlocking anything.
        store.clear();
        // 27 with likeGame already offered; the battery's next level costs 115, cheap enough for a video.
        store.setInt("likeGame", 1);
        StartManager& sm = garage({19, 5, 2, 1}, 1000);
        ASSERT_TRUE(click("butBat"));
        ASSERT_EQ(shown("butPodtvVideo"), true);
        if (byVideo) {
            ASSERT_TRUE(click("butPodtvVideo"));
            watchVideo();
            // The video pays for the level in full: the balance stays and the time of the offer is
            // stamped instead.
            EXPECT_EQ(sm.coins, 1000);
            EXPECT_TRUE(store.hasKey("lastFreeDetal"));
        } else {
            ASSERT_TRUE(click("butPodtvBuy"));
            EXPECT_EQ(sm.coins, 885);
        }
        EXPECT_EQ(sumOf(sm), 28);
        EXPECT_EQ(store.getInt("timeBattary0"), 2);
        EXPECT_EQ(store.getInt("openSputnik1"), 1);
        EXPECT_TRUE(shown("unlockSputnik"));
        EXPECT_EQ(textOf("textUnlockSputnik"), "Sputnik 2 is unlocked");
        frames(30);  // 1.3 s
        EXPECT_FALSE(shown("unlockSputnik"));
        // Model 0 unlocks its direct successor and nothing beyond it, however high the sum.
        EXPECT_FALSE(store.hasKey("openSputnik2"));
    }
}

TEST_F(GarageTest, SputnikTwoNeverAsksForARatingAndUnlocksSputnikThree) {
    // 10 + 10 + 5 + 2 = 27 on the second model, one short of the unlock. The sum is already past
    // the 19 that brings the rating panel on the first model, so a check that ignored the model
    // would show up here.
    StartManager& sm = garage({10, 10, 5, 2}, 5000, 1);
    ASSERT_EQ(sm.garage.tipeSputnik, 1);
    ASSERT_TRUE(click("butBat"));
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_EQ(sumOf(sm), 28);
    EXPECT_FALSE(store.hasKey("likeGame"));
    EXPECT_FALSE(shown("panelLikeGame"));
    EXPECT_EQ(store.getInt("openSputnik2"), 1);
    EXPECT_EQ(textOf("textUnlockSputnik"), "Sputnik 3 is unlocked");
}

TEST_F(GarageTest, SputnikThreeUnlocksNothing) {
    // The sum goes from 62 to 63, well past both thresholds, but this is the last model and there
    // is none after it to unlock.
    StartManager& sm = garage({19, 19, 19, 5}, 50000, 2);
    ASSERT_TRUE(click("butBat"));
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_EQ(sumOf(sm), 63);
    EXPECT_FALSE(shown("unlockSputnik"));
    EXPECT_FALSE(store.hasKey("likeGame"));
}

TEST_F(GarageTest, TheVideoIsOfferedUpToTwoHundredNinetyNineCoins) {
    struct Case {
        int price;
        bool offered;
    };
    for (const Case& c : {Case{299, true}, Case{300, false}, Case{70, true}}) {
        SCOPED_TRACE(c.price);
        store.clear();
        StartManager& sm = garage({0, 0, 0, 0}, 1000);
        // Overwrites the price of model 0's first upgrade before the confirm panel opens, so that
        // the limit can be tried at its exact edge: 299 still gets the offer, 300 does not.
        sm.garage.PRC[0][0] = c.price;
        ASSERT_TRUE(click("butRull"));
        EXPECT_EQ(shown("butPodtvVideo"), c.offered);
        // Without the offer the coin button stands in the middle, at 0; with it the button moves
        // aside to make room for the video's.
        const engine::Vec2 pos = obj("butPodtvBuy")->getComponent<engine::UIRect>()->anchoredPosition;
        EXPECT_FLOAT_EQ(pos.x, c.offered ? Garage::kPodtvBuyX : 0.0f);
        EXPECT_FLOAT_EQ(pos.y, Garage::kPodtvButtonsY);
        // The six-hour stamp is made by the first cheap offer, never by a dear one.
        EXPECT_EQ(store.hasKey("lastFreeDetal"), c.offered);
    }
}

TEST_F(GarageTest, AVideoUpgradeIsNotOfferedAgainForSixHours) {
    StartManager& sm = garage({0, 0, 0, 0}, 1000);
    ASSERT_TRUE(click("butRull"));
    ASSERT_TRUE(click("butPodtvVideo"));
    watchVideo();
    ASSERT_EQ(sm.garage.rotateSpeedL, 1);
    frames(6);  // the next video loads

    ASSERT_TRUE(click("butRull"));  // 115: cheap, but the offer was used
    EXPECT_FALSE(shown("butPodtvVideo"));
    // The offer is decided as the confirm panel opens, so the panel has to be closed and opened
    // again after each move of the clock.
    back();
    // Six hours are 21600 seconds. One second short of that the offer is still withheld, and the
    // single second added below brings it back, so the limit itself counts as elapsed.
    advanceClock(std::chrono::seconds(21599));
    click("butRull");
    EXPECT_FALSE(shown("butPodtvVideo"));
    back();
    advanceClock(std::chrono::seconds(1));
    click("butRull");
    EXPECT_TRUE(shown("butPodtvVideo"));
}

TEST_F(GarageTest, AVideoThatFailsToShowLeavesTheCoinButtonAlone) {
    StartManager& sm = garage({0, 0, 0, 0}, 1000);
    // Set once the garage is open, and it concerns the showing alone: the video still counts as
    // ready, so its button appears and takes the click.
    net.settings().failShow = true;
    ASSERT_TRUE(click("butRull"));
    ASSERT_TRUE(click("butPodtvVideo"));
    frames(2);
    EXPECT_FALSE(shown("butPodtvVideo"));
    EXPECT_TRUE(shown("podtvPanel"));
    EXPECT_FLOAT_EQ(obj("butPodtvBuy")->getComponent<engine::UIRect>()->anchoredPosition.x, 0.0f);
    // A video that was not watched must not give the level.
    EXPECT_EQ(sm.garage.rotateSpeedL, 0);
    // Nothing was stamped: the offer stands when the panel opens again.
    back();
    ASSERT_TRUE(click("butRull"));
    EXPECT_TRUE(shown("butPodtvVideo"));
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_EQ(sm.garage.rotateSpeedL, 1);
    EXPECT_EQ(sm.coins, 930);
}

TEST_F(GarageTest, APartAtLevelNineteenShowsMaxAndIgnoresItsButton) {
    // 19 is the top stored level, shown as 20 of 20, so there is no further price to list and the
    // coin beside it is hidden.
    StartManager& sm = garage({19, 0, 0, 0}, 100000);
    EXPECT_EQ(textOf("detaliPrice0"), "MAX");
    EXPECT_FALSE(shown("detalCoin0"));
    EXPECT_TRUE(shown("detalCoin1"));
    // Turn rate 170 deg/s at level 19: (170 - 100) / 100 + 0.1.
    EXPECT_NEAR(sm.garage.progressRul->fillAmount, 0.8f, 1e-5f);
    // The click itself is accepted, as the row stays pressable. That nothing happens shows in the
    // panel number and the balance.
    ASSERT_TRUE(click("butRull"));
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_FALSE(shown("podtvPanel"));
    EXPECT_EQ(sm.coins, 100000);

    // The last level of another part: 18 -> 19 costs 1000 and then shows MAX.
    store.setInt("speed0", 18);
    click("butLeft");  // nothing to the left of model 0: the view stays
    // The garage reads the levels from the store on entry, so it has to be left and entered again
    // to pick up the 18 written above.
    back();
    click("butGarag");
    EXPECT_EQ(textOf("detaliPrice1"), "1000");
    ASSERT_TRUE(click("butSpeed"));
    EXPECT_EQ(textOf("textLevelPodtv"), "LEVEL 19 / 20");
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_EQ(textOf("detaliPrice1"), "MAX");
    EXPECT_EQ(store.getInt("speed0"), 19);
}

TEST_F(GarageTest, TooFewCoinsLeadToTheNoCoinsPanelAndOnToTheShop) {
    // One coin short of the first price, 70. The row then leads straight to the no-coins panel,
    // without the confirm panel in between.
    StartManager& sm = garage({0, 0, 0, 0}, 69);
    ASSERT_TRUE(click("butRull"));
    EXPECT_TRUE(shown("panelNoCoins"));
    EXPECT_EQ(sm.tipePanel, 3);
    EXPECT_EQ(textOf("t_no_coins"), "Not enough coins");
    ASSERT_TRUE(click("butNoCoinsCancel"));
    EXPECT_FALSE(shown("panelNoCoins"));
    EXPECT_EQ(sm.tipePanel, 0);

    ASSERT_TRUE(click("butRull"));
    ASSERT_TRUE(click("butGoStore"));
    EXPECT_EQ(sm.tipeCanvas, 3);
    EXPECT_TRUE(shown("canvasMagazin"));
    EXPECT_FALSE(shown("canvasGarage"));
    // The cube and the model stand on the 3D stage and not on the garage's canvas, so hiding the
    // canvas is not enough and they are switched off as well.
    EXPECT_FALSE(obj("cube")->activeSelf());
    EXPECT_FALSE(obj("sputnik0")->activeSelf());
    EXPECT_EQ(store.getInt("coins"), 69);
}

TEST_F(GarageTest, TheCoinsRunningOutOnTheConfirmPanelChargeNothing) {
    // 100 coins are enough to open the confirm panel for the price of 70. The balance is compared
    // again at the moment of paying, and then 10 falls short.
    StartManager& sm = garage({0, 0, 0, 0}, 100);
    ASSERT_TRUE(click("butRull"));
    sm.coins = 10;  // spent elsewhere while the panel was open
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_TRUE(shown("panelNoCoins"));
    EXPECT_FALSE(shown("podtvPanel"));
    EXPECT_EQ(sm.garage.rotateSpeedL, 0);
    // Neither the live level nor the stored one may move when the payment is refused.
    EXPECT_EQ(store.getInt("rotateSpeed0"), 0);
}

TEST_F(GarageTest, ALockedModelBoughtEarlyIsFlownOnceUnlockedWithoutPayingAgain) {
    // Unlocking and buying are two separate flags, openSputnik and buySputnik, and can come in
    // either order. A model flies when both are set; here the purchase comes first.
    StartManager& sm = garage({0, 0, 0, 0}, 1500);
    ASSERT_TRUE(click("butRight"));
    ASSERT_TRUE(click("butBuySputnik"));
    EXPECT_TRUE(shown("panelBuySputnik"));
    EXPECT_EQ(sm.tipePanel, 2);
    EXPECT_EQ(textOf("textPanelBuySputnik"), "BUY Sputnik 2");
    EXPECT_EQ(textOf("pricePanelBuySputnik"), "1000");
    ASSERT_TRUE(click("butBuySputnikPay"));
    EXPECT_EQ(sm.coins, 500);
    EXPECT_EQ(store.getInt("coins"), 500);
    EXPECT_EQ(store.getInt("buySputnik1"), 1);
    EXPECT_TRUE(sm.garage.buySputnik);
    EXPECT_FALSE(sm.garage.openSputnik);
    EXPECT_TRUE(shown("secret2"));  // still locked
    EXPECT_EQ(store.getInt("tipeSputnik"), 0);
    EXPECT_FALSE(shown("butBuySputnik"));  // nothing left to pay for

    // Model 2 costs 2000: not enough.
    ASSERT_TRUE(click("butRight"));
    // After the purchase 500 coins are left, so the click ends at the no-coins panel, which back()
    // then closes.
    ASSERT_TRUE(click("butBuySputnik"));
    EXPECT_TRUE(shown("panelNoCoins"));
    back();

    // Stands in for the upgrades that would unlock the model. Browsing back to it reads the flag
    // anew, and as the model is already paid for, looking at it is enough to make it the flown
    // one.
    store.setInt("openSputnik1", 1);
    click("butLeft");
    EXPECT_EQ(sm.garage.tipeSputnik, 1);
    EXPECT_TRUE(obj("sputnik1")->activeSelf());
    EXPECT_FALSE(shown("butBuySputnik"));
    EXPECT_TRUE(shown("butRull"));
    EXPECT_EQ(store.getInt("tipeSputnik"), 1);
    EXPECT_EQ(sm.coins, 500);
}

TEST_F(GarageTest, BuyingAnOpenModelMakesItTheFlownOne) {
    returningPlayer();
    // The reverse order of the test above: unlocked first, bought second. The 1000 coins match the
    // price exactly, so the purchase must go through at a balance that ends at 0.
    store.setInt("openSputnik1", 1);
    store.setInt("coins", 1000);
    StartManager& sm = open();
    click("butGarag");
    click("butRight");
    EXPECT_TRUE(shown("butBuySputnik"));
    EXPECT_FALSE(shown("secret2"));
    EXPECT_TRUE(obj("sputnik1")->activeSelf());
    click("butBuySputnik");
    click("butBuySputnikPay");
    EXPECT_EQ(sm.coins, 0);
    EXPECT_EQ(store.getInt("tipeSputnik"), 1);
    EXPECT_FALSE(shown("butBuySputnik"));
    EXPECT_TRUE(shown("butRull"));
}

TEST_F(GarageTest, LevelsArePerModel) {
    StartManager& sm = garage({3, 4, 5, 6}, 0);
    // Written after the garage was entered and still in time, since a model's keys are read when
    // it is browsed to.
    store.setInt("openSputnik1", 1);
    store.setInt("buySputnik1", 1);
    click("butRight");
    // The second model has no levels of its own yet. A sum of 18 here would mean that the first
    // model's were carried over.
    EXPECT_EQ(sumOf(sm), 0);
    click("butLeft");
    EXPECT_EQ(sm.garage.rotateSpeedL, 3);
    EXPECT_EQ(sm.garage.timeBattaryL, 6);
    // Speed 3.286 at level 4: (3.286 - 3) / 3.125 + 0.1.
    EXPECT_NEAR(sm.garage.progressSpeed->fillAmount, (SputnikModels::SC[0][4] - 3.0f) / 3.125f + 0.1f, 1e-6f);
}

TEST_F(GarageTest, AControllerPressesAnUpgradeAndEastGoesBackAsEscapeDoes) {
    StartManager& sm = garage({0, 0, 0, 0}, 1000);
    const engine::UiFocus& focus = e.ui().focus();
    // Holds the button for one frame and releases it for another, so that two calls in a row count
    // as two presses.
    auto pad = [&](engine::PadButton b) {
        e.input().setPadButton(b, true);
        frames(1);
        e.input().setPadButton(b, false);
        frames(1);
    };
    e.input().padConnected = true;
    // The first press on the pad brings the focus up. It is then put on the wanted row directly,
    // so the test does not depend on how the rows are laid out.
    pad(engine::PadButton::DpadUp);
    ASSERT_TRUE(focus.shown());
    e.ui().focus().set(e.find("butRull"));
    pad(engine::PadButton::South);
    EXPECT_EQ(sm.tipePanel, 1);
    ASSERT_TRUE(shown("podtvPanel"));
    // One more frame lets the focus move into the panel that has just opened.
    frames(1);
    // The focus went into the panel, though the garage's rows stay pressable beside it.
    bool inPanel = false;
    // Climbs from the focused object through its parents, since the focus sits on a button
    // somewhere inside the panel. With no focus at all the loop does not run and inPanel stays
    // false.
    for (const engine::Transform* t = focus.current() ? &focus.current()->transform() : nullptr; t;
         t = t->parent())
        inPanel = inPanel || t->gameObject().name == "podtvPanel";
    EXPECT_TRUE(inPanel) << (focus.current() ? focus.current()->name : "none");
    // East closes one layer per press: first the panel, with the garage still in view, and on the
    // second press the garage itself.
    pad(engine::PadButton::East);
    EXPECT_FALSE(shown("podtvPanel"));
    EXPECT_EQ(sm.tipeCanvas, 2);
    pad(engine::PadButton::East);
    EXPECT_NE(sm.tipeCanvas, 2);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// What each row and the stage tell the player: the level beside each bar, a grey cover on an upgrade
// the coins cannot pay (and on one at the top), lifted the moment the coins suffice.
TEST_F(GarageTest, RowsShowTheirLevelsAndGreyWhatCannotBePaid) {
    // Prices of model 0 at these levels: 70 (level 0), 115 (level 1), 285 (level 2), none (level 19).
    StartManager& sm = garage({0, 1, 2, 19}, 200);
    const char* expectLevel[] = {"LEVEL 1 / 20", "LEVEL 2 / 20", "LEVEL 3 / 20", "LEVEL 20 / 20"};
    // 200 coins pay for 70 and 115 but not for 285. The last row is grey for another reason: it is
    // at the top and has nothing left to buy.
    const bool expectGrey[] = {false, false, true, true};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(textOf("detalLevel" + std::to_string(k)), expectLevel[k]) << k;
        EXPECT_EQ(sm.garage.upgradeShort[static_cast<std::size_t>(k)]->activeSelf(), expectGrey[k]) << k;
    }
    EXPECT_EQ(textOf("detalName1"), "Speed");
    // Coins from elsewhere (here the daily bonus's 200) lift the cover once they are shown.
    sm.bonusShop.showPanelBonus(1);
    // The bonus is credited as its panel closes: 200 + 200 = 400, which now covers the 285 of the
    // third row. The fourth stays grey, as no balance lifts the cover from a finished part.
    sm.bonusShop.closeBonusDay();
    EXPECT_EQ(sm.coins, 400);
    EXPECT_FALSE(sm.garage.upgradeShort[2]->activeSelf());
    EXPECT_TRUE(sm.garage.upgradeShort[3]->activeSelf());
    // Paying for one lowers the balance and greys what no longer fits: its own next level (315).
    ASSERT_TRUE(click("butSheet"));
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_EQ(sm.coins, 115);
    EXPECT_EQ(textOf("detalLevel2"), "LEVEL 4 / 20");
    // 400 - 285 leaves 115, exactly the price of the second row, which therefore stays uncovered:
    // a balance equal to the price is enough. The third row now asks 315 and turns grey again.
    const bool greyAfter[] = {false, false, true, true};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sm.garage.upgradeShort[static_cast<std::size_t>(k)]->activeSelf(), greyAfter[k]) << k;
}

TEST_F(GarageTest, TheFlownModelIsMarkedAndALockedOneSaysHowItOpens) {
    store.setInt("lang", 1);
    // 5 + 5 + 5 + 3 gives the 18 that the locked model's hint shows against the 28 it needs.
    StartManager& sm = garage({5, 5, 5, 3}, 0);
    EXPECT_TRUE(shown("flyingMark"));
    EXPECT_EQ(textOf("t_flying"), "ВЫБРАН");
    EXPECT_FALSE(shown("textLockedSputnik"));
    ASSERT_TRUE(click("butRight"));
    EXPECT_FALSE(shown("flyingMark"));
    ASSERT_TRUE(shown("textLockedSputnik"));
    EXPECT_EQ(textOf("textLockedSputnik"), "Чтобы открыть, улучшайте Sputnik 1\n18 / 28");
    // Sputnik 3 counts Sputnik 2's upgrades, of which there are none yet.
    ASSERT_TRUE(click("butRight"));
    EXPECT_EQ(textOf("textLockedSputnik"), "Чтобы открыть, улучшайте Sputnik 2\n0 / 28");
    // Open but not bought: neither mark nor hint.
    store.setInt("openSputnik1", 1);
    // The step left reads the flag just written, so the model counts as unlocked. The hint goes,
    // and the mark stays off because an unbought model cannot be the flown one.
    ASSERT_TRUE(click("butLeft"));
    EXPECT_FALSE(shown("flyingMark"));
    EXPECT_FALSE(shown("textLockedSputnik"));
    (void)sm;
}

}  // namespace
}  // namespace game
