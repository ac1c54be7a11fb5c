// Consent, rating and the outgoing addresses: the answers and their tints, the rating dialog's paths,
// the feedback message's address, and the address settings.
#include <gtest/gtest.h>

#include "game/menu/MenuLinks.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using testing::MenuTest;

// Works the consent panel and the rating dialog through the menu's buttons and reads the outcome
// from the store, the visible panels, tipePanel and the list of addresses the system was asked to
// open. A test seeds the store first and then calls open(), which starts the menu on those values;
// loops clear the store so that no case inherits the answers of the one before. The address rules
// are tested apart from the menu, by calling MenuLinks directly with a store or with null.
constexpr engine::Vec4 kYellow{1, 1, 0, 1};
constexpr engine::Vec4 kWhite{1, 1, 1, 1};

class ConsentTest : public MenuTest {
protected:
    // Goes through the settings panel because the ads button opens the consent panel from there
    // and nowhere else.
    StartManager& openConsent() {
        returningPlayer();
        StartManager& sm = open();
        EXPECT_TRUE(click("butNastr"));
        EXPECT_TRUE(click("butAds"));
        return sm;
    }
};

TEST_F(ConsentTest, TheStoredAnswerTintsItsButtonYellow) {
    struct Case {
        const char* stored;  // null: absent
        bool yesChosen;
    };
    // The match is exact: "Yes" with a capital counts as no, and so does a missing answer, so the
    // No button is the yellow one in three of these four cases.
    for (const Case& c : {Case{nullptr, false}, Case{"yes", true}, Case{"no", false}, Case{"Yes", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        store.clear();
        if (c.stored) store.setString("isAdsConsent", c.stored);
        StartManager& sm = openConsent();
        EXPECT_TRUE(shown("panelAds"));
        EXPECT_FALSE(shown("panelNastr"));
        // tipePanel holds 3 while the consent panel is open and returns to 0 when it closes.
        EXPECT_EQ(sm.tipePanel, 3);
        EXPECT_EQ(sm.consentRating.adsYes->color, c.yesChosen ? kYellow : kWhite);
        EXPECT_EQ(sm.consentRating.adsNo->color, c.yesChosen ? kWhite : kYellow);
    }
}

TEST_F(ConsentTest, TheAnswersAreStoredAndTheLinkStoresNothing) {
    StartManager& sm = openConsent();
    ASSERT_TRUE(click("adsYes"));
    EXPECT_EQ(store.getString("isAdsConsent"), "yes");
    EXPECT_EQ(sm.consentRating.adsYes->color, kYellow);
    EXPECT_FALSE(shown("panelAds"));
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_TRUE(shown("psSolo"));

    click("butNastr");
    click("butAds");
    ASSERT_TRUE(click("adsNo"));
    EXPECT_EQ(store.getString("isAdsConsent"), "no");
    EXPECT_EQ(sm.consentRating.adsNo->color, kYellow);

    click("butNastr");
    click("butAds");
    // The link closes the panel as an answer would, but the "no" stored just before must stay.
    ASSERT_TRUE(click("butAdsInfo"));
    EXPECT_FALSE(shown("panelAds"));
    EXPECT_EQ(sm.tipePanel, 0);
    EXPECT_EQ(store.getString("isAdsConsent"), "no");
    ASSERT_EQ(system.openedUrls.size(), 1u);
    EXPECT_EQ(system.openedUrls[0], MenuLinks::kDefaultAdsPrivacyUrl);

    click("butNastr");
    click("butAds");
    // Leaving with the back key is not an answer either, so the stored value is unchanged.
    back();
    EXPECT_FALSE(shown("panelAds"));
    EXPECT_EQ(store.getString("isAdsConsent"), "no");
}

TEST_F(ConsentTest, TheAdsButtonActsOnlyFromTheSettingsPanel) {
    returningPlayer();
    StartManager& sm = open();
    sm.onAdsBut();  // no settings panel: the back action instead (on the start screen, the quit panel)
    EXPECT_FALSE(shown("panelAds"));
    EXPECT_TRUE(shown("panelQuit"));
    // The quit panel is open now, which is still not the settings panel, so the same back action
    // closes it.
    sm.onAdsBut();
    EXPECT_FALSE(shown("panelQuit"));
    EXPECT_FALSE(shown("panelAds"));
}

TEST_F(ConsentTest, ThePrivacyButtonOpensThePrivacyPage) {
    returningPlayer();
    open();
    ASSERT_TRUE(click("butSecurity"));
    ASSERT_EQ(system.openedUrls.size(), 1u);
    EXPECT_EQ(system.openedUrls[0], MenuLinks::kDefaultPrivacyUrl);
}

class RatingTest : public MenuTest {
protected:
    // The rating panel as the garage opens it.
    StartManager& openRating() {
        returningPlayer();
        // Both values must be stored before open(). Buying the battery upgrade from 18 is what
        // brings the rating panel up, and the coins are there to pay for it.
        store.setInt("timeBattary0", 18);
        store.setInt("coins", 2000);
        StartManager& sm = open();
        EXPECT_TRUE(click("butGarag"));
        EXPECT_TRUE(click("butBat"));
        EXPECT_TRUE(click("butPodtvBuy"));
        EXPECT_TRUE(shown("panelLikeGame"));
        return sm;
    }
};

TEST_F(RatingTest, EachPathOfTheDialog) {
    struct Case {
        const char* first;
        const char* second;
        std::string url;  // "" nothing opened
    };
    // The first answer picks the question, the second decides whether to act on it: yes then yes
    // opens the store page, no then yes starts a feedback mail, and a second no opens nothing.
    const Case cases[] = {
        {"butLikeYes", "butLikeYes", MenuLinks::kDefaultStoreUrl},
        {"butLikeNo", "butLikeYes", "mailto:feedback@zorvex.example?subject=Zorvex"},
        {"butLikeYes", "butLikeNo", ""},
        {"butLikeNo", "butLikeNo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ", " + c.second);
        // The dialog does not come back once it has been seen, so each case needs a store that
        // knows nothing of it.
        store.clear();
        system.openedUrls.clear();
        StartManager& sm = openRating();
        EXPECT_EQ(sm.consentRating.statusPanelRating, 0);
        ASSERT_TRUE(click(c.first));
        // The first answer keeps the panel open and only changes its question.
        EXPECT_TRUE(shown("panelLikeGame"));
        EXPECT_EQ(textOf("t_text5"), std::string(c.first) == "butLikeYes"
                                         ? "Want to rate the game in the app store? This is important for us!"
                                         : "Would you like to tell us what you did not like in the game?");
        ASSERT_TRUE(click(c.second));
        EXPECT_FALSE(shown("panelLikeGame"));
        EXPECT_EQ(sm.tipePanel, 0);
        // The status ends at 0 when the second answer was no, and at another value when an address
        // was opened.
        EXPECT_EQ(sm.consentRating.statusPanelRating == 0, c.url.empty());
        if (c.url.empty())
            EXPECT_TRUE(system.openedUrls.empty());
        else
            EXPECT_EQ(system.openedUrls, std::vector<std::string>{c.url});
    }
}

TEST_F(RatingTest, TheBackKeyClosesItAndItNeverReturns) {
    StartManager& sm = openRating();
    back();
    EXPECT_FALSE(shown("panelLikeGame"));
    // Closing with the back key counts as having been asked, which is why the next purchase, made
    // below through butRull, brings no dialog.
    EXPECT_EQ(store.getInt("likeGame"), 1);
    EXPECT_TRUE(system.openedUrls.empty());
    ASSERT_TRUE(click("butRull"));
    ASSERT_TRUE(click("butPodtvBuy"));
    EXPECT_FALSE(shown("panelLikeGame"));
    EXPECT_EQ(sm.tipePanel, 0);
}

TEST(MenuLinks, TheSubjectEncodesSpacesAsPercentTwentyNeverPlus) {
    struct Case {
        const char* name;
        const char* subject;
    };
    for (const Case& c : {Case{"Zorvex", "Zorvex"}, Case{"Zorvex Space Race", "Zorvex%20Space%20Race"},
                          Case{"A+B", "A%2BB"}, Case{"Игра", "%D0%98%D0%B3%D1%80%D0%B0"}}) {
        // Mail programs take a plus in a mailto address literally, so a space has to become %20
        // and a real plus %2B. Other letters are encoded byte by byte from UTF-8: the first letter
        // of the Russian name is the two bytes D0 98, hence %D0%98.
        const std::string url = MenuLinks::feedbackMailUrl("me@example.org", c.name);
        EXPECT_EQ(url, std::string("mailto:me@example.org?subject=") + c.subject);
        EXPECT_EQ(url.find('+'), std::string::npos) << url;
    }
}

TEST(MenuLinks, StoredAddressesAreUsedOnlyWhenTheyArePlain) {
    platform::MemorySettingsStore store;
    // An empty store and no store at all both fall back to the default address.
    EXPECT_EQ(MenuLinks::storeUrl(&store), MenuLinks::kDefaultStoreUrl);
    EXPECT_EQ(MenuLinks::storeUrl(nullptr), MenuLinks::kDefaultStoreUrl);
    store.setString(MenuLinks::kStoreUrlKey, "https://store.example/app?id=7");
    EXPECT_EQ(MenuLinks::storeUrl(&store), "https://store.example/app?id=7");
    store.setString(MenuLinks::kFeedbackEmailKey, "team@zorvex.example");
    EXPECT_EQ(MenuLinks::feedbackEmail(&store), "team@zorvex.example");

    int logged = 0;
    auto log = [&logged](const std::string&) { ++logged; };
    // A web address passes with https, a host and no spaces; each of these breaks at least one of
    // those conditions.
    for (const char* bad : {"javascript:alert(1)", "http://plain.example", "https://two words", "https://",
                            "file:///etc/passwd", ""}) {
        store.setString(MenuLinks::kPrivacyUrlKey, bad);
        EXPECT_EQ(MenuLinks::privacyUrl(&store, log), MenuLinks::kDefaultPrivacyUrl) << bad;
    }
    // A mailbox needs one @ with text before it. A question mark or ampersand is refused because
    // it would add fields of its own, such as cc or body, to the mailto address.
    for (const char* bad : {"a@b.c?cc=x@y.z", "nobody", "@x.y", "a@b@c", "a b@c.d", "a@b.c&body=x"}) {
        store.setString(MenuLinks::kFeedbackEmailKey, bad);
        EXPECT_EQ(MenuLinks::feedbackEmail(&store, log), MenuLinks::kDefaultFeedbackEmail) << bad;
    }
    // Six web addresses and six mailboxes were refused, with one log call for each.
    EXPECT_EQ(logged, 12);
    store.setInt(MenuLinks::kAdsPrivacyUrlKey, 5);  // wrongly typed: reads as ""
    EXPECT_EQ(MenuLinks::adsPrivacyUrl(&store), MenuLinks::kDefaultAdsPrivacyUrl);
}

TEST_F(ConsentTest, AConfiguredPrivacyAddressIsOpened) {
    // Stored before the menu opens; the button must now lead here instead of to the default page.
    store.setString(MenuLinks::kPrivacyUrlKey, "https://policies.example/zorvex");
    returningPlayer();
    open();
    click("butSecurity");
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://policies.example/zorvex"});
}

}  // namespace
}  // namespace game
