// The level-end event: logged only while the loading object reports the cloud services, with its
// parameters in order; and the loading object the scenes find is the oldest one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "game/core/LevelEndAnalytics.h"
#include "game/core/LoadingObject.h"
#include "platform/MemoryAnalytics.h"

namespace game {
namespace {

using platform::AnalyticsParams;

// A stand-in for the menu's loading object: only its cloud-services answer matters here.
class StandInLoading final : public engine::Component, public LoadingObject {
public:
    // Starts true, so a test that only calls withLoadingObject gets its events logged; the
    // failed-check test sets it to false through the returned reference.
    bool usable = true;
    bool rewardedLoaded() const override { return false; }
    bool cloudServicesUsable() const override { return usable; }
    bool show() override { return false; }
    void showRewardAds(int) override {}
    void setRewardHandler(int, RewardHandler) override {}
};

// Holds a real engine with an in-memory analytics recorder and, at first, no loading object. Each
// test decides whether one exists, because logging depends on it.
class LevelEndAnalyticsTest : public ::testing::Test {
protected:
    LevelEndAnalyticsTest() {
        e.log().setEcho(false);
        // Registered under the interface type platform::Analytics, so code that asks the engine
        // for that service reaches the recorder.
        e.setService<platform::Analytics>(&analytics);
    }
    // Each call makes another object under the same name, so two calls leave two candidates for
    // LoadingObject::find.
    StandInLoading& withLoadingObject() {
        return e.createObject(LoadingObject::kName, LoadingObject::kName).addComponent<StandInLoading>();
    }
    // Declared before the engine: members are destroyed in reverse order, so the recorder outlives
    // the engine that holds its address.
    platform::MemoryAnalytics analytics;
    engine::Engine e;
};

// Two objects share the name. The lookup after the destroy comes one full frame later, so the test
// asks only that the first object is gone by then, not at the moment of the destroy call.
TEST_F(LevelEndAnalyticsTest, TheScenesFindTheOldestLoadingObject) {
    EXPECT_EQ(LoadingObject::find(e), nullptr);
    StandInLoading& first = withLoadingObject();
    StandInLoading& second = withLoadingObject();
    EXPECT_EQ(LoadingObject::find(e), &first);
    e.destroy(first.gameObject());
    e.frame(0.02f);
    EXPECT_EQ(LoadingObject::find(e), &second);
}

TEST_F(LevelEndAnalyticsTest, EachRunLogsItsParametersInOrder) {
    withLoadingObject();
    ASSERT_TRUE(LevelEndAnalytics::logSolo(e, 61.5f, 40, 7, 2, 15));
    ASSERT_TRUE(LevelEndAnalytics::logOnline(e, 30.25f, 12, 3, 1, 4));
    ASSERT_TRUE(LevelEndAnalytics::logRace(e, 10, 91234, 14, 2, 4));
    // An assertion that stops the test, because the indexing below would run past the end if an
    // event were missing.
    ASSERT_EQ(analytics.events().size(), 3u);
    for (const auto& ev : analytics.events()) EXPECT_EQ(ev.name, "level_end");
    // The comparison covers order, names and value types. 61.5 and 30.25 are exact in binary, so
    // widening the float argument to double keeps them equal.
    EXPECT_EQ(analytics.events()[0].params, (AnalyticsParams{{"time", 61.5},
                                                             {"coins", std::int64_t{40}},
                                                             {"rockets", std::int64_t{7}},
                                                             {"hits", std::int64_t{2}},
                                                             {"bonus", std::int64_t{15}}}));
    // The online run keeps the event name and the order of the solo run; only the "_online" suffix
    // on each parameter tells them apart.
    EXPECT_EQ(analytics.events()[1].params, (AnalyticsParams{{"time_online", 30.25},
                                                             {"coins_online", std::int64_t{12}},
                                                             {"rockets_online", std::int64_t{3}},
                                                             {"hits_online", std::int64_t{1}},
                                                             {"bonus_online", std::int64_t{4}}}));
    // The race sends its time as an integer, not as a floating value, and turns route 10 into its
    // name as the first parameter.
    EXPECT_EQ(analytics.events()[2].params, (AnalyticsParams{{"trassa", std::string("porti")},
                                                             {"time", std::int64_t{91234}},
                                                             {"points", std::int64_t{14}},
                                                             {"apparat", std::int64_t{2}},
                                                             {"place", std::int64_t{4}}}));
}

// Routes 0 and 6 are in range. 42 is pulled down to the name that route 10 has, and -3 up to that
// of route 0. The count of four shows that a bad route is still logged, not dropped.
TEST_F(LevelEndAnalyticsTest, RouteNamesByNumberAndABadRouteIsClamped) {
    withLoadingObject();
    LevelEndAnalytics::logRace(e, 0, 1, 0, 0, 0);
    LevelEndAnalytics::logRace(e, 6, 1, 0, 0, 0);
    LevelEndAnalytics::logRace(e, 42, 1, 0, 0, 0);
    LevelEndAnalytics::logRace(e, -3, 1, 0, 0, 0);
    ASSERT_EQ(analytics.events().size(), 4u);
    // Relies on the route name being the first parameter and a string; std::get throws for another
    // type, which fails the test.
    auto trassa = [&](int i) {
        return std::get<std::string>(analytics.events()[static_cast<std::size_t>(i)].params[0].second);
    };
    EXPECT_EQ(trassa(0), "vladivostokmoskva");
    EXPECT_EQ(trassa(1), "gdeeto");
    EXPECT_EQ(trassa(2), "porti");
    EXPECT_EQ(trassa(3), "vladivostokmoskva");
}

TEST_F(LevelEndAnalyticsTest, NothingIsLoggedWithoutTheCloudServices) {
    // No loading object at all (a run scene started on its own).
    EXPECT_FALSE(LevelEndAnalytics::logSolo(e, 1, 1, 1, 1, 1));
    // A loading object whose check failed.
    withLoadingObject().usable = false;
    EXPECT_FALSE(LevelEndAnalytics::logSolo(e, 1, 1, 1, 1, 1));
    EXPECT_FALSE(LevelEndAnalytics::logOnline(e, 1, 1, 1, 1, 1));
    EXPECT_FALSE(LevelEndAnalytics::logRace(e, 1, 1, 1, 1, 1));
    // The false results alone would not show that nothing was sent, so the recorder is checked
    // too.
    EXPECT_TRUE(analytics.events().empty());
}

}  // namespace
}  // namespace game
