// The loading object: survival across scene loads, the advert cycle, the "npa" extra, reward dispatch
// and the cloud-services check.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/Analytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"

namespace game {
namespace {

// Runs the loading object in tiny scenes over in-memory services and checks how it outlives scene
// changes, requests adverts and passes a video's reward on. startMenu creates it through the scene
// and runs ten frames of 0.1 seconds, one second in all against a load delay of 0.5, so both
// adverts are ready unless a test prevents it. The simulated video lasts 5 seconds, and the time
// given to watchAndClose decides whether it counts as watched. ZagruzkaRewardTest adds handlers
// that log their calls as text, which the tests compare.
platform::AdSettings testAds() {
    platform::AdSettings s;
    s.loadDelay = 0.5f;
    s.advertLength = 5.0f;
    return s;
}

class ZagruzkaTest : public ::testing::Test {
protected:
    ZagruzkaTest() : services(platform::Services::InMemory{.ads = testAds()}) {
        e.log().setEcho(false);
        services.install(e);
        // Each load of this scene creates another loading object, which is how the tests obtain a
        // duplicate beside the survivor.
        e.registerScene("startScene", [](engine::Engine& en) { ZagruzkaScript::create(en); });
        e.registerScene("other", [](engine::Engine&) {});
    }

    // Starts the menu scene and lets both adverts load.
    ZagruzkaScript& startMenu() {
        e.loadSceneNow("startScene");
        frames(10);
        ZagruzkaScript* z = ZagruzkaScript::find(e);
        EXPECT_NE(z, nullptr);
        return *z;
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) e.frame(dt);
    }
    // Plays the rewarded video on screen for `seconds` of real time, then presses close.
    void watchAndClose(float seconds) {
        // A frame of zero length lets the video open without using up any watching time.
        frames(1, 0.0f);
        // Real time passes in quarter seconds: 6 seconds make 24 frames and run past the end of
        // the video, 3 seconds make 12 and stop short of it.
        for (float t = 0; t < seconds; t += 0.25f) e.frame(0.25f);
        net.closeAdvert();
        frames(1);
    }
    std::size_t taggedCount() const { return e.findGameObjectsWithTag("zagruzka").size(); }

    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::SimulatedAdService& net = *services.ads();
    // Declared last, so it is destroyed first, while the services its objects use still exist.
    engine::Engine e;
};

TEST_F(ZagruzkaTest, TheFirstSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    ZagruzkaScript& z = startMenu();
    EXPECT_EQ(z.gameObject().name, "zagruzka");
    EXPECT_EQ(z.gameObject().tag(), "zagruzka");
    ASSERT_TRUE(z.loadAdsRew);

    e.loadScene("other");
    frames(2);
    ASSERT_EQ(taggedCount(), 1u);
    EXPECT_EQ(ZagruzkaScript::find(e), &z);

    // Back to the menu: a newcomer runs its full start-up, then goes at the end of that frame.
    const std::size_t loadsBefore = net.loads().size();
    e.loadScene("startScene");
    frames(1);  // the load happens at the end of this frame
    // For one frame two objects carry the tag, so a plain tag lookup could return the wrong one.
    // Code that needs the survivor has to go through find.
    EXPECT_EQ(taggedCount(), 2u);
    EXPECT_EQ(ZagruzkaScript::find(e), &z);  // lookups resolve the survivor even now
    frames(1);
    EXPECT_EQ(taggedCount(), 1u);
    EXPECT_EQ(ZagruzkaScript::find(e), &z);
    EXPECT_EQ(net.loads().size(), loadsBefore + 2);  // its interstitial and video requests
    EXPECT_TRUE(z.loadAdsRew);                       // the survivor's state is untouched

    // Leaves the menu once more to show that removing the duplicate did not take away the
    // survivor's protection from scene loads.
    e.loadScene("other");
    frames(2);
    EXPECT_EQ(ZagruzkaScript::find(e), &z);
}

TEST_F(ZagruzkaTest, StartUpLoadsOneOfEachAndInterstitialsReloadOnlyAfterAShow) {
    ZagruzkaScript& z = startMenu();
    ASSERT_EQ(net.loads().size(), 2u);
    EXPECT_EQ(net.loads()[0].format, platform::SimulatedAdService::Format::Interstitial);
    EXPECT_EQ(net.loads()[0].adUnitId, z.caAppPub);
    EXPECT_EQ(net.loads()[1].format, platform::SimulatedAdService::Format::Rewarded);
    EXPECT_EQ(net.loads()[1].adUnitId, z.adUnitId);
    EXPECT_TRUE(net.initialized());
    // The load finished long ago and the flag is still true: it means requested or ready, and
    // falls only when the advert is shown.
    EXPECT_TRUE(z.loading);

    // A second request while one is pending creates nothing.
    z.RequestInterstitial();
    z.RequestInterstitial();
    EXPECT_EQ(net.loads().size(), 2u);

    // An advert can be shown once. The second call below returns false, and closing the advert is
    // what triggers the third request.
    EXPECT_TRUE(z.show());
    EXPECT_TRUE(z.uslP);
    EXPECT_FALSE(z.loading);
    EXPECT_FALSE(z.show());  // on screen, not loaded any more
    frames(2);
    net.closeAdvert();
    frames(1);
    EXPECT_TRUE(z.loading);
    EXPECT_EQ(net.loads().size(), 3u);
    // One second is longer than the load delay of 0.5, so the new advert is ready to show.
    frames(10);
    EXPECT_TRUE(z.show());
}

TEST_F(ZagruzkaTest, AFailedInterstitialLoadStopsInterstitialsForTheSession) {
    // Set before start-up so that both first requests fail, then lifted, so that a retry within
    // the next two seconds would succeed and be noticed.
    net.settings().failLoad = true;
    ZagruzkaScript& z = startMenu();
    net.settings().failLoad = false;
    frames(20);
    // A failed load does not clear the flag, so the object still counts its interstitial as
    // requested although show has nothing to present.
    EXPECT_TRUE(z.loading);
    EXPECT_FALSE(z.show());
    EXPECT_FALSE(z.loadAdsRew);
    EXPECT_EQ(net.loads().size(), 2u);  // no handler reloads after a failed load
}

TEST_F(ZagruzkaTest, NpaExtraFollowsTheStoredConsent) {
    struct Case {
        const char* consent;  // null: key absent
        bool npa;
    };
    // Only the exact text "yes" leaves the extra out; an absent key, an empty value, other letter
    // case or a trailing space all count as no consent.
    const Case cases[] = {{"yes", false}, {nullptr, true}, {"", true},
                          {"no", true},   {"YES", true},   {"yes ", true}};
    for (const Case& c : cases) {
        store.clear();
        if (c.consent) store.setString("isAdsConsent", c.consent);
        // The list of loads keeps growing across the cases, so each case looks only at the two
        // entries added after this position.
        const std::size_t first = net.loads().size();
        ZagruzkaScript& z = ZagruzkaScript::create(e);
        frames(1);
        ASSERT_EQ(net.loads().size(), first + 2);
        for (std::size_t i = first; i < first + 2; ++i) {
            const auto& req = net.loads()[i].request;
            EXPECT_EQ(req.hasExtra("npa"), c.npa) << (c.consent ? c.consent : "(absent)");
            EXPECT_EQ(req.extra("npa"), c.npa ? "1" : "");
        }
        // The object has to be gone before the next case, or the next one created would be a
        // duplicate that removes itself.
        e.destroy(z.gameObject());
        frames(1);
    }
}

TEST_F(ZagruzkaTest, AChangeOfConsentCountsFromTheNextRequest) {
    store.setString("isAdsConsent", "no");
    ZagruzkaScript& z = startMenu();
    // The two start-up requests have already gone out with the old answer. Closing the video
    // triggers the third, which is the first to read the new one.
    store.setString("isAdsConsent", "yes");
    z.showRewardAds(ZagruzkaScript::kRewardFreeGift);
    watchAndClose(1.0f);
    ASSERT_EQ(net.loads().size(), 3u);
    EXPECT_TRUE(net.loads()[1].request.hasExtra("npa"));
    EXPECT_FALSE(net.loads()[2].request.hasExtra("npa"));
}

class ZagruzkaRewardTest : public ZagruzkaTest {
protected:
    void registerAll(ZagruzkaScript& z) {
        // k is captured by value, so each handler keeps its own number after the loop has moved
        // on.
        for (int k = 0; k < ZagruzkaScript::kRewardKindCount; ++k)
            z.setRewardHandler(k, {[this, k] { calls.push_back("reward " + std::to_string(k)); },
                                   [this, k] { calls.push_back("fail " + std::to_string(k)); }});
    }
    std::vector<std::string> calls;
};

TEST_F(ZagruzkaRewardTest, AWatchedVideoPaysTheHandlerOfItsKindOnceAndReloads) {
    ZagruzkaScript& z = startMenu();
    registerAll(z);
    // 0 to 5 have handlers, while 6 and -1 lie outside that range: their video plays and is
    // replaced as usual, but nobody is paid.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, -1}) {
        calls.clear();
        ASSERT_TRUE(z.loadAdsRew) << kind;
        const std::size_t loads = net.loads().size();
        z.showRewardAds(kind);
        EXPECT_EQ(z.tipeRewAds, kind);
        frames(1, 0.0f);
        // The flag falls as soon as the video opens, so the same video cannot be offered twice.
        EXPECT_FALSE(z.loadAdsRew);  // opening
        watchAndClose(6.0f);
        if (kind >= 0 && kind <= 5)
            EXPECT_EQ(calls, std::vector<std::string>{"reward " + std::to_string(kind)});
        else
            EXPECT_TRUE(calls.empty()) << kind;
        EXPECT_EQ(net.loads().size(), loads + 1);  // a new video after every close
        // Gives the replacement one second to load, which the check at the top of the next round
        // relies on.
        frames(10);
    }
}

