// Tampered progress: every key of the store filled with out-of-range, negative, huge and wrongly typed
// values and long strings; the menu, the garage with every model, the shop and the bonus then run
// without a crash and with every value clamped into its range.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/core/PrefsKeys.h"
#include "game/menu/LanguageScript.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using testing::MenuTest;

// Fills the keys listed by PrefsKeys with one bad value at a time, opens the real menu and presses
// its way through it. HostileStoreTest::walk does the pressing and calls checkInvariants along the
// way, passing a label that names the variant and the step, so a failure can be traced to its
// cause. Two smaller tests start from a returning player and then overwrite a few keys, in that
// order, to check the coin limit and the ownership of model 0.
std::vector<std::string> everyKey() {
    return PrefsKeys::allKeys();
}

class HostileStoreTest : public MenuTest {
protected:
    void checkInvariants(const StartManager& sm, const std::string& what) {
        EXPECT_GE(sm.coins, 0) << what;
        EXPECT_GE(sm.garage.tipeSputnik, 0) << what;
        EXPECT_LE(sm.garage.tipeSputnik, 2) << what;
        // The four upgrade levels of the current model each run from 0 to 19.
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(sm.levelOf(k), 0) << what;
            EXPECT_LE(sm.levelOf(k), 19) << what;
        }
        EXPECT_TRUE(sm.langv->lang == 0 || sm.langv->lang == 1) << what;
        EXPECT_GE(sm.tipePanel, 0) << what;
        EXPECT_LE(sm.tipePanel, 4) << what;
        for (int k = 0; k < 4; ++k) {
            // A price reads MAX, is empty, or holds digits only. A minus sign from an overflowed
            // sum, as in "-5", would be found at position 0 and fail.
            const std::string price = sm.garage.detaliPrice[static_cast<std::size_t>(k)]->text;
            EXPECT_TRUE(price == "MAX" || price.empty() ||
                        price.find_first_not_of("0123456789") == std::string::npos)
                << what << ": " << price;
        }
        // The bars run from 0.1 at level 0 to 0.9 at level 19 of the best model.
        for (const engine::UIImage* bar : {sm.garage.progressRul, sm.garage.progressSpeed,
                                           sm.garage.progressShet, sm.garage.progressBat}) {
            EXPECT_GE(bar->fillAmount, 0.1f - 1e-5f) << what;
            EXPECT_LE(bar->fillAmount, 0.9f + 1e-5f) << what;
        }
    }

    // Walks the menu: every model in the garage with every button, the shop, settings, back out.
    void walk(StartManager& sm, const std::string& what) {
        checkInvariants(sm, what + " at start");
        // The order matters: leaving the tips with the back key opens the consent panel, so
        // tipePanel is looked at last. A panel left open would swallow the next press.
        if (shown("panelBonusDay")) back();
        if (sm.startScreen.podskCount != -1) back();
        if (sm.tipePanel != 0) back();
        click("butGarag");
        // Three presses right and three left reach models 0 to 2 from any starting model, whether
        // or not browsing wraps at the ends.
        for (int step = 0; step < 6; ++step) {
            for (const char* b : {"butRull", "butSpeed", "butSheet", "butBat", "butBuySputnik"}) {
                // A button that is hidden for the current model is expected, for example the buy
                // button on an owned one, so a refused press is skipped and not reported.
                if (!click(b)) continue;
                if (shown("podtvPanel")) click("butPodtvBuy");
                if (shown("panelBuySputnik")) click("butBuySputnikPay");
                while (sm.tipePanel != 0) back();
                checkInvariants(sm, what + " after " + b);
            }
            click(step < 3 ? "butRight" : "butLeft");
            checkInvariants(sm, what + " browsing");
        }
        back();
        click("butMagaz");
        click("butMagazFree");
        back();
        back();
        click("butNastr");
        click("butLangv");
        click("butZvuk");
        click("butAds");
        back();
        checkInvariants(sm, what + " at the end");
    }
};

TEST_F(HostileStoreTest, EveryKeyTamperedTheMenuStillWorks) {
    const std::string longText(100000, 'x');
    struct Variant {
        const char* name;
        bool asString;
        std::int32_t i;
        std::string s;
    };
    // The small numbers sit near the limits: 2 is the last model but no valid language, and 20 is
    // one past the top level. The NUL text needs its explicit length of 3, or the string would end
    // after "a".
    const std::vector<Variant> variants = {
        {"INT_MIN", false, INT_MIN, ""},
        {"-1", false, -1, ""},
        {"2", false, 2, ""},
        {"5", false, 5, ""},
        {"20", false, 20, ""},
        {"huge", false, 999999999, ""},
        {"INT_MAX", false, INT_MAX, ""},
        {"\"yes\"", true, 0, "yes"},
        {"\"no\"", true, 0, "no"},
        {"long string", true, 0, longText},
        {"Cyrillic", true, 0, "Ж\nй"},
        {"NUL", true, 0, std::string("a\0b", 3)},
    };
    const std::vector<std::string> keys = everyKey();
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // The previous variant's menu wrote its own values back, so the store is emptied to keep
        // the rounds independent.
        store.clear();
        // The value goes in without regard to the type a key normally has, so text keys receive
        // numbers and number keys receive text.
        for (const std::string& k : keys) {
            if (v.asString)
                store.setString(k, v.s);
            else
                store.setInt(k, v.i);
        }
        StartManager& sm = open();
        walk(sm, v.name);
        // And a day later, through the daily bonus.
        clock.advance(std::chrono::hours(25));
        // The store is not cleared here, so this second walk runs on whatever the first one saved.
        StartManager& again = open();
        walk(again, std::string(v.name) + " next day");
        if (shown("panelBonusDay")) {
            const std::string day = textOf("textBonusDay");
            EXPECT_TRUE(day.find("day") != std::string::npos) << day;
        }
        // Puts the clock back so that the next variant starts from the same moment.
        clock.set(testing::at(kStart));
    }
}

TEST_F(HostileStoreTest, AMaximalBalanceSaturatesInsteadOfWrapping) {
    returningPlayer();
    // Adding 100 passes the limit by 50; a plain 32-bit sum would wrap to -2147483599.
    store.setInt("coins", INT_MAX - 50);
    StartManager& sm = open();
    clock.advance(std::chrono::hours(24));
    StartManager& again = open();  // the bonus pays 100
    EXPECT_EQ(again.coins, INT_MAX);
    EXPECT_EQ(store.getInt("coins"), INT_MAX);
    (void)sm;
}

TEST_F(HostileStoreTest, ModelZeroIsAlwaysThePlayers) {
    returningPlayer();
    // Both flags say the model is locked and not bought, and the menu has to override them, or the
    // player would have no usable model.
    store.setInt("openSputnik0", 0);
    store.setInt("buySputnik0", 0);
    store.setInt("tipeSputnik", 0);
    StartManager& sm = open();
    click("butGarag");
    EXPECT_TRUE(sm.garage.openSputnik);
    EXPECT_TRUE(sm.garage.buySputnik);
    EXPECT_FALSE(shown("butBuySputnik"));
    EXPECT_TRUE(shown("butRull"));
}

}  // namespace
}  // namespace game
