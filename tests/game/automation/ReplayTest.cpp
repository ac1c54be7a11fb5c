// Recorded runs replay to the same world: a minute of solo flight recorded in the process is played
// back into a fresh engine and ends in the recorded world, whose fingerprint is pinned here, so any
// change to what the game simulates shows; changing one step of the flight rules parts the replay
// from the recording; the same file read as the older version replays the same. A run flown with a
// controller replays too, and parts without the controller's lines. And the file format: devices
// round-trip to the bit, bad files name their line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/automation/ReplayRecorder.h"
#include "game/automation/ReplaySession.h"
#include "game/automation/WorldHash.h"
#include "game/core/SceneNames.h"
#include "game/solo/BallController.h"
#include "game/solo/GameManager.h"

namespace game {
namespace {

// The world after the recorded minute. A change meant to alter the game changes it: the failure
// prints the new value to put here.
constexpr const char* kPinnedMinute = "6bdb3090e0b6393a";

ReplayFile minuteHeader() {
    ReplayFile h;
    h.scene = kStartScene;  // the menu, where the loading object comes from
    h.seed = 5;
    h.clockMs = 1798020000000;  // 2026-12-23T10:00:00Z
    // Sputnik 2: its panels keep the battery up, so the autopilot flies the whole minute.
    h.store = {{"tipeSputnik", 1}, {"buySputnik1", 1}};
    return h;
}

std::filesystem::path recordMinute(std::uint64_t& hash) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zorvex_minute_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                       "_" + std::to_string(reinterpret_cast<std::uintptr_t>(&hash)) + ".zrp");
    engine::Engine e;
    e.log().setEcho(false);
    const ReplayFile header = minuteHeader();
    ReplaySession live(header);
    std::string error;
    EXPECT_TRUE(live.start(e, error)) << error;
    ReplayRecorder rec;
    EXPECT_TRUE(rec.open(path.string(), header, error)) << error;
    e.loadScene(kSoloScene);
    rec.scene(kSoloScene);
    Autopilot::setBot(e, true);
    rec.bot(true);
    for (int frame = 1; frame <= 61 * 60; ++frame) {
        rec.beforeFrame(e, 1.0f / 60.0f, live.clock().now().time_since_epoch().count());
        e.frame(1.0f / 60.0f);
        rec.afterFrame(e, &live.store());
        live.clock().advance(std::chrono::milliseconds(frame * 1000 / 60 - (frame - 1) * 1000 / 60));
    }
    rec.finish(e, &live.store());
    hash = live.hash();
    // The satellite flew the whole minute.
    EXPECT_FALSE(GameManager::instance(e)->isEndGame);
    EXPECT_GT(GameManager::instance(e)->timer, 58.0f);
    return path;
}

// Plays a file back; `tweak` may change the world once the solo run stands (after a few frames).
bool replay(const std::filesystem::path& path, std::uint64_t& hash, std::string& error,
            const std::function<void(engine::Engine&)>& tweak = {}) {
    ReplayFile file;
    if (!file.load(path.string(), error)) return false;
    engine::Engine e;
    e.log().setEcho(false);
    ReplaySession s(std::move(file));
    if (!s.start(e, error)) return false;
    bool ok = true;
    for (float dt = 0; ok && s.beforeFrame(dt, error);) {
        e.frame(dt);
        if (tweak && s.framesPlayed() == 10) tweak(e);
        ok = s.afterFrame(error);
    }
    ok = ok && error.empty() && s.finish(error);
    hash = s.hash();
    return ok;
}