TEST_F(ZagruzkaRewardTest, ClosingEarlyPaysNothingButStillReloads) {
    ZagruzkaScript& z = startMenu();
    registerAll(z);
    z.showRewardAds(ZagruzkaScript::kRewardContinue);
    // Three of five seconds: the video closes before the reward is earned, and a new one is still
    // requested.
    watchAndClose(3.0f);
    EXPECT_TRUE(calls.empty());
    frames(10);
    EXPECT_TRUE(z.loadAdsRew);
}

TEST_F(ZagruzkaRewardTest, FailedShowRunsTheFailureHandlerExceptForTheRace) {
    ZagruzkaScript& z = startMenu();
    registerAll(z);
    net.settings().failShow = true;
    // Kinds 0 to 4 report the failure. Kind 5 has a failure handler registered as well, but it is
    // not called, and 7 has none.
    for (int kind : {0, 1, 2, 3, 4, 5, 7}) {
        calls.clear();
        const std::size_t loads = net.loads().size();
        z.showRewardAds(kind);
        frames(2);
        if (kind <= 4)
            EXPECT_EQ(calls, std::vector<std::string>{"fail " + std::to_string(kind)});
        else
            EXPECT_TRUE(calls.empty()) << kind;
        EXPECT_TRUE(z.loadAdsRew);             // the video stays in place
        EXPECT_EQ(net.loads().size(), loads);  // and nothing is requested
    }
}

