// Plays the engine's audio model through SDL2_mixer: the synthesised clips, every AudioSource
// (restart on a new play, stop, live volume, loop), one-shots, the listener and pause. Without a
// sound device everything still runs, silently.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace render {

class AudioPlayer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 48;

    // A synthesised clip as the mixer plays it: 16-bit mono at kRate.
    struct PcmClip {
        std::string id;
        float seconds = 0;
        std::vector<std::int16_t> samples;
    };
    // Synthesises every clip. Needs no device and touches no shared state, so it runs on any thread.
    static std::vector<PcmClip> prepareClips();

    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the device if there is one, then takes the clips from `clips` (called once) and registers
    // their lengths with the engine.
    void init(engine::Engine& e, const std::function<std::vector<PcmClip>()>& clips);
    void init(engine::Engine& e) { init(e, prepareClips); }
    bool hasDevice() const;
    // Once per frame, after the engine's frame.
    void update(engine::Engine& e);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
