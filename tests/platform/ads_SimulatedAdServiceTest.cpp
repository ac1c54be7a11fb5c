// The simulated advertising network: event sequences of loads and shows, and its settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/AdSettings.h"
#include "platform/SimulatedAdService.h"

namespace platform {
namespace {

// Records every event of one handle as a word, in the order delivered.
struct Recorder {
    std::vector<std::string> events;

    // The handlers keep a pointer to this recorder, so it must stay alive and in place while the
    // network can still deliver to the handle. Error texts and reward details are dropped; the
    // tests compare only kinds and order.
    void watch(RewardedAd& ad) {
        ad.onAdLoaded = [this] { events.push_back("loaded"); };
        ad.onAdFailedToLoad = [this](const std::string&) { events.push_back("failedToLoad"); };
        ad.onAdOpening = [this] { events.push_back("opening"); };
        ad.onAdFailedToShow = [this](const std::string&) { events.push_back("failedToShow"); };
        ad.onUserEarnedReward = [this](const AdReward&) { events.push_back("reward"); };
        ad.onAdClosed = [this] { events.push_back("closed"); };
    }
    void watch(InterstitialAd& ad) {
        ad.onAdLoaded = [this] { events.push_back("loaded"); };
        ad.onAdFailedToLoad = [this](const std::string&) { events.push_back("failedToLoad"); };
        ad.onAdOpening = [this] { events.push_back("opening"); };
        ad.onAdFailedToShow = [this](const std::string&) { events.push_back("failedToShow"); };
        ad.onAdClosed = [this] { events.push_back("closed"); };
        ad.onAdLeavingApplication = [this] { events.push_back("left"); };
    }
};

using Events = std::vector<std::string>;

// The time steps in the tests are measured against these values: a load is answered after 1
// second, and an advert has to run for 5 to pay.
AdSettings quick() {
    AdSettings s;
    s.loadDelay = 1.0f;
    s.advertLength = 5.0f;
    return s;
}

TEST(SimulatedAdService, LoadAnswersAfterTheDelayAndNeverFromInsideTheCall) {
    AdSettings s = quick();
    s.loadDelay = 0;
    SimulatedAdService net(s);
    auto ad = net.createRewarded("unit");
    Recorder r;
    r.watch(*ad);
    ad->loadAd({});
    EXPECT_TRUE(r.events.empty());  // even with no delay: only the frame delivers
    EXPECT_FALSE(ad->isLoaded());
    net.update(0);
    EXPECT_EQ(r.events, Events{"loaded"});

    net.settings().loadDelay = 1.0f;
    auto slow = net.createInterstitial("unit2");
    Recorder r2;
    r2.watch(*slow);
    slow->loadAd({});
    // 0.6 is short of the 1 second delay; the next step brings the total to 1.1 and with it the
    // answer.
    net.update(0.6f);
    EXPECT_TRUE(r2.events.empty());
    EXPECT_FALSE(slow->isLoaded());
    net.update(0.5f);
    EXPECT_EQ(r2.events, Events{"loaded"});
    EXPECT_TRUE(slow->isLoaded());
}

TEST(SimulatedAdService, UnfilledOrFailingLoadsReportFailedToLoad) {
    struct Case {
        float fill;
        bool failLoad;
    };
    // Two separate causes with one outcome: nothing to fill the request with, and a forced failure
    // that wins even over a fill rate of 1.
    for (Case c : {Case{0.0f, false}, Case{1.0f, true}}) {
        AdSettings s = quick();
        s.fillRate = c.fill;
        s.failLoad = c.failLoad;
        SimulatedAdService net(s);
        auto ad = net.createRewarded("unit");
        Recorder r;
        r.watch(*ad);
        ad->loadAd({});
        net.update(2.0f);
        EXPECT_EQ(r.events, Events{"failedToLoad"}) << "fill " << c.fill << " failLoad " << c.failLoad;
        EXPECT_FALSE(ad->isLoaded());
        // Showing it anyway is a failure to show, not a crash or an opening.
        ad->show();
        net.update(0);
        EXPECT_EQ(r.events, (Events{"failedToLoad", "failedToShow"}));
    }
}

TEST(SimulatedAdService, PartialFillGivesBothAnswersAndReplaysForASeed) {
    // Builds a new network per call, so the random sequence starts again from the seed. Each step
    // equals the load delay, so a load is answered before its digit is written. Comparing whole
    // strings checks the order of the answers, not just their number.
    auto run = [](std::uint32_t seed) {
        AdSettings s = quick();
        s.fillRate = 0.5f;
        s.seed = seed;
        SimulatedAdService net(s);
        std::string outcomes;
        for (int i = 0; i < 64; ++i) {
            auto ad = net.createInterstitial("unit");
            ad->loadAd({});
            net.update(1.0f);
            outcomes += ad->isLoaded() ? '1' : '0';
        }
        return outcomes;
    };
    const std::string a = run(7);
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_EQ(a, run(7));
}

// Starts each test with a loaded advert and an empty event list, the "loaded" event being cleared
// after the load. The network is declared first, so the handle is destroyed before it.
class LoadedRewarded : public ::testing::Test {
protected:
    void SetUp() override {
        ad = net.createRewarded("unit");
        r.watch(*ad);
        ad->loadAd({});
        net.update(1.0f);
        ASSERT_TRUE(ad->isLoaded());
        r.events.clear();
    }
    SimulatedAdService net{quick()};
    std::unique_ptr<RewardedAd> ad;
    Recorder r;
};

TEST_F(LoadedRewarded, WatchedToTheEndPaysThenClosesWhenThePlayerCloses) {
    ad->show();
    net.update(0.1f);
    EXPECT_EQ(r.events, Events{"opening"});
    ASSERT_TRUE(net.showing());
    EXPECT_EQ(net.showing()->format, SimulatedAdService::Format::Rewarded);
    // The step that opens the advert also counts toward it: 5 - 0.1 leaves 4.9. The next step
    // reaches 4.9 of 5 seconds, so there is no reward yet; 0.2 more makes 5.1 and pays.
    EXPECT_FLOAT_EQ(net.showing()->remaining(), 4.9f);
    net.update(4.8f);
    EXPECT_EQ(r.events, Events{"opening"});
    net.update(0.2f);
    EXPECT_EQ(r.events, (Events{"opening", "reward"}));
    // The advert stays up until the player closes it; the reward comes once.
    net.update(3.0f);
    ASSERT_TRUE(net.showing());
    net.closeAdvert();
    net.update(0);
    EXPECT_EQ(r.events, (Events{"opening", "reward", "closed"}));
    EXPECT_FALSE(net.showing());
    EXPECT_FALSE(ad->isLoaded());  // spent: a new one has to be loaded
}

TEST_F(LoadedRewarded, ClosedEarlyPaysNothing) {
    ad->show();
    // Just under the 5 seconds. The later updates would take the clock well past the end, but a
    // closed advert no longer earns anything.
    net.update(4.99f);
    net.closeAdvert();
    net.update(1.0f);
    net.update(10.0f);
    EXPECT_EQ(r.events, (Events{"opening", "closed"}));
}

TEST_F(LoadedRewarded, FailShowReportsFailedToShowAndKeepsTheAdvert) {
    net.settings().failShow = true;
    ad->show();
    net.update(0);
    EXPECT_EQ(r.events, Events{"failedToShow"});
    EXPECT_FALSE(net.showing());
    EXPECT_TRUE(ad->isLoaded());

    // The failed show did not use the advert up, so this second show() opens it without a new
    // load.
    net.settings().failShow = false;
    ad->show();
    net.update(0);
    EXPECT_EQ(r.events, (Events{"failedToShow", "opening"}));
}

TEST_F(LoadedRewarded, OnlyOneAdvertOnScreenAtATime) {
    auto other = net.createInterstitial("unit2");
    Recorder r2;
    r2.watch(*other);
    other->loadAd({});
    net.update(1.0f);
    ad->show();
    net.update(0);
    // The rewarded advert is already up, so this show fails instead of waiting or replacing it.
    other->show();
    net.update(0);
    EXPECT_EQ(r2.events, (Events{"loaded", "failedToShow"}));
    EXPECT_EQ(net.showing()->format, SimulatedAdService::Format::Rewarded);
}

TEST_F(LoadedRewarded, ADroppedHandleHearsNothingMoreAndTakesItsAdvertAlong) {
    ad->show();
    net.update(5.0f);  // watched; the player closes and the handle goes before the next frame
    r.events.clear();
    // The close event now waits for the next update; dropping the handle has to cancel it.
    net.closeAdvert();
    ad.reset();
    net.update(0);
    EXPECT_TRUE(r.events.empty());

    auto next = net.createRewarded("unit");
    next->loadAd({});
    net.update(1.0f);
    next->show();
    net.update(0);
    ASSERT_TRUE(net.showing());
    // An advert still on screen goes at once with its handle, with no update in between.
    next.reset();
    EXPECT_FALSE(net.showing());
}

TEST(SimulatedAdService, InterstitialClosesAndLeavesTheApplication) {
    SimulatedAdService net(quick());
    auto ad = net.createInterstitial("unit");
    Recorder r;
    r.watch(*ad);
    AdRequest req;
    req.addExtra("npa", "1");
    ad->loadAd(req);
    net.update(1.0f);
    ad->show();
    net.update(1.0f);
    // A click reports that the application was left but does not close the advert, so closing is
    // still a step of its own.
    net.clickAdvert();
    net.update(0);
    net.closeAdvert();
    net.update(0);
    EXPECT_EQ(r.events, (Events{"loaded", "opening", "left", "closed"}));
    ASSERT_EQ(net.loads().size(), 1u);
    EXPECT_EQ(net.loads()[0].adUnitId, "unit");
    EXPECT_EQ(net.loads()[0].request.extra("npa"), "1");
}

TEST(SimulatedAdService, AHandlerMayReplaceItsOwnHandle) {
    SimulatedAdService net(quick());
    std::unique_ptr<RewardedAd> ad;
    int created = 0;
    // The handle keeps a copy of this function as its close handler. When that copy runs,
    // assigning `ad` destroys the handle and the copy with it, so the network must keep the
    // running function alive on its own and not touch the old handle afterwards.
    std::function<void()> make = [&] {
        ad = net.createRewarded("unit");
        ++created;
        ad->onAdClosed = make;  // the running handler destroys the handle it came from
        ad->loadAd({});
    };
    make();
    net.update(1.0f);
    ad->show();
    net.update(0);
    net.closeAdvert();
    net.update(0);
    EXPECT_EQ(created, 2);
    // The new load was asked for inside update(0), which does not answer it; the full second of
    // the next update does.
    EXPECT_FALSE(ad->isLoaded());
    net.update(1.0f);
    EXPECT_TRUE(ad->isLoaded());
}

TEST(SimulatedAdService, HandlesOutlivingTheNetworkAreInert) {
    std::unique_ptr<RewardedAd> ad;
    {
        SimulatedAdService net(quick());
        ad = net.createRewarded("unit");
    }
    // The network is gone by now, so these calls must do nothing rather than reach for it.
    ad->loadAd({});
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
}

TEST(SimulatedAdService, InitialisationCompletesOnTheNextFrame) {
    SimulatedAdService net(quick());
    bool done = false;
    // The callback waits for a frame, as load answers do, and does not run inside initialize().
    net.initialize([&] { done = true; });
    EXPECT_FALSE(done);
    net.update(0);
    EXPECT_TRUE(done);
    EXPECT_TRUE(net.initialized());
}

TEST(AdSettings, ParsesKeyValueItems) {
    std::vector<std::string> logged;
    // A key may stand bare or after "ads-" or "--ads-". A switch without a value is on, and "no"
    // turns it off.
    AdSettings s = AdSettings::parse(
        {"delay=0.25", "--ads-fill=0.4", "fail-show", "ads-fail-load=no", "length=3", "seed=42"},
        [&](const std::string& l) { logged.push_back(l); });
    EXPECT_FLOAT_EQ(s.loadDelay, 0.25f);
    EXPECT_FLOAT_EQ(s.fillRate, 0.4f);
    EXPECT_TRUE(s.failShow);
    EXPECT_FALSE(s.failLoad);
    EXPECT_FLOAT_EQ(s.advertLength, 3.0f);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_TRUE(logged.empty());
}

TEST(AdSettings, BadItemsAreSkippedOrClampedAndLogged) {
    struct Case {
        const char* item;
        bool understood;
    };
    // False means the item was skipped, true that it was taken after clamping; either way one line
    // is logged. The whole value must parse, so "1s" is refused. NaN is refused too, since
    // comparing it with the limits could not bring it into range. A negative seed is refused,
    // while a negative delay becomes 0.
    const Case cases[] = {{"fill=abc", false}, {"fill=", false},           {"delay=1s", false},
                          {"volume=3", false}, {"fail-load=maybe", false}, {"seed=-1", false},
                          {"fill=nan", false}, {"fill=7", true},           {"delay=-2", true},
                          {"length=-1", true}};
    for (const Case& c : cases) {
        AdSettings s;
        int lines = 0;
        EXPECT_EQ(s.apply(c.item, [&](const std::string&) { ++lines; }), c.understood) << c.item;
        EXPECT_EQ(lines, 1) << c.item;
        EXPECT_GE(s.fillRate, 0.0f);
        EXPECT_LE(s.fillRate, 1.0f);
        EXPECT_GE(s.loadDelay, 0.0f);
        EXPECT_GE(s.advertLength, 0.0f);
    }
    AdSettings s;
    s.apply("fill=7");
    EXPECT_FLOAT_EQ(s.fillRate, 1.0f);
    s.apply("delay=-2");
    EXPECT_FLOAT_EQ(s.loadDelay, 0.0f);
}

}  // namespace
}  // namespace platform