TEST_F(ZagruzkaRewardTest, NothingHappensWithoutALoadedVideo) {
    net.settings().fillRate = 0;
    ZagruzkaScript& z = startMenu();
    registerAll(z);
    EXPECT_FALSE(z.loadAdsRew);
    z.showRewardAds(ZagruzkaScript::kRewardDoubleSolo);
    // Eight seconds exceed the load delay and the video length together, so a late show or payment
    // would have turned up by now.
    frames(80);
    // The kind is recorded even though no video is loaded, so this field alone does not prove that
    // one was shown.
    EXPECT_EQ(z.tipeRewAds, ZagruzkaScript::kRewardDoubleSolo);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(net.showing());
}

TEST_F(ZagruzkaRewardTest, AdvertsRunOnRealTimeWhileTheGameIsStopped) {
    ZagruzkaScript& z = startMenu();
    registerAll(z);
    // Frames still receive their full length while game time stands still, so 5.5 seconds are
    // enough to finish the 5-second video.
    e.time().timeScale = 0;
    z.showRewardAds(ZagruzkaScript::kRewardContinue);
    watchAndClose(5.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"reward 2"});
}

TEST_F(ZagruzkaRewardTest, HandlersRegisteredThroughADuplicateReachTheSurvivor) {
    ZagruzkaScript& z = startMenu();
    e.loadScene("startScene");
    // The scene loads at the end of this frame, which leaves the duplicate alive just long enough
    // to be handed the handlers.
    frames(1);
    ZagruzkaScript* newcomer = nullptr;
    for (auto* g : e.findGameObjectsWithTag("zagruzka"))
        if (g->getComponent<ZagruzkaScript>() != &z) newcomer = g->getComponent<ZagruzkaScript>();
    ASSERT_NE(newcomer, nullptr);
    // Registration has to be passed on to the survivor, because the duplicate disappears in the
    // next frame and would take its handlers with it.
    registerAll(*newcomer);
    frames(1);  // the newcomer is gone
    z.showRewardAds(ZagruzkaScript::kRewardGarageUpgrade);
    watchAndClose(6.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"reward 0"});
}

