// Runs automation scripts against a live engine: one command a line (scene, wait, steps, hold, tap,
// key, click, type, clock, bot, dump, until). Headless tests and the window both drive the game this way.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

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
        std::string rest;  // the text after the verb, for `type`
    };

    struct Hooks {
        std::function<void(platform::Clock::TimePoint)> setClock;
        std::function<void(bool)> setBot;
        // Saves the window's picture after the next frame; empty when headless.
        std::function<void(const std::string&)> screenshot;
        // Told of every UI element clicked by name and every scene loaded (a recording keeps them).
        std::function<void(const std::string&)> clicked;
        std::function<void(const std::string&)> sceneLoaded;
    };

    ScriptRunner(engine::Engine& engine, platform::SettingsStore* store, std::ostream& out, Hooks hooks);

    // Parses a whole script; false with `error` naming the line on a bad command.
    bool load(const std::string& text, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    enum class Status { RunFrame, Done, Failed };
    // Executes commands until one needs a frame to run. Call before every engine frame of 1/60 s.
    Status tick();
    const std::string& error() const { return error_; }

    // The frame length scripts assume.
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // One JSON line: scene, time, time scale, visible UI, state fields, settings.
    static std::string dumpJson(engine::Engine& engine, const platform::SettingsStore* store);
    // Presses and releases the first visible UI element of that name; false with `error` when there is
    // none or it cannot be clicked.
    static bool clickByName(engine::Engine& engine, const std::string& name, std::string& error);

private:
    bool start(const Command& c);  // false on error
    bool fail(const Command& c, const std::string& msg);
    void setPointer(float fx, float fy, bool held);
    bool ready(const std::string& name) const;

    engine::Engine& engine_;
    platform::SettingsStore* store_;
    std::ostream& out_;
    Hooks hooks_;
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
    std::string error_;
};

}  // namespace game
