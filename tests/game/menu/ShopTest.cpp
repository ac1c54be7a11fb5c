// The shop's free gift: 200 coins for a video every six hours, its badge on the start screen, a failed
// video, and a clock set back.
#include <gtest/gtest.h>

#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using testing::MenuTest;

// Drives the menu by pressing named buttons under a hand-set clock, then checks the gift's due
// flag, its badge, the shop item and the saved stamp. The tests open the menu through openAt,
// which sets the clock first because returningPlayer writes its bonus anchor from the current
// time. takeGift is the normal path to a paid video. After a clock change some frames have to run
// before the flag is read, since it follows the clock only as the scene ticks.
class ShopTest : public MenuTest {
protected:
    StartManager& openAt(const char* iso) {
        clock.set(testing::at(iso));
        returningPlayer();
        return open();
    }
    // From the start screen: the shop, the gift item, its panel and the video to its end.
    void takeGift() {
        // A failed ASSERT leaves only this helper and the calling test carries on, so a caller
        // that depends on the payment has to check the coins itself.
        ASSERT_TRUE(click("butMagaz"));
        ASSERT_TRUE(click("butMagazFree"));
        ASSERT_TRUE(shown("panelMagFree"));
        ASSERT_TRUE(click("butMagazMovies"));
        watchVideo();
    }
};

TEST_F(ShopTest, TheGiftPaidAtTenIsDueAgainAtSixteen) {
    StartManager& sm = openAt("2026-05-01T10:00:00Z");
    EXPECT_TRUE(sm.bonusShop.uslFreeMagaz);  // a fresh installation has it at once
    EXPECT_TRUE(shown("iconMagFree"));
    ASSERT_TRUE(click("butMagaz"));
    EXPECT_EQ(sm.tipeCanvas, 3);
    EXPECT_FALSE(shown("canvasStart"));
    EXPECT_FALSE(obj("zemlya")->activeSelf());
    EXPECT_TRUE(shown("iconMoviesFree"));
    EXPECT_TRUE(shown("textMoviesFree"));
    EXPECT_FALSE(shown("textPriceFree"));
    ASSERT_TRUE(click("butMagazFree"));
    EXPECT_EQ(sm.tipePanel, 1);
    ASSERT_TRUE(click("butMagazMovies"));
    watchVideo();

    EXPECT_EQ(sm.coins, 200);
    EXPECT_EQ(store.getInt("coins"), 200);
    EXPECT_EQ(textOf("coinPillMagazText"), "200");
    EXPECT_FALSE(shown("panelMagFree"));
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_FALSE(sm.bonusShop.uslFreeMagaz);
    EXPECT_TRUE(shown("textPriceFree"));
    EXPECT_FALSE(shown("iconMoviesFree"));
    // The full six hours remain after 1.5 seconds of video, because the frames advance engine time
    // and leave the manual clock at 10:00:00.
    EXPECT_EQ(textOf("textPriceFree"), "06:00:00");
    EXPECT_EQ(store.getInt("yearFree"), 2026);

    // The item does nothing while the gift is not due.
    click("butMagazFree");
    EXPECT_FALSE(shown("panelMagFree"));
    back();
    EXPECT_FALSE(shown("iconMagFree"));

    // The limit is inclusive: 21599 seconds after the payment the gift is still waiting, and at
    // exactly 21600 it is due.
    clock.set(testing::at("2026-05-01T15:59:59Z"));
    frames(2);
    EXPECT_FALSE(sm.bonusShop.uslFreeMagaz);
    EXPECT_FALSE(shown("iconMagFree"));
    clock.set(testing::at("2026-05-01T16:00:00Z"));
    frames(2);
    EXPECT_TRUE(sm.bonusShop.uslFreeMagaz);
    EXPECT_TRUE(shown("iconMagFree"));
}

