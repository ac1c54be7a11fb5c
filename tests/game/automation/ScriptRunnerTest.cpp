// The automation script runner against a small scene of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/StateDump.h"
#include "game/automation/ScriptRunner.h"
#include "platform/MemorySettingsStore.h"

using namespace engine;
using game::ScriptRunner;

namespace {

// A manager that counts what reaches it.
struct TestManager : SceneSingleton<TestManager> {
    // Claiming the singleton in awake sets this component apart from the gadgets: its fields are
    // expected under "state" in a dump, while theirs are expected under "objects".
    void awake() override { claimInstance(); }
    int clicks = 0;
    int steps = 0;
    bool held = false;
    bool backReleased = false;
    std::string typed;
    int touches = 0;
    int lives = 3;
    std::string pauses;
    // Counts fixed steps, not frames. Input is sampled here too, so a script must run at least one
    // step after changing a hold before a dump shows it.
    void fixedUpdate() override {
        ++steps;
        // 640 is the middle of a 1280 wide screen, and the comparison is strict: a finger at 0.25
        // lands on x 320 and counts as held, one at 0.5 lands on 640 and does not.
        held = engine().input().getMouseButton(0) && engine().input().mousePosition.x < 640;
        touches = engine().input().touchCount;
    }
    // Appends instead of overwriting, so the dump shows the order and the number of pause events
    // as well as the last one.
    void onApplicationPause(bool paused) override { pauses += paused ? "on " : "off "; }
    bool setState(const std::string& field, double value) override {
        // Returning false tells the caller that the field is unknown; SetStagesSceneValues expects
        // `set manager wings 2` to fail with a message naming the field.
        if (field != "lives") return false;
        lives = static_cast<int>(value);
        return true;
    }
    // Key releases and typed text belong to a frame, so they are read in update; a frame may run
    // no fixed step at all, and fixedUpdate could then miss them.
    void update() override {
        if (engine().input().getKeyUp(Key::Back)) backReleased = true;
        // Text is appended each frame, so a character the input reported for two frames would show
        // up twice in the dump.
        typed += engine().input().inputString();
    }
    void dumpState(StateDump& d) const override {
        d.add("clicks", clicks);
        d.add("steps", steps);
        d.add("held", held);
        d.add("typed", typed);
        d.add("touches", touches);
        d.add("lives", lives);
        d.add("pauses", pauses);
    }
};

void buildTestScene(Engine& e) {
    // The button handlers below capture this reference, so the manager has to live as long as the
    // buttons; all of them belong to the same scene.
    auto& m = e.createObject("manager").addComponent<TestManager>();
    struct Gadget : Component {
        void dumpState(StateDump& d) const override { d.add("spin", 2); }
    };
    // Both gadgets share one name on purpose: the first test expects two entries under "objects",
    // so the second must not overwrite the first.
    e.createObject("gadget").addComponent<Gadget>();
    e.createObject("gadget").addComponent<Gadget>();
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    auto& b = e.createObject("okButton", "", &canvas);
    // With the anchor at the screen centre, this covers x 540 to 740 and y 320 to 400 on a 1280 by
    // 720 screen. A finger held at the fractions 0.5 0.5 therefore rests on it.
    b.addComponent<UIRect>().setCentered({0, 0}, {200, 80});
    b.addComponent<UIText>().text = "OK";
    b.addComponent<UIButton>().onClick = [&m] { ++m.clicks; };
    auto& hidden = e.createObject("hiddenButton", "", &canvas);
    hidden.addComponent<UIRect>();
    hidden.addComponent<UIButton>();
    // Inactive from the start: the dump must leave it out and a click on it must fail.
    hidden.setActive(false);
    // A name with spaces, below the OK button; it opens an address.
    auto& play = e.createObject("Play now", "", &canvas);
    // Its offsets run from 170 to 230 below the centre while the OK button ends at 40, so neither
    // button covers the other.
    play.addComponent<UIRect>().setCentered({0, 200}, {200, 60});
    play.addComponent<UIImage>().color = {0.2f, 0.4f, 0.6f, 1};
    play.addComponent<UIButton>().onClick = [&e, &m] {
        ++m.clicks;
        e.openUrl("https://example.org/privacy");
    };
    auto& away = e.createObject("awayButton", "", &canvas);
    // Its left edge is 1950 right of the centre, far beyond the 640 that are on the screen, yet
    // the element is active. A click must fail for its position, not for a missing name.
    away.addComponent<UIRect>().setCentered({2000, 0}, {100, 100});
    away.addComponent<UIButton>();
    // A modal shade over everything, hidden until a test raises it.
    auto& shade = e.createObject("shade", "", &canvas);
    shade.addComponent<UIRect>().setStretch();
    shade.addComponent<UIImage>().color = {0, 0, 0, 0.7f};
    // The shade has to stay the last child of the canvas: the modal test raises it through
    // children().back(), and as the last child it lies over the buttons.
    shade.setActive(false);

    // The satellite and a rocket on the flight sphere, and a sound playing.
    auto& sat = e.createObject("sputnik", "sputnik");
    // Depth in the dump is measured from here: the rocket at z -18 gives -18 - (-21) = 3, and
    // moved to z -20 it gives 1.
    sat.transform().setPosition({0, 0, -21});
    auto& rocket = e.createObject("racketW0", "racket");
    rocket.transform().setPosition({1, 2, -18});
    rocket.transform().setEulerAngles({0, 0, -90});
    rocket.addComponent<SphereJoint>();
    auto& music = e.createObject("music").addComponent<AudioSource>();
    music.clip = "theme";
    // Looping keeps the clip from running out before a script reaches its dump.
    music.loop = true;
    music.playOnAwake = true;
}

// The runner is built on the engine, the store and the stream, so it is declared after them:
// members are destroyed in reverse order and the runner goes first. Each test gets a new fixture,
// hence a fresh scene and empty output.
struct ScriptRunnerTest : ::testing::Test {
    Engine engine;
    platform::MemorySettingsStore store;
    std::ostringstream out;
    // Stays empty until a script's clock command reaches the hook, which lets a test tell "not
    // called" from any time value.
    std::optional<platform::Clock::TimePoint> clockSetTo;
    std::unique_ptr<ScriptRunner> runner;

