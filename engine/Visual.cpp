/*
 * Works out the camera's vertical view for a window shape, and stamps effects and animations with
 * the engine clock when they start.
 */
#include "engine/Visual.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

float Camera::verticalFov(float aspect) const {
    const float fit = aspect >= 1.0f ? fitAspect : fitAspectUpright;
    if (fit <= 0 || aspect <= 0 || aspect >= fit) return fieldOfView;
    const float half = glm::radians(fieldOfView) * 0.5f;
    // Keeps the width seen at the fit aspect: 60 degrees with a fit of 2 becomes about 98 at
    // aspect 1.
    return glm::degrees(2.0f * std::atan(std::tan(half) * fit / aspect));
}

Camera::Frame Camera::frame(float aspect) const {
    float half = std::tan(glm::radians(verticalFov(aspect)) * 0.5f);
    if (aspect <= 0 || aspect >= 1.0f || uprightHalf <= 0 || uprightTop <= 0) return {half, -half};
    half = std::min(half, uprightHalf);
    const float top = std::min(half, uprightTop);
    // The full height stays 2 * half: half 0.6 and top 0.4 put the bottom at -0.8.
    return {top, top - 2 * half};
}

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
    // playing_ stays true after a one-shot runs out; the elapsed time decides.
    return loop || engine().time().time - startedAt_ < duration;
}

void Animator::play(const std::string& state) {
    state_ = state;
    startedAt_ = engine().time().time;
}

}  // namespace engine