TEST(Replay, ARecordedMinuteReplaysToThePinnedWorld) {
    std::uint64_t recorded = 0, replayed = 0;
    const auto path = recordMinute(recorded);
    std::string error;
    EXPECT_TRUE(replay(path, replayed, error)) << error;
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(WorldHash::hex(recorded), kPinnedMinute);
    // Without a controller the file is what version 1 wrote: an older recording replays as ever.
    {
        std::ifstream f(path);
        std::stringstream all;
        all << f.rdbuf();
        std::string text = all.str();
        ASSERT_EQ(text.rfind("zorvex-replay 2\n", 0), 0u);
        text[std::string("zorvex-replay ").size()] = '1';
        std::ofstream(path, std::ios::trunc) << text;
    }
    std::uint64_t old = 0;
    EXPECT_TRUE(replay(path, old, error)) << error;
    EXPECT_EQ(WorldHash::hex(old), kPinnedMinute);

    // One step of the flight changed (the race's soft start in place of the solo thrust): the replay
    // parts from the recording at its first fingerprint.
    std::uint64_t changed = 0;
    EXPECT_FALSE(replay(path, changed, error, [](engine::Engine& e) {
        auto rules = flight::FlightRules::solo();
        rules.softStart = true;
        e.findObjectOfType<BallController>()->setFlightRules(rules);
    }));
    EXPECT_NE(error.find("parted from the recording by frame 60 "), std::string::npos) << error;
    // So does a turn rate one step of a float away.
    EXPECT_FALSE(replay(path, changed, error, [](engine::Engine& e) {
        auto* b = e.findObjectOfType<BallController>();
        b->rotateSpeed = std::nextafter(b->rotateSpeed, 1e9f);
    }));
    std::filesystem::remove(path);
}

// A run flown with a controller: plugged in on the menu's heels, south to start, the d-pad and the
// stick both ways, start to pause and the focus walked to a button pressed with south.
TEST(Replay, AControllerRunReplaysAndTheControllerIsWhatFlewIt) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("zorvex_pad_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".zrp");
    std::uint64_t recorded = 0;
    {
        engine::Engine e;
        e.log().setEcho(false);
        const ReplayFile header = minuteHeader();
        ReplaySession live(header);
        std::string error;
        ASSERT_TRUE(live.start(e, error)) << error;
        ReplayRecorder rec;
        ASSERT_TRUE(rec.open(path.string(), header, error)) << error;
        e.loadScene(kSoloScene);
        rec.scene(kSoloScene);
        engine::Input& in = e.input();
        using B = engine::PadButton;
        const auto at = [&](int frame) -> std::function<void()> {
            switch (frame) {
                case 5:
                    return [&] { in.padConnected = true; };
                case 10:
                    return [&] { in.setPadButton(B::South, true); };
                case 12:
                    return [&] { in.setPadButton(B::South, false); };
                case 60:
                    return [&] { in.setPadButton(B::DpadLeft, true); };
                case 120:
                    return [&] { in.setPadButton(B::DpadLeft, false); };
                case 130:
                    return [&] { in.padStick = {0.9f, 0.1f}; };
                case 200:
                    return [&] { in.padStick = {0, 0}; };
                case 210:
                    return [&] { in.setPadButton(B::Start, true); };
                case 211:
                    return [&] { in.setPadButton(B::Start, false); };
                case 220:
                    return [&] { in.setPadButton(B::DpadDown, true); };
                case 221:
                    return [&] { in.setPadButton(B::DpadDown, false); };
                case 230:
                    return [&] { in.setPadButton(B::South, true); };
                case 232:
                    return [&] { in.setPadButton(B::South, false); };
                case 300:
                    return [&] { in.unplugPad(); };
                default:
                    return {};
            }
        };
        for (int frame = 1; frame <= 360; ++frame) {
            if (auto change = at(frame)) change();
            rec.beforeFrame(e, 1.0f / 60.0f, live.clock().now().time_since_epoch().count());
            e.frame(1.0f / 60.0f);
            rec.afterFrame(e, &live.store());
            live.clock().advance(std::chrono::milliseconds(frame * 1000 / 60 - (frame - 1) * 1000 / 60));
        }
        rec.finish(e, &live.store());
        recorded = live.hash();
        EXPECT_TRUE(GameManager::instance(e)->isStartGame);
    }
    std::uint64_t replayed = 0;
    std::string error;
    EXPECT_TRUE(replay(path, replayed, error)) << error;
    EXPECT_EQ(replayed, recorded);

    // The controller is what flew it: without its buttons the replay parts from the recording.
    std::string text;
    {
        std::ifstream f(path);
        std::stringstream all;
        all << f.rdbuf();
        text = all.str();
    }
    std::string stripped;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string out;
        for (std::string w; words >> w;)
            if (!(line.rfind("f ", 0) == 0 && (w[0] == 'j' || w[0] == 'a' || w[0] == 'g')))
                out += (out.empty() ? "" : " ") + w;
        stripped += out + "\n";
    }
    // Which, with nothing of the controller left, is a version 1 file: older recordings play as ever.
    ASSERT_EQ(stripped.rfind("zorvex-replay 2\n", 0), 0u);
    stripped.replace(0, std::string("zorvex-replay 2").size(), "zorvex-replay 1");
    {
        std::ofstream f(path, std::ios::trunc);
        f << stripped;
    }
    EXPECT_FALSE(replay(path, replayed, error));
    EXPECT_NE(error.find("parted from the recording"), std::string::npos) << error;
    std::filesystem::remove(path);
}

