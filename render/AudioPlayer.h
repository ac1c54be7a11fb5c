// Plays the engine's audio model through SDL2_mixer: the synthesised clips, every AudioSource
// (restart on a new play, stop, live volume, loop), one-shots, the listener and pause. Without a
// sound device everything still runs, silently.
#pragma once

#include <memory>

namespace engine {
class Engine;
}

namespace render {

class AudioPlayer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 48;

    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Makes the clips and registers their lengths with the engine; opens the device if there is one.
    void init(engine::Engine& e);
    bool hasDevice() const;
    // Once per frame, after the engine's frame.
    void update(engine::Engine& e);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
