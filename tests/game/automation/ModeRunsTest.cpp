// A table of seeded scripted runs of the three modes and their lobbies, in the process: the solo run,
// the race and the room (a real room client over a simulated network, against a scripted server, already in a
// room with two others), each pinned to what it printed when the table was made: every `dump` line, and the
// world's fingerprint once a second. A change to what a run simulates, shows, stores or draws from its
// generators parts a run from its file at the first line that differs. ZORVEX_WRITE_GOLDEN=1 writes the files
// anew after a change that is meant to alter the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/automation/ScriptRunner.h"
#include "game/automation/WorldHash.h"
#include "game/core/SceneNames.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/onlineScene.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "protocol/Ids.h"
#include "tests/platform/ScriptedRoom.h"

namespace game {
namespace {

struct ModeRun {
    const char* name;
    int seed;
    std::vector<std::pair<const char*, int>> store;  // stored before the run
    bool inRoom;                                     // the room service is connected and in a room
    const char* script;
};

// Scripts: `press` rather than `click` so a layout change cannot stop a run.
const std::vector<ModeRun>& runs() {
    static const std::vector<ModeRun> table = {
        {"solo_panels",
         7,
         {{"tipeSputnik", 1}, {"buySputnik1", 1}},
         false,
         "scene SAmpleScene\nwait 0.5\ntap 0.5 0.6\nbot on\nwait 25\ndump\n"
         "key back down\nkey back up\nwait 0.3\ndump\npress quitButton\nwait 0.2\ndump\n"
         "key back down\nkey back up\nwait 0.2\ndump\npress cancelButton\nwait 0.2\ndump\n"
         "press resumeButton\nwait 8\n"
         "pause on\nwait 0.2\npause off\ndump\npress resumeButton\nwait 20\ndump\n"},
        {"solo_model2_end",
         29,
         {{"tipeSputnik", 2}, {"buySputnik2", 1}},
         false,
         "scene SAmpleScene\nwait 0.5\ntap 0.5 0.6\nhold left\nwait 6\nhold right\nwait 4\nhold none\n"
         "wait 90\ndump\nwait 30\ndump\n"},
        {"race_lobby", 3, {{"coins", 500}}, false, "scene LobyGonkiScene\nwait 2\ndump\n"},
        {"race_run",
         11,
         {{"tipeSputnik", 0}},
         false,
         "scene GonkiScene\nwait 3\ndump\nbot on\nwait 20\ndump\n"
         "key back down\nkey back up\nwait 0.2\ndump\nkey back down\nkey back up\nwait 0.2\ndump\n"
         "key back down\nkey back up\nwait 0.2\ndump\npress butResume\nwait 4\npause on\nwait 0.2\n"
         "pause off\ndump\npress butResume\nwait 60\ndump\nwait 60\ndump\n"},
        {"race_model1",
         19,
         {{"tipeSputnik", 1}, {"buySputnik1", 1}},
         false,
         "scene GonkiScene\nwait 2\ntap 0.5 0.6\nhold left\nwait 9\nhold none\nwait 6\ndump\n"},
        {"online_lobby", 5, {{"coins", 40}}, false, "scene LobyScene\nwait 2\ndump\n"},
        {"online_run",
         13,
         {{"tipeSputnik", 0}},
         true,
         "scene OnlineScene\nwait 1\ndump\nbot on\nwait 30\ndump\nkey back down\nkey back up\nwait 0.3\n"
         "dump\npause on\nwait 0.2\npause off\nwait 20\ndump\n"},
        {"online_model2",
         17,
         {{"tipeSputnik", 2}, {"buySputnik2", 1}},
         true,
         "scene OnlineScene\nwait 1\nhold right\nwait 7\nhold none\nwait 40\ndump\n"},
    };
    return table;
}

std::filesystem::path goldenFile(const std::string& name) {
    return std::filesystem::path(ZORVEX_GOLDEN_DIR) / "modes" / (name + ".jsonl");
}

// Runs one case headless at 60 frames a second with the clock moving along, and returns its dumps
// with a fingerprint line every 60 frames.
std::string play(const ModeRun& run) {
    platform::Services::InMemory setup;
    setup.ads = platform::Services::instantAds(true);
    setup.clockAt = platform::Clock::TimePoint(std::chrono::milliseconds(1798020000000));
    platform::Services services(setup);
    for (const auto& [key, value] : run.store) services.store().setInt(key, value);
    test::ScriptedRoom room;
    platform::RoomClient& client = room.client();
    if (run.inRoom) {
        // Ace has joined a room where Bob and Cy fly, far from the spawn.
        const protocol::Pose away{{0.0F, 21.0F, 0.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};
        room.roomState.players = {{1, "Ace"}, {2, "Bob"}, {3, "Cy"}};
        room.roomState.master = 1;
        room.roomState.objects = {
            protocol::Object{
                protocol::makeObjectId(2, 1), kPlayerTemplate, 2, away, 0, {std::int32_t{0}}, "Bob"},
            protocol::Object{
                protocol::makeObjectId(3, 1), kPlayerTemplate, 3, away, 0, {std::int32_t{1}}, "Cy"}};
        room.joinAnswers = {test::ScriptedRoom::Answer::Succeed};
        client.setNickname("Ace");
        client.connectUsingSettings();
        for (int i = 0; i < 200 && !client.isConnected(); ++i) {
            room.advance(0.01);
            client.deliver();
        }
        client.joinRandomRoom();
        for (int i = 0; i < 200 && !client.inRoom(); ++i) {
            room.advance(0.01);
            client.deliver();
        }
        client.deliver();
        EXPECT_TRUE(client.inRoom()) << run.name;
    }
    engine::Engine e;
    e.log().setEcho(false);
    services.install(e);
    e.setService<platform::RoomService>(&client);
    e.random().initState(static_cast<std::uint32_t>(run.seed));
    registerScenes(e);
    e.loadSceneNow(kStartScene);

    std::ostringstream out;
    ScriptRunner::Hooks hooks;
    hooks.setBot = [&e](bool on) { Autopilot::setBot(e, on); };
    ScriptRunner runner(e, &services.store(), out, hooks);
    std::string error;
    EXPECT_TRUE(runner.load(run.script, error)) << error;
    for (std::int64_t frame = 1;; ++frame) {
        const ScriptRunner::Status s = runner.tick();
        if (s == ScriptRunner::Status::Done) break;
        if (s == ScriptRunner::Status::Failed) {
            ADD_FAILURE() << run.name << ": " << runner.error();
            break;
        }
        e.frame(ScriptRunner::kFrameTime);
        room.advance(ScriptRunner::kFrameTime);
        if (platform::ManualClock* clock = services.manualClock())
            clock->advance(std::chrono::milliseconds(frame * 1000 / 60 - (frame - 1) * 1000 / 60));
        if (frame % 60 == 0) out << "world " << WorldHash::hex(WorldHash::of(e, &services.store())) << "\n";
    }
    return out.str();
}

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream is(s);
    for (std::string l; std::getline(is, l);) out.push_back(l);
    return out;
}

class ModeRuns : public ::testing::TestWithParam<ModeRun> {};

TEST_P(ModeRuns, PlayAsPinned) {
    const ModeRun& run = GetParam();
    const std::string got = play(run);
    ASSERT_NE(got.find("\"scene\""), std::string::npos) << "no dump from " << run.name;
    const auto path = goldenFile(run.name);
    if (const char* w = std::getenv("ZORVEX_WRITE_GOLDEN"); w && std::string(w) == "1") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << got;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path << " (ZORVEX_WRITE_GOLDEN=1 writes it)";
    std::stringstream want;
    want << in.rdbuf();
    const auto a = lines(want.str()), b = lines(got);
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        if (i >= a.size() || i >= b.size()) {
            ADD_FAILURE() << run.name << ": expected " << a.size() << " lines, got " << b.size();
            return;
        }
        std::size_t at = 0;
        while (at < a[i].size() && at < b[i].size() && a[i][at] == b[i][at]) ++at;
        const std::size_t from = at > 60 ? at - 60 : 0;
        ADD_FAILURE() << run.name << ": line " << i + 1 << " differs\n  expected: ..."
                      << a[i].substr(from, 160) << "\n  got:      ..." << b[i].substr(from, 160);
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModeRuns, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<ModeRun>& i) {
                             return std::string(i.param.name);
                         });

// The same run twice gives the same lines: the table pins a run, not chance.
TEST(ModeRunsTable, ARunRepeatsItself) {
    const ModeRun& online = runs()[6];
    EXPECT_EQ(play(online), play(online));
}

}  // namespace
}  // namespace game
