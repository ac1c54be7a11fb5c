// The kept own best's stored form: a whole run reads back with its path, anything else is refused.
#include <gtest/gtest.h>

#include <string>

#include "game/race/OwnBestRun.h"
#include "platform/MemorySettingsStore.h"

namespace game {
namespace {

// Checks that a run saved as an own best comes back whole, and that a damaged or misfiled form
// loads as null. The sample built here, with two positions and two angles, feeds both tests: one
// takes it through save and load, the other encodes it and spoils the text before storing it
// directly.
trassaClass sampleRun() {
    trassaClass r;
    r.name = "Nova";
    r.tipeApparat = 2;
    r.dead = 2;
    r.time = 71234;
    r.points = 14;
    r.score = 71234;
    r.serializePos({{1, 2, 3}, {4, 5, 6}});
    r.serializeAngle({{0, 90, 0}, {0, 91, -0.5f}});
    return r;
}

TEST(OwnBestRun, ReadsBackWithItsPathAndKeysByCollectionAndModel) {
    platform::MemorySettingsStore store;
    // The model is not passed: save takes it from the run's tipeApparat, 2 here, so load must be
    // asked for model 2.
    OwnBestRun::save(store, sampleRun(), 1);
    ASSERT_TRUE(store.hasKey("ownBest_ostrova_2"));
    const auto r = OwnBestRun::load(store, 1, 2, {});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "Nova");
    EXPECT_EQ(r->time, 71234);
    EXPECT_EQ(r->points, 14);
    EXPECT_EQ(r->score, 71234);
    EXPECT_EQ(r->dead, 2);
    ASSERT_TRUE(r->position && r->angle);
    EXPECT_EQ(r->position->at(1), glm::vec3(4, 5, 6));
    EXPECT_EQ(r->angle->at(1), glm::vec3(0, 91, -0.5f));
    EXPECT_EQ(OwnBestRun::load(store, 1, 0, {}), nullptr) << "another model has none";
    EXPECT_EQ(OwnBestRun::load(store, 2, 2, {}), nullptr) << "another route has none";
}

TEST(OwnBestRun, DamagedFormsAreIgnoredAndLogged) {
    const std::string good = OwnBestRun::encode(sampleRun());
    trassaClass unequal = sampleRun();
    unequal.serializeAngle({{0, 0, 0}});
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 2)},
        {"a byte too many", good + "00"},
        {"odd length", good + "0"},
        {"not hex", "zz" + good.substr(2)},
        {"upper-case junk", std::string(good.size(), 'F')},
        {"wrong header", "00" + good.substr(2)},
        {"paths of two lengths", OwnBestRun::encode(unequal)},
    };
    // Each case gets a new store and an empty log, so the key found in the message belongs to this
    // refusal alone.
    for (const auto& c : cases) {
        platform::MemorySettingsStore store;
        store.setString(OwnBestRun::key(1, 2), c.text);
        std::string logged;
        EXPECT_EQ(OwnBestRun::load(store, 1, 2, [&](const std::string& l) { logged = l; }), nullptr)
            << c.what;
        EXPECT_NE(logged.find("ownBest_ostrova_2"), std::string::npos) << c.what;
    }
    // A run filed under the wrong model is not that model's best.
    platform::MemorySettingsStore store;
    // The text itself is good and holds model 2; only the key says 0, so a null shows that load
    // compares the two.
    store.setString(OwnBestRun::key(1, 0), good);
    EXPECT_EQ(OwnBestRun::load(store, 1, 0, {}), nullptr);
}

}  // namespace
}  // namespace game