    void SetUp() override {
        engine.registerScene("test", buildTestScene);
        engine.registerScene("other", [](Engine& e) { e.createObject("x"); });
        // Loaded at once, not at the next frame, because several tests change the scene or the
        // time scale before their script starts.
        engine.loadSceneNow("test");
        ScriptRunner::Hooks hooks;
        // The only hook filled in here; the screenshot test builds runners of its own with a
        // screenshot hook.
        hooks.setClock = [this](platform::Clock::TimePoint t) { clockSetTo = t; };
        runner = std::make_unique<ScriptRunner>(engine, &store, out, hooks);
    }

    // Runs a script to its end; the status it ended with.
    ScriptRunner::Status run(const std::string& script, int maxFrames = 100000) {
        std::string err;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // must return a status.
        EXPECT_TRUE(runner->load(script, err)) << err;
        for (int i = 0; i < maxFrames; ++i) {
            // The tick comes before the frame: it carries out commands until one needs time to
            // pass. When the script ends or fails, the function returns without running a further
            // frame.
            auto s = runner->tick();
            if (s != ScriptRunner::Status::RunFrame) return s;
            engine.frame(ScriptRunner::kFrameTime);
        }
        // Reached when the script is still waiting after maxFrames. No test expects this status,
        // so a script that hangs fails its test instead of blocking it.
        return ScriptRunner::Status::RunFrame;
    }

    // Reads everything written so far, one JSON document to a line. Output adds up over several
    // runs in a test, so later checks take back() or clear the stream first. A malformed line
    // makes parse throw and fails the test.
    std::vector<nlohmann::json> dumps() const {
        std::vector<nlohmann::json> out_;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) out_.push_back(nlohmann::json::parse(line));
        return out_;
    }
};

}  // namespace

