// A recorded run: how it started (scene, seed, clock, language, advert settings, every stored value)
// and, frame by frame, what the devices said (the pointer, touches, buttons, keys, typed text, the
// window's size), the frame's length, the clock, and the few things a script or the player did
// around the devices (UI clicks by name, the autopilot, the application pausing), with fingerprints of
// the world along the way. Text, one line a frame; floats travel as their bits, so nothing is rounded.
// Version 2 added the game controller (g, a, j); version 1 files read as ever.
//
//   zorvex-replay 2
//   scene SAmpleScene | seed 5 | clock <UTC ms> <UTC offset minutes> | lang 0 | ads <item>...
//   store i <key> <int> | store s <key> <hex bytes>
//   frames
//   bot 1 | click <name> | scene <name> | pause 1   (before the frame that follows them)
//   f <dt bits> [c<clock ms>] [p<x>,<y>] [t<n>[:<x>,<y>...]] [s<w>,<h>] [b<i>=<held><down><up>]
//     [k<i>=<held><down><up>] [x<hex bytes>] [g<connected>] [a<x>,<y>] [j<i>=<held><down><up>]
//   h <frame> <world hash>                  (after that frame)
//   end <frames> <world hash>
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "platform/SettingsStore.h"

namespace game {

struct ReplayFile {
    static constexpr int kVersion = 2;
    static constexpr int kOldestVersion = 1;  // still read

    struct Frame {
        float dt = 0;
        std::int64_t clockMs = 0;  // UTC milliseconds the clock reads during the frame
        engine::Input input;       // what the devices say for the frame
        // Before the frame: autopilot on/off, UI clicks by name, scene loads, application pause/resume,
        // in order.
        struct Event {
            enum class Kind { Bot, Click, Scene, Pause } kind;
            bool on = false;
            std::string name;
        };
        std::vector<Event> events;
    };

    std::string scene;
    std::int32_t seed = 5489;
    std::int64_t clockMs = 0;
    int utcOffsetMinutes = 0;
    int language = 0;
    std::vector<std::string> adItems;
    std::vector<platform::SettingsStore::Entry> store;
    std::vector<Frame> frames;
    // World hashes after some frames (1-based frame count), and after the last.
    std::vector<std::pair<std::size_t, std::uint64_t>> checkpoints;
    std::optional<std::uint64_t> finalHash;

    // Reads a whole file; false with `error` naming the line on anything malformed.
    bool parse(std::istream& in, std::string& error);
    bool load(const std::string& path, std::string& error);

    // The header lines, up to and including "frames".
    static void writeHeader(std::ostream& out, const ReplayFile& header);
    // One frame's line: what changed against the previous frame's devices and clock.
    static void writeFrame(std::ostream& out, float dt, std::int64_t clockMs, std::int64_t lastClockMs,
                           const engine::Input& input, const engine::Input& last);
};

}  // namespace game