TEST_F(ShopTest, AClockSetBackMakesTheGiftDueAtOnce) {
    StartManager& sm = openAt("2026-05-01T10:00:00Z");
    takeGift();
    ASSERT_EQ(sm.coins, 200);
    back();
    // It is now 09:00 and the stamp says 10:00, so the elapsed time is negative. That counts as
    // due, otherwise the player would wait seven hours.
    clock.advance(-hours(1));
    frames(2);
    EXPECT_TRUE(sm.bonusShop.uslFreeMagaz);
    EXPECT_TRUE(shown("iconMagFree"));
}

TEST_F(ShopTest, TheGiftIsDueInANewYearWhateverTheStamp) {
    StartManager& sm = openAt("2026-12-31T23:00:00Z");
    takeGift();
    back();
    // Only 70 minutes have passed, far short of six hours, so it is the change from the stored
    // year 2026 to 2027 that makes the gift due.
    clock.set(testing::at("2027-01-01T00:10:00Z"));
    frames(2);
    EXPECT_TRUE(sm.bonusShop.uslFreeMagaz);
}

TEST_F(ShopTest, NoBadgeAndNoPanelWithoutALoadedVideo) {
    // Has to be set before the menu opens, because the video is requested during start-up.
    net.settings().failLoad = true;
    StartManager& sm = openAt("2026-05-01T10:00:00Z");
    EXPECT_TRUE(sm.bonusShop.uslFreeMagaz);
    EXPECT_FALSE(shown("iconMagFree"));
    ASSERT_TRUE(click("butMagaz"));
    EXPECT_TRUE(shown("textPriceFree"));
    EXPECT_FALSE(shown("iconMoviesFree"));
    // The press itself is accepted and returns true; the item just opens no panel while there is
    // no video to offer.
    ASSERT_TRUE(click("butMagazFree"));
    EXPECT_FALSE(shown("panelMagFree"));
    EXPECT_EQ(sm.tipePanel, 0);
}

TEST_F(ShopTest, AVideoThatFailsToShowClosesThePanelAndStampsNothing) {
    StartManager& sm = openAt("2026-05-01T10:00:00Z");
    // The first frames already create this key, so the test compares with the value found after
    // opening and not with an absent key.
    const std::int32_t stamp = store.getInt("lastFree");
    net.settings().failShow = true;
    ASSERT_TRUE(click("butMagaz"));
    ASSERT_TRUE(click("butMagazFree"));
    ASSERT_TRUE(click("butMagazMovies"));
    frames(1);
    EXPECT_FALSE(shown("panelMagFree"));
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_TRUE(shown("textPriceFree"));
    EXPECT_FALSE(shown("iconMoviesFree"));
    EXPECT_EQ(sm.coins, 0);
    EXPECT_EQ(store.getInt("lastFree"), stamp);
    frames(1);
    EXPECT_TRUE(sm.bonusShop.uslFreeMagaz);  // due again on the next frame
}

TEST_F(ShopTest, TheBackKeyBelongsToTheAdvertWhileOneIsOnScreen) {
    StartManager& sm = openAt("2026-05-01T10:00:00Z");
    click("butMagaz");
    click("butMagazFree");
    click("butMagazMovies");
    ASSERT_TRUE(net.showing());
    back();
    // The panel number is unchanged, so the back key did not reach the menu under the advert and
    // the reward can still be paid.
    EXPECT_EQ(sm.tipePanel, 1);
    EXPECT_TRUE(obj("panelMagFree")->activeSelf());
    watchVideo();
    EXPECT_EQ(sm.coins, 200);
}

TEST_F(ShopTest, TheBackKeyClosesTheGiftPanelThenTheShop) {
    StartManager& sm = openAt("2026-05-01T10:00:00Z");
    click("butMagaz");
    click("butMagazFree");
    // Each press undoes one level: the first closes the panel and leaves the shop open (3), the
    // second returns to the start screen (1).
    back();
    EXPECT_FALSE(shown("panelMagFree"));
    EXPECT_EQ(sm.tipeCanvas, 3);
    back();
    EXPECT_EQ(sm.tipeCanvas, 1);
    EXPECT_TRUE(shown("canvasStart"));
    EXPECT_TRUE(obj("zemlya")->activeSelf());
}

}  // namespace
}  // namespace game
