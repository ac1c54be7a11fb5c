// The automation script runner against a small scene of its own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/automation/ScriptRunner.h"
#include "platform/MemorySettingsStore.h"

using namespace engine;
using game::ScriptRunner;

namespace {

// A manager that counts what reaches it.
struct TestManager : SceneSingleton<TestManager> {
    void awake() override { claimInstance(); }
    int clicks = 0;
    int steps = 0;
    bool held = false;
    bool backReleased = false;
    std::string typed;
    void fixedUpdate() override {
        ++steps;
        held = engine().input().getMouseButton(0) && engine().input().mousePosition.x < 640;
    }
    void update() override {
        if (engine().input().getKeyUp(Key::Back)) backReleased = true;
        typed += engine().input().inputString();
    }
    void dumpState(StateDump& d) const override {
        d.add("clicks", clicks);
        d.add("steps", steps);
        d.add("held", held);
        d.add("typed", typed);
    }
};

void buildTestScene(Engine& e) {
    auto& m = e.createObject("manager").addComponent<TestManager>();
    struct Gadget : Component {
        void dumpState(StateDump& d) const override { d.add("spin", 2); }
    };
    e.createObject("gadget").addComponent<Gadget>();
    e.createObject("gadget").addComponent<Gadget>();
    auto& canvas = e.createObject("canvas");
    canvas.addComponent<UICanvas>();
    canvas.addComponent<UIRect>();
    auto& b = e.createObject("okButton", "", &canvas);
    b.addComponent<UIRect>().setCentered({0, 0}, {200, 80});
    b.addComponent<UIText>().text = "OK";
    b.addComponent<UIButton>().onClick = [&m] { ++m.clicks; };
    auto& hidden = e.createObject("hiddenButton", "", &canvas);
    hidden.addComponent<UIRect>();
    hidden.addComponent<UIButton>();
    hidden.setActive(false);
}

struct ScriptRunnerTest : ::testing::Test {
    Engine engine;
    platform::MemorySettingsStore store;
    std::ostringstream out;
    std::optional<platform::Clock::TimePoint> clockSetTo;
    std::unique_ptr<ScriptRunner> runner;

    void SetUp() override {
        engine.registerScene("test", buildTestScene);
        engine.registerScene("other", [](Engine& e) { e.createObject("x"); });
        engine.loadSceneNow("test");
        ScriptRunner::Hooks hooks;
        hooks.setClock = [this](platform::Clock::TimePoint t) { clockSetTo = t; };
        runner = std::make_unique<ScriptRunner>(engine, &store, out, hooks);
    }

    // Runs a script to its end; the status it ended with.
    ScriptRunner::Status run(const std::string& script, int maxFrames = 100000) {
        std::string err;
        EXPECT_TRUE(runner->load(script, err)) << err;
        for (int i = 0; i < maxFrames; ++i) {
            auto s = runner->tick();
            if (s != ScriptRunner::Status::RunFrame) return s;
            engine.frame(ScriptRunner::kFrameTime);
        }
        return ScriptRunner::Status::RunFrame;
    }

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
    EXPECT_EQ(d[1]["objects"].size(), 2u);
    EXPECT_FALSE(d[1]["state"].contains("spin"));
    EXPECT_EQ(d[1]["settings"]["isVolum"], "no");
    bool sawOk = false, sawHidden = false;
    for (auto& el : d[1]["ui"]) {
        sawOk |= el["name"] == "okButton" && el["text"] == "OK";
        sawHidden |= el["name"] == "hiddenButton";
    }
    EXPECT_TRUE(sawOk);
    EXPECT_FALSE(sawHidden);
    EXPECT_TRUE(engine.find("manager")->getComponent<TestManager>()->backReleased);
    ASSERT_TRUE(clockSetTo);
    EXPECT_EQ(platform::Clock::formatIso(*clockSetTo), "2027-01-01T00:00:00Z");
}

TEST_F(ScriptRunnerTest, WaitHonoursTheTimeScale) {
    engine.time().timeScale = 0.5f;
    ASSERT_EQ(run("wait 2\ndump\n"), ScriptRunner::Status::Done);
    EXPECT_NEAR(dumps()[0]["time"].get<double>(), 1.0, 1e-3);
    EXPECT_EQ(dumps()[0]["state"]["steps"], 50);
}

TEST_F(ScriptRunnerTest, SceneCommandLoadsByName) {
    ASSERT_EQ(run("scene other\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    EXPECT_EQ(dumps()[0]["scene"], "other");
}

TEST_F(ScriptRunnerTest, BadScriptsAreRejectedWithTheirLine) {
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
        EXPECT_FALSE(runner->load(c.script, err)) << c.script;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST_F(ScriptRunnerTest, AnyWhiteSpaceSeparatesWordsAndBlanksALine) {
    ASSERT_EQ(run("\v\n\f \t\r\nwait\v0.1\f\ndump\n"), ScriptRunner::Status::Done) << runner->error();
    EXPECT_EQ(dumps().size(), 1u);
}

TEST_F(ScriptRunnerTest, RunTimeErrorsStopTheRun) {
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
        out.str("");
        EXPECT_EQ(run(c.script), ScriptRunner::Status::Failed) << c.script;
        EXPECT_NE(runner->error().find(c.mentions), std::string::npos) << runner->error();
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(ScriptRunnerTest, StepsCannotRunWhileTimeIsStopped) {
    engine.time().timeScale = 0;
    EXPECT_EQ(run("steps 3\n"), ScriptRunner::Status::Failed);
    EXPECT_NE(runner->error().find("time scale 0"), std::string::npos);
}

TEST_F(ScriptRunnerTest, UntilWaitsForAPressableElementOrASceneWithinItsBound) {
    // The button turns pressable a few frames in, as the lobby's start does once connected.
    auto* ok = engine.find("okButton")->getComponent<UIButton>();
    ok->interactable = false;
    int frames = 0;
    std::string err;
    ASSERT_TRUE(runner->load("until okButton 5\nclick okButton\nscene other\nuntil other 5\ndump\n", err))
        << err;
    ScriptRunner::Status s = ScriptRunner::Status::RunFrame;
    for (; frames < 1000 && (s = runner->tick()) == ScriptRunner::Status::RunFrame; ++frames) {
        if (frames == 3) ok->interactable = true;
        engine.frame(ScriptRunner::kFrameTime);
    }
    EXPECT_EQ(s, ScriptRunner::Status::Done) << runner->error();
    EXPECT_GE(frames, 3);
    EXPECT_EQ(dumps().back()["scene"], "other");

    EXPECT_EQ(run("until nowhere 0.05\ndump\n"), ScriptRunner::Status::Failed);
    EXPECT_NE(runner->error().find("\"nowhere\" was not there in time"), std::string::npos)
        << runner->error();
    std::string bad;
    EXPECT_FALSE(runner->load("until okButton\n", bad));
    EXPECT_FALSE(runner->load("until okButton 0\n", bad));
}