TEST(ReplayFile, DevicesRoundTripToTheBit) {
    engine::Input last, in;
    std::vector<engine::Input> states;
    // A press and release inside one frame, a finger that went down during the last frame's update
    // (held without a press), two fingers, a resize, typed text and a key.
    in.mousePosition = {0.1f, 719.99f};
    in.setMouseButton(0, true);
    in.setMouseButton(0, false);
    states.push_back(in);
    in.endFrame();
    in.restoreMouseButton(0, true, false, false);
    in.touchCount = 2;
    in.touches = {{1.0f / 3.0f, 2}, {-0.0f, 1e-30f}};
    states.push_back(in);
    in.endFrame();
    in.screenWidth = 720;
    in.screenHeight = 1280;
    in.addText("Привет\n\"x\"");
    in.setKey(engine::Key::Left, true);
    states.push_back(in);
    in.endFrame();
    in.setKey(engine::Key::Left, false);
    in.setMouseButton(0, false);
    states.push_back(in);
    // A controller plugged in, its stick out and south tapped within the frame; then held d-pad, a
    // stick at rest, and the controller pulled out (let go without a release).
    in.endFrame();
    in.padConnected = true;
    in.padStick = {-1.0f, 1.0f / 3.0f};
    in.setPadButton(engine::PadButton::South, true);
    in.setPadButton(engine::PadButton::South, false);
    in.setPadButton(engine::PadButton::DpadRight, true);
    states.push_back(in);
    in.endFrame();
    in.padStick = {0, -0.0f};
    states.push_back(in);
    in.endFrame();
    in.unplugPad();
    states.push_back(in);

    ReplayFile h;
    h.scene = "SAmpleScene";
    h.store = {{"name", std::string("a b\0c", 5)}, {"coins", -7}};
    std::ostringstream out;
    ReplayFile::writeHeader(out, h);
    std::int64_t clock = 0;
    for (const auto& s : states) {
        ReplayFile::writeFrame(out, 0.0166f, clock + 17, clock, s, last);
        clock += 17;
        last = s;
    }
    std::istringstream text(out.str());
    ReplayFile f;
    std::string error;
    ASSERT_TRUE(f.parse(text, error)) << error << "\n" << out.str();
    ASSERT_EQ(f.frames.size(), states.size());
    ASSERT_EQ(f.store.size(), 2u);
    EXPECT_EQ(std::get<std::string>(f.store[0].value), std::string("a b\0c", 5));
    EXPECT_EQ(std::get<std::int32_t>(f.store[1].value), -7);
    for (std::size_t i = 0; i < states.size(); ++i) {
        const engine::Input &want = states[i], &got = f.frames[i].input;
        SCOPED_TRACE(i);
        EXPECT_EQ(f.frames[i].clockMs, static_cast<std::int64_t>(17 * (i + 1)));
        EXPECT_EQ(got.mousePosition, want.mousePosition);
        EXPECT_EQ(got.touchCount, want.touchCount);
        EXPECT_EQ(got.touches, want.touches);
        EXPECT_EQ(got.screenWidth, want.screenWidth);
        EXPECT_EQ(got.inputString(), want.inputString());
        EXPECT_EQ(got.getMouseButton(0), want.getMouseButton(0));
        EXPECT_EQ(got.getMouseButtonDown(0), want.getMouseButtonDown(0));
        EXPECT_EQ(got.getMouseButtonUp(0), want.getMouseButtonUp(0));
        EXPECT_EQ(got.getKey(engine::Key::Left), want.getKey(engine::Key::Left));
        EXPECT_EQ(got.getKeyUp(engine::Key::Left), want.getKeyUp(engine::Key::Left));
        EXPECT_EQ(got.padConnected, want.padConnected);
        EXPECT_EQ(got.padStick, want.padStick);
        for (int b = 0; b < static_cast<int>(engine::PadButton::Count); ++b) {
            const auto pb = static_cast<engine::PadButton>(b);
            EXPECT_EQ(got.getPadButton(pb), want.getPadButton(pb)) << b;
            EXPECT_EQ(got.getPadButtonDown(pb), want.getPadButtonDown(pb)) << b;
            EXPECT_EQ(got.getPadButtonUp(pb), want.getPadButtonUp(pb)) << b;
        }
    }
    EXPECT_TRUE(std::signbit(f.frames[5].input.padStick.y));
    EXPECT_TRUE(std::signbit(f.frames[1].input.touches[1].x));
}

