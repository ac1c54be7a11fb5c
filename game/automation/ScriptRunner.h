// Runs automation scripts against a live engine: one command a line (scene, wait, steps, hold, tap,
// key, click, press, type, pause, set, clock, bot, dump, screenshot, until). Headless tests and the
// window both drive the game this way; `click` presses only what a player's finger could reach.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/MathUtil.h"
#include "platform/Clock.h"

namespace engine {
class Engine;
}
namespace platform {
class SettingsStore;
}

namespace game {

class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
        std::string rest;  // the text after the verb, for `type` and `click`
    };

    struct Hooks {
        std::function<void(platform::Clock::TimePoint)> setClock;
        std::function<void(bool)> setBot;
        // Saves the window's picture after the next frame, then calls `done` with "" or the reason it
        // failed; empty when headless.
        std::function<void(const std::string& path, std::function<void(const std::string& error)> done)>
            screenshot;
        // Told of every UI element clicked by name and every scene loaded (a recording keeps them).
        std::function<void(const std::string&)> clicked;
        std::function<void(const std::string&)> sceneLoaded;
    };

    ScriptRunner(engine::Engine& engine, platform::SettingsStore* store, std::ostream& out, Hooks hooks);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Parses a whole script; false with `error` naming the line on a bad command.
    bool load(const std::string& text, std::string& error);
    // Reads at most kMaxScriptBytes of the file (a device or a pipe that never ends is refused).
    bool loadFile(const std::string& path, std::string& error);
    static constexpr std::size_t kMaxScriptBytes = 1 << 20;
    static constexpr std::size_t kMaxLineLength = 4096;

    enum class Status { RunFrame, Done, Failed };
    // Executes commands until one needs a frame to run. Call before every engine frame of 1/60 s.
    Status tick();
    const std::string& error() const { return error_; }

    // The frame length scripts assume.
    static constexpr float kFrameTime = 1.0f / 60.0f;
    // The longest `wait`, and the most `steps`: a week of game time.
    static constexpr double kMaxWaitSeconds = 7 * 24 * 3600;
    static constexpr double kMaxSteps = kMaxWaitSeconds * 50;

    // One JSON line: see WorldDump.
    static std::string dumpJson(engine::Engine& engine, const platform::SettingsStore* store);
    // Presses and releases the first visible UI element of that name, when a finger at its centre
    // would reach it; false with `error` when there is none, it is covered or off the screen, or it
    // cannot be clicked. Without `reach` (a script's `press`, a replay's recorded click) it is pressed
    // wherever it is, as runs recorded before that check were.
    static bool clickByName(engine::Engine& engine, const std::string& name, std::string& error,
                            bool reach = true);

private:
    bool start(const Command& c);  // false on error
    bool fail(const Command& c, const std::string& msg);
    // `set OBJECT FIELD VALUE`: a place (position X Y Z), the active flag, or a component's field.
    bool setField(const Command& c, std::string& error);
    // Puts the fingers held by `hold` (and a tap's) on the engine's input.
    void applyFingers();
    // The scene NAME is open, or a visible element NAME can be pressed (`until`).
    bool ready(const std::string& name) const;

    engine::Engine& engine_;
    platform::SettingsStore* store_;
    std::ostream& out_;
    Hooks hooks_;
    std::function<void(const std::string&)> openUrl_;  // the engine's own, wrapped to note each address
    std::vector<std::string> opened_;
    std::vector<Command> commands_;
    std::size_t next_ = 0;
    // The command in progress: frames left, or steps to reach.
    int framesLeft_ = 0;
    std::optional<std::uint64_t> stepTarget_;
    // `until NAME SECONDS`: frames run until the scene NAME is open or a UI element NAME can be
    // pressed; the network answers in real time, so the bound is real seconds.
    std::string untilName_;
    std::chrono::steady_clock::time_point untilDeadline_{};
    int tapPhase_ = 0;
    // Fingers as fractions of the screen: the first (the pointer) and a second one.
    engine::Vec2 finger_{0.5f, 0.5f};
    bool fingerDown_ = false;
    std::optional<engine::Vec2> second_;
    // A screenshot asked for and not yet saved; its outcome once known.
    const Command* shot_ = nullptr;
    std::optional<std::string> shotResult_;
    int shotFrames_ = 0;
    std::string error_;
};

}  // namespace game
