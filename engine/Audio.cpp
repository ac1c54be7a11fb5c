/*
 * Models sound as state on the real-time clock: sources record when they started, and one-shots
 * queue until the whole batch is taken.
 */
#include "engine/Audio.h"

#include "engine/Engine.h"

namespace engine {

float Audio::clipLength(const std::string& clip) const {
    auto it = lengths_.find(clip);
    return it == lengths_.end() ? 1.0f : it->second;
}

std::vector<Audio::OneShot> Audio::takeOneShots() {
    std::vector<OneShot> out;
    out.swap(oneShots_);
    return out;
}

void Audio::pushOneShot(const std::string& clip, float volume) {
    // Past 256 untaken plays, new ones are dropped, so the queue stays bounded.
    if (oneShots_.size() < 256) oneShots_.push_back({clip, volume});
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    playing_ = true;
    startedAt_ = engine().time().realtimeSinceStartup;
    ++serial_;
}

void AudioSource::stop() {
    playing_ = false;
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    engine().audio().pushOneShot(oneShotClip, volume * volumeScale);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    // playing_ stays set when a clip runs out: with an unknown clip started at 10 s, this turns
    // false at 11 s.
    return engine().time().realtimeSinceStartup - startedAt_ < engine().audio().clipLength(clip);
}

}  // namespace engine