TEST_F(ScriptRunnerTest, DrivesTheGameAndDumpsItsState) {
    store.setInt("coins", 7);
    store.setString("isVolum", "no");
    auto s = run(R"(# comments and blank lines are skipped

wait 1
steps 10
hold left
steps 2
dump
hold none
click okButton
key back down
key back up
type Юрий
clock 2027-01-01T00:00:00Z
dump
)");
    // Fatal, because the checks below index into dumps that a failed run would not have written.
    ASSERT_EQ(s, ScriptRunner::Status::Done) << runner->error();
    auto d = dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["scene"], "test");
    EXPECT_EQ(d[0]["state"]["steps"], 62);  // 60 frames of a second run 50 steps, then 10 + 2
    EXPECT_EQ(d[0]["state"]["held"], true);
    EXPECT_NEAR(d[0]["timeScale"].get<double>(), 1.0, 1e-9);
    EXPECT_EQ(d[1]["state"]["clicks"], 1);
    EXPECT_EQ(d[1]["state"]["typed"], "Юрий");
    EXPECT_EQ(d[1]["settings"]["coins"], 7);
    EXPECT_EQ(d[1]["objects"]["gadget"]["spin"], 2);  // components other than the manager, by object
    // One entry for each of the two gadgets of the same name.
    EXPECT_EQ(d[1]["objects"].size(), 2u);
    EXPECT_FALSE(d[1]["state"].contains("spin"));
    EXPECT_EQ(d[1]["settings"]["isVolum"], "no");
    bool sawOk = false, sawHidden = false;
    // The flags gather over the whole list, so the test does not depend on the order of the
    // elements.
    for (auto& el : d[1]["ui"]) {
        sawOk |= el["name"] == "okButton" && el["text"] == "OK";
        sawHidden |= el["name"] == "hiddenButton";
    }
    EXPECT_TRUE(sawOk);
    EXPECT_FALSE(sawHidden);
    // This flag is not part of the dump, so it is read from the component itself.
    EXPECT_TRUE(engine.find("manager")->getComponent<TestManager>()->backReleased);
    ASSERT_TRUE(clockSetTo);
    EXPECT_EQ(platform::Clock::formatIso(*clockSetTo), "2027-01-01T00:00:00Z");
}

TEST_F(ScriptRunnerTest, WaitHonoursTheTimeScale) {
    // Waiting is counted in real time: 2 seconds are 120 frames, which at half speed advance the
    // game by 1 second, or 50 steps of 0.02.
    engine.time().timeScale = 0.5f;
    ASSERT_EQ(run("wait 2\ndump\n"), ScriptRunner::Status::Done);
    EXPECT_NEAR(dumps()[0]["time"].get<double>(), 1.0, 1e-3);
    EXPECT_EQ(dumps()[0]["state"]["steps"], 50);
}

