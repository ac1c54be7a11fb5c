// The audio model: clips by id, sources and the one listener. Data only: the front end plays it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Audio {
public:
    // The listener: disabled or at volume 0 means silence everywhere.
    bool listenerEnabled = true;
    float listenerVolume = 1.0f;
    bool paused = false;

    // Clip lengths in seconds, registered by whoever makes the clips (1 s when unknown).
    void setClipLength(const std::string& clip, float seconds) { lengths_[clip] = seconds; }
    float clipLength(const std::string& clip) const;

    struct OneShot {
        std::string clip;
        float volume;
    };
    // One-shot plays since the front end last took them.
    std::vector<OneShot> takeOneShots();
    void pushOneShot(const std::string& clip, float volume);

private:
    std::map<std::string, float> lengths_;
    std::vector<OneShot> oneShots_;
};

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void awake() override;
    void play();
    void stop();
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1.0f);
    bool isPlaying() const;

    // Bumped on every play(), so the front end can tell a restart from a continuing sound.
    std::uint64_t playSerial() const { return serial_; }
    double startedAt() const { return startedAt_; }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