TEST_F(ZagruzkaTest, UseAppFollowsTheAnalyticsStore) {
    ZagruzkaScript& z = startMenu();
    EXPECT_TRUE(z.UseApp);
    // Without this the second startMenu would create a duplicate, and find would return the old
    // object with its old value.
    e.destroy(z.gameObject());
    frames(1);

    e.setService<platform::Analytics>(nullptr);
    ZagruzkaScript& without = startMenu();
    EXPECT_FALSE(without.UseApp);
}

// A records service that does not answer its health check: the cloud services are not used.
class DownService final : public platform::RecordsStore {
public:
    bool onDevice() const override { return false; }
    // The optional is filled with false, a definite answer, and not left empty.
    std::optional<bool> serviceUp() const override { return false; }
    // The callbacks here and in add are dropped, so a caller would wait for an answer that does
    // not come; the test needs only the health check.
    void get(const platform::RecordQuery&, QueryDone) override {}
    void add(const std::string&, std::vector<platform::RecordField>, AddDone) override {}
    std::size_t deliver() override { return 0; }
};

TEST_F(ZagruzkaTest, UseAppNeedsARecordsServiceThatAnswers) {
    DownService down;
    // Has to be in place before startMenu, as the object created there reads the service for
    // UseApp.
    e.setService<platform::RecordsStore>(&down);
    EXPECT_FALSE(startMenu().UseApp);
}

TEST_F(ZagruzkaTest, WithoutAnAdvertisingServiceNothingIsOfferedOrShown) {
    e.setService<platform::AdService>(nullptr);
    ZagruzkaScript& z = startMenu();
    EXPECT_FALSE(z.loadAdsRew);
    EXPECT_FALSE(z.show());
    z.showRewardAds(ZagruzkaScript::kRewardFreeGift);
    // Runs on after the call so that any work put off to a later frame also meets the missing
    // service.
    frames(2);
}

TEST_F(ZagruzkaTest, DumpReportsTheFields) {
    ZagruzkaScript& z = startMenu();
    engine::StateDump d;
    z.dumpState(d);
    std::vector<std::string> keys;
    for (auto& [k, v] : d.fields()) keys.push_back(k);
    // Pins both the names and their order, since the two checks below pick fields by position: 4
    // is loadAdsRew and 5 is rewardedAd.
    EXPECT_EQ(keys, (std::vector<std::string>{"interstitial", "caAppPub", "adUnitId", "loading", "loadAdsRew",
                                              "rewardedAd", "UseApp", "uslP", "tipeRewAds"}));
    EXPECT_EQ(d.fields()[4].second, "true");
    // Text values carry their own quotation marks in the dump, while a bool is written bare.
    EXPECT_EQ(d.fields()[5].second, "\"loaded\"");
}

}  // namespace
}  // namespace game
