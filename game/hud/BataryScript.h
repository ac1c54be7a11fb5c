// BataryScript: the five-segment battery gauge of a run (solo, race, online) with its warning beep and
// its empty sound. Recolours only when the battery enters another band.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace engine {
class AudioSource;
class UIImage;
}  // namespace engine

namespace game {

class BataryScript : public engine::Component {
public:
    static constexpr int kImages = 6;  // 0 the frame, 1..5 the segments from the bottom

    static constexpr engine::Vec4 kGreen{0.1f, 0.7f, 0.2f, 1.0f};
    static constexpr engine::Vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

    std::array<engine::UIImage*, kImages> batary{};
    engine::Vec4 c{0.1f, 0.7f, 0.2f, 0.0f};  // the band's colour, transparent: an empty segment
    float procent = 1.0f;
    bool danger = false;
    bool stop = false;
    bool isAudioStop = false;
    engine::AudioSource* audioDanger = nullptr;  // looping warning beep
    engine::AudioSource* audioStop = nullptr;    // one-shot empty sound

    // Battery left / full battery, every run step.
    void setProcent(float p);
    void stopAudio();

private:
    // Frame and segments: the first `lit` segments in the band's colour, the rest empty.
    void paint(engine::Vec4 colour, int lit);
};

}  // namespace game
