#include "engine/Visual.h"

#include "engine/Engine.h"

namespace engine {

void ParticleEffect::awake() {
    if (playOnAwake) play();
}

void ParticleEffect::play() {
    playing_ = true;
    startedAt_ = engine().time().time;
    ++serial_;
}

bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    return loop || engine().time().time - startedAt_ < duration;
}

void Animator::play(const std::string& state) {
    state_ = state;
    startedAt_ = engine().time().time;
}

}  // namespace engine
