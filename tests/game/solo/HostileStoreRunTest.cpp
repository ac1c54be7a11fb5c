// Tampered progress in the solo run: every stored key holds a hostile value; the run starts, the
// autopilot plays a minute through whatever happens (continues refused, panels clicked through),
// and every value the satellite and the run manager took from the store is inside its range.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/automation/Autopilot.h"
#include "game/core/PrefsKeys.h"
#include "tests/game/solo/SoloWorld.h"

namespace game::test {
namespace {

struct Hostile {
    const char* what;
    std::function<void(platform::MemorySettingsStore&, const std::string&)> fill;
};

void runAMinute(SoloWorld& w) {
    auto& pilot = w.e.createObject("autopilot");
    pilot.addComponent<Autopilot>();
    w.e.dontDestroyOnLoad(pilot);
    for (int frame = 0; frame < 60 * 50; ++frame) {
        w.frames(1);
        // A game-over panel is answered with OK so the run reaches its results.
        if (w.gm().isEndGame) w.click("okButton");
    }
}

TEST(HostileStore, SoloRunPlaysAMinuteAndClampsWhatItReads) {
    const std::string huge(100000, 'x');
    const Hostile cases[] = {
        {"INT_MIN", [](auto& s, auto& k) { s.setInt(k, INT_MIN); }},
        {"-1", [](auto& s, auto& k) { s.setInt(k, -1); }},
        {"20", [](auto& s, auto& k) { s.setInt(k, 20); }},
        {"INT_MAX", [](auto& s, auto& k) { s.setInt(k, INT_MAX); }},
        {"a long string", [&huge](auto& s, auto& k) { s.setString(k, huge); }},
        {"Cyrillic text", [](auto& s, auto& k) { s.setString(k, "нет"); }},
        {"\"no\"", [](auto& s, auto& k) { s.setString(k, "no"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoloWorld w([&c](platform::MemorySettingsStore& s) {
            for (const auto& key : PrefsKeys::allKeys()) c.fill(s, key);
        });
        runAMinute(w);
        const BallController& b = w.ball();
        EXPECT_GE(b.tipeApparat, 0);
        EXPECT_LE(b.tipeApparat, 2);
        EXPECT_GT(b.speed, 0.0f);
        EXPECT_LT(b.speed, 10.0f);
        EXPECT_GE(b.bataryTime, 20.0f);
        EXPECT_LE(b.bataryTime, 45.0f);
        EXPECT_GE(w.gm().coins, 0);
        EXPECT_GE(w.store.getInt("coins"), 0);
    }
}

}  // namespace
}  // namespace game::test