TEST(ReplayFile, AClickedNameKeepsItsSpaces) {
    ReplayFile h;
    h.scene = "startScene";
    std::ostringstream out;
    ReplayFile::writeHeader(out, h);
    out << "click Play now\n";
    engine::Input in;
    ReplayFile::writeFrame(out, 0.0166f, 17, 0, in, in);
    std::istringstream text(out.str());
    ReplayFile f;
    std::string error;
    ASSERT_TRUE(f.parse(text, error)) << error;
    ASSERT_EQ(f.frames.size(), 1u);
    ASSERT_EQ(f.frames[0].events.size(), 1u);
    EXPECT_EQ(f.frames[0].events[0].name, "Play now");
}

TEST(ReplayFile, ABadFileNamesItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"zorvex-replay 3\n", "line 1: replay version 3, this game reads versions 1 to 2"},
        {"zorvex-replay 0\n", "line 1: replay version 0"},
        {"hello\n", "line 1: not a Zorvex replay"},
        {"zorvex-replay 1\nscene S\n", "no frames"},
        {"zorvex-replay 1\nframes\n", "line 2: no scene"},
        {"zorvex-replay 1\nscene S\nlang 4\nframes\n", "line 3: lang"},
        {"zorvex-replay 1\nscene S\nstore i coins 1e9\nframes\n", "line 3: store i"},
        {"zorvex-replay 1\nscene S\nframes\nf 3c888889 q1\n", "line 4: unknown frame item q1"},
        {"zorvex-replay 1\nscene S\nframes\nf 7fc00000\n", "line 4: a frame starts with its length"},
        {"zorvex-replay 1\nscene S\nframes\nf 3c888889 b7=100\n", "line 4: bad button"},
        {"zorvex-replay 1\nscene S\nframes\nf 3c888889 t99\n", "line 4: bad touches"},
        {"zorvex-replay 2\nscene S\nframes\nf 3c888889 j12=100\n", "line 4: bad button"},
        {"zorvex-replay 2\nscene S\nframes\nf 3c888889 g2\n", "line 4: bad controller g2"},
        {"zorvex-replay 2\nscene S\nframes\nf 3c888889 a40000000,00000000\n", "line 4: bad stick"},
        {"zorvex-replay 2\nscene S\nframes\nf 3c888889 a7fc00000,00000000\n", "line 4: bad stick"},
        {"zorvex-replay 1\nscene S\nframes\nf 3c888889\nh 5 00ff\n", "line 5: h names frame 5"},
        {"zorvex-replay 1\nscene S\nframes\nend 0 01\nf 3c888889\n", "line 5: nothing may follow"},
        {"zorvex-replay 1\nscene S\nclock -99999999999999999 0\nframes\n", "line 3: clock needs"},
        {"zorvex-replay 1\nscene S\nclock 1798020000000 0\nframes\nf 3c888889 c9223372036854775807\n",
         "line 5: clock step c9223372036854775807 leaves the years"},
        {"zorvex-replay 1\nscene S\nclock 253402300799000 0\nframes\nf 3c888889 c1000\n",
         "line 5: clock step c1000 leaves the years"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        ReplayFile f;
        std::string error;
        EXPECT_FALSE(f.parse(in, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
}  // namespace game