TEST_F(ScriptRunnerTest, SceneCommandLoadsByName) {
    // The dump directly follows the scene command, so the new scene must be in place before the
    // next command runs. That scene has no manager, and the dump has to cope with it.
    ASSERT_EQ(run("scene other\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    EXPECT_EQ(dumps()[0]["scene"], "other");
}

TEST_F(ScriptRunnerTest, BadScriptsAreRejectedWithTheirLine) {
    // `mentions` is a part of the expected message, so the rest of the wording may change without
    // breaking the test.
    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"wait 1\nfly away\n", "line 2"},
        {"wait -1\n", "seconds"},
        {"steps 1.5\n", "whole number"},
        {"hold up\n", "left, right or none"},
        {"tap 2 0.5\n", "fractions"},
        {"key space down\n", "left, right or back"},
        {"clock yesterday\n", "ISO"},
        {"dump now\n", "arguments"},
        // Counts that would overflow the frames and steps they become.
        {"wait 1e300\n", "seconds from 0 to 604800"},
        {"steps 1e30\n", "whole number from 0 to"},
    };
    for (auto& c : cases) {
        std::string err;
        // Only load is called: such scripts must be refused before any of their commands has run.
        EXPECT_FALSE(runner->load(c.script, err)) << c.script;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST_F(ScriptRunnerTest, AnyWhiteSpaceSeparatesWordsAndBlanksALine) {
    // The first two lines hold nothing but white space and count as blank; the third reads as
    // `wait 0.1` although vertical tabs and form feeds stand around its words.
    ASSERT_EQ(run("\v\n\f \t\r\nwait\v0.1\f\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    EXPECT_EQ(dumps().size(), 1u);
}

TEST_F(ScriptRunnerTest, RunTimeErrorsStopTheRun) {
    // These scripts are well formed and pass load; whether a name exists is known only when the
    // command runs. run() checks that load accepted them.
    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"wait 0.1\nclick nowhere\ndump\n", "no visible UI element named \"nowhere\""},
        {"click hiddenButton\n", "hiddenButton"},
        {"scene atlantis\n", "no scene named"},
        {"bot on\n", "autopilot"},
    };
    for (auto& c : cases) {
        // Cleared for each case, so the emptiness check below speaks for this script alone. In the
        // first case it proves that the dump after the failed click was not carried out.
        out.str("");
        EXPECT_EQ(run(c.script), ScriptRunner::Status::Failed) << c.script;
        EXPECT_NE(runner->error().find(c.mentions), std::string::npos) << runner->error();
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(ScriptRunnerTest, StepsCannotRunWhileTimeIsStopped) {
    // At scale 0 no fixed step ever comes, so waiting for three of them would not end; the runner
    // must fail instead.
    engine.time().timeScale = 0;
    EXPECT_EQ(run("steps 3\n"), ScriptRunner::Status::Failed);
    EXPECT_NE(runner->error().find("time scale 0"), std::string::npos);
}

TEST_F(ScriptRunnerTest, BoundsAndBadTextAreRefusedAtLoad) {
    // The limits agree: 604800 seconds at 50 steps a second are 30240000 steps. The literal with
    // the bad bytes is split before "abc" because a hex escape would swallow those letters as
    // further digits.
    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"wait 1\nsteps 1e18\n", "line 2: steps takes a whole number from 0 to 30240000"},
        {"wait 40000000\n", "line 1: wait takes seconds from 0 to 604800"},
        {"type ok\ntype \xff\xfe"
         "abc\n",
         "line 2: type takes UTF-8 text"},
        {"type \xed\xa0\x80\n", "UTF-8"},  // a surrogate
        {"clock 0000-06-01T00:00:00Z\n", "years 0001 to 9999"},
        {"hold second left\n", "hold second takes X Y or none"},
        {"hold 0.5\n", "two fractions"},
        {"hold 0.5 1.5\n", "two fractions"},
        {"pause maybe\n", "pause takes on or off"},
        {"set manager lives many\n", "set takes OBJECT FIELD and a number"},
        {"set manager position 1 2\n", "three for a position"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(runner->load(c.script, err)) << c.script;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST_F(ScriptRunnerTest, ClickPressesOnlyWhatAFingerCouldReach) {
    // The name is the rest of the line, spaces included. It must match whole: `click Play` below
    // finds nothing, although "Play now" starts with it.
    ASSERT_EQ(run("click Play now\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    EXPECT_EQ(dumps()[0]["state"]["clicks"], 1);

    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"click awayButton\n", "\"awayButton\" is off the screen"},
        {"click Play\n", "no visible UI element named \"Play\""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.script), ScriptRunner::Status::Failed) << c.script;
        EXPECT_NE(runner->error().find(c.mentions), std::string::npos) << runner->error();
    }

    // Under a modal shade nothing below can be clicked; `press` still reaches it, as old runs did.
    engine.find("canvas")->transform().children().back()->gameObject().setActive(true);
    EXPECT_EQ(run("click okButton\n"), ScriptRunner::Status::Failed);
    EXPECT_NE(runner->error().find("line 1 (click): \"okButton\" is covered by \"shade\""), std::string::npos)
        << runner->error();
    ASSERT_EQ(run("press okButton\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    // One click came from "Play now" and one from the press, so the failed clicks in between
    // pressed nothing. back() is needed because the first dump is still in the stream.
    EXPECT_EQ(dumps().back()["state"]["clicks"], 2);
}

TEST_F(ScriptRunnerTest, FingersHoldAnywhereAndTheAppCanLoseFocus) {
    // On a 1280 by 720 screen the first two fingers stand at x 320 and 960, both clear of the OK
    // button, so lifting them presses nothing. The finger at 0.5 0.5 is on it. The step after each
    // release lets fixedUpdate see the new touch count before the dump.
    ASSERT_EQ(run(R"(hold 0.25 0.5
hold second 0.75 0.5
steps 1
dump
hold second none
steps 1
dump
hold none
hold 0.5 0.5
steps 1
hold none
steps 1
pause on
pause off
dump
)"),
              ScriptRunner::Status::Done)
        << runner->error();
    auto d = dumps();
    EXPECT_EQ(d[0]["state"]["held"], true);
    EXPECT_EQ(d[0]["state"]["touches"], 2);
    EXPECT_EQ(d[1]["state"]["touches"], 1);
    EXPECT_EQ(d[1]["state"]["held"], true);  // the first finger stays
    // A finger held on the OK button and lifted there is a press of it.
    EXPECT_EQ(d[2]["state"]["clicks"], 1);
    EXPECT_EQ(d[2]["state"]["touches"], 0);
    // Each event arrived exactly once and in order; the trailing space comes from the manager's
    // own format.
    EXPECT_EQ(d[2]["state"]["pauses"], "on off ");
}

TEST_F(ScriptRunnerTest, SetStagesSceneValues) {
    // Three kinds of value: a field that goes through the component's setState, a position, and
    // the active flag, whose false must also silence the playing sound.
    ASSERT_EQ(run("set manager lives 7\nset racketW0 position 0 5 -20\nset music active false\ndump\n"),
              ScriptRunner::Status::Done)
        << runner->error();
    auto d = dumps()[0];
    EXPECT_EQ(d["state"]["lives"], 7);
    EXPECT_NEAR(d["flying"][0]["position"][1].get<double>(), 5.0, 1e-5);
    EXPECT_NEAR(d["flying"][0]["depth"].get<double>(), 1.0, 1e-5);
    EXPECT_TRUE(d["audio"]["playing"].empty());

    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"set manager wings 2\n", "\"manager\" has no field \"wings\""},
        {"set nobody lives 2\n", "no active object named \"nobody\""},
        {"set manager active maybe\n", "set takes OBJECT FIELD"},
    };
    for (auto& c : cases) {
        std::string err;
        // A bad value is refused by load, an unknown field or object only when the script runs,
        // and this loop takes both. Loading must therefore carry nothing out, since run() loads
        // the script again.
        if (!runner->load(c.script, err)) {
            EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(run(c.script), ScriptRunner::Status::Failed) << c.script;
        EXPECT_NE(runner->error().find(c.mentions), std::string::npos) << runner->error();
    }
}

TEST_F(ScriptRunnerTest, TheDumpShowsWhatAPlayerSeesAndHears) {
    // The bytes ff and fe occur nowhere in valid UTF-8, and a JSON document cannot carry them as
    // they are.
    store.setString("nickname", std::string("bad\xff\xfe", 5));
    ASSERT_EQ(run("click Play now\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    auto d = dumps()[0];  // parses: the bad bytes are replaced, not copied
    EXPECT_NE(d["settings"]["nickname"].get<std::string>().find("bad"), std::string::npos);

    nlohmann::json play;
    for (auto& el : d["ui"])
        if (el["name"] == "Play now") play = el;
    // Stays null when no element of that name was listed; the fatal check keeps the lines below
    // from indexing into it.
    ASSERT_FALSE(play.is_null());
    // Left, top, width and height from the top left corner: 640 - 100 = 540 and 360 + 200 - 30 =
    // 530.
    EXPECT_EQ(play["rect"], nlohmann::json::parse("[540,530,200,60]"));
    // The colour is held as floats, and 0.2f widened to double is not equal to 0.2, so this passes
    // only if the dump rounds its numbers.
    EXPECT_EQ(play["color"], nlohmann::json::parse("[0.2,0.4,0.6,1]"));
    EXPECT_EQ(d["opened"], nlohmann::json::parse(R"(["https://example.org/privacy"])"));

    // Only the rocket is listed; the satellite is not counted as flying.
    ASSERT_EQ(d["flying"].size(), 1u);
    EXPECT_EQ(d["flying"][0]["name"], "racketW0");
    EXPECT_NEAR(d["flying"][0]["depth"].get<double>(), 3.0, 1e-5);
    EXPECT_NEAR(d["flying"][0]["position"][0].get<double>(), 1.0, 1e-5);
    // Either sign of a quarter turn is accepted, but not the same angle written as 270.
    EXPECT_NEAR(std::abs(d["flying"][0]["heading"].get<double>()), 90.0, 1e-3);
    EXPECT_EQ(d["audio"]["listener"]["enabled"], true);
    ASSERT_EQ(d["audio"]["playing"].size(), 1u);
    EXPECT_EQ(d["audio"]["playing"][0]["clip"], "theme");
}

TEST_F(ScriptRunnerTest, OutputAndScreenshotFailuresStopTheRunAtTheirLine) {
    std::ostringstream closed;
    // With badbit set each write to the stream fails, which stands in for a full disk or a closed
    // pipe.
    closed.setstate(std::ios::badbit);
    ScriptRunner::Hooks hooks;
    hooks.screenshot = [](const std::string& path, std::function<void(const std::string&)> done) {
        // The hook answers through `done`: an empty text means the picture was written, anything
        // else is the error to report.
        done(path == "ok.png" ? "" : "cannot write " + path + ": No such file or directory");
    };
    ScriptRunner toClosed(engine, &store, closed, hooks);
    std::string err;
    ASSERT_TRUE(toClosed.load("wait 0.1\ndump\n", err));
    auto status = ScriptRunner::Status::RunFrame;
    // Bounded, so that a runner that misses the failure cannot hang the test; `wait 0.1` needs
    // about 6 frames. Unlike run(), this loop plays one more frame after the last tick.
    for (int i = 0; i < 100 && status == ScriptRunner::Status::RunFrame; ++i) {
        status = toClosed.tick();
        engine.frame(ScriptRunner::kFrameTime);
    }
    EXPECT_EQ(status, ScriptRunner::Status::Failed);
    EXPECT_NE(toClosed.error().find("script line 2 (dump): cannot write the dump"), std::string::npos)
        << toClosed.error();

    ScriptRunner shots(engine, &store, out, hooks);
    ASSERT_TRUE(shots.load("screenshot ok.png\nscreenshot /no/such/dir/a.png\ndump\n", err));
    status = ScriptRunner::Status::RunFrame;
    for (int i = 0; i < 100 && status == ScriptRunner::Status::RunFrame; ++i) {
        status = shots.tick();
        engine.frame(ScriptRunner::kFrameTime);
    }
    EXPECT_EQ(status, ScriptRunner::Status::Failed);
    EXPECT_NE(shots.error().find("script line 2 (screenshot): cannot write /no/such/dir/a.png"),
              std::string::npos)
        << shots.error();
    EXPECT_TRUE(out.str().empty());  // the run stopped there
}

TEST_F(ScriptRunnerTest, AScriptThatIsADirectoryIsRefused) {
    std::string err;
    // On some systems a directory can be opened like a file and fails only when read, so it needs
    // a message of its own.
    EXPECT_FALSE(runner->loadFile(std::filesystem::temp_directory_path().string(), err));
    EXPECT_NE(err.find("is a directory"), std::string::npos) << err;
    EXPECT_FALSE(runner->loadFile("/no/such/script.txt", err));
    EXPECT_NE(err.find("cannot read the script /no/such/script.txt"), std::string::npos) << err;
}

TEST_F(ScriptRunnerTest, UntilWaitsForAPressableElementOrASceneWithinItsBound) {
    // The button turns pressable a few frames in, as the lobby's start does once connected.
    auto* ok = engine.find("okButton")->getComponent<UIButton>();
    // The pointer belongs to the "test" scene, so it may be used only before the script loads
    // "other". Frame 3 is early enough, as `until` still holds the script at its first line.
    ok->interactable = false;
    int frames = 0;
    std::string err;
    // `until` takes an element's name or a scene's name; this script waits for one of each.
    ASSERT_TRUE(runner->load("until okButton 5\nclick okButton\nscene other\nuntil other 5\ndump\n", err))
        << err;
    ScriptRunner::Status s = ScriptRunner::Status::RunFrame;
    for (; frames < 1000 && (s = runner->tick()) == ScriptRunner::Status::RunFrame; ++frames) {
        if (frames == 3) ok->interactable = true;
        engine.frame(ScriptRunner::kFrameTime);
    }
    EXPECT_EQ(s, ScriptRunner::Status::Done) << runner->error();
    // Fewer frames would mean that the wait ended while the button could not yet be pressed.
    EXPECT_GE(frames, 3);
    EXPECT_EQ(dumps().back()["scene"], "other");

    // The bound is real time: an optimised build runs far more than the default frames within it.
    EXPECT_EQ(run("until nowhere 0.05\ndump\n", 100'000'000), ScriptRunner::Status::Failed);
    EXPECT_NE(runner->error().find("\"nowhere\" was not there in time"), std::string::npos)
        << runner->error();
    std::string bad;
    // The bound is required, and it must be more than zero.
    EXPECT_FALSE(runner->load("until okButton\n", bad));
    EXPECT_FALSE(runner->load("until okButton 0\n", bad));
}
