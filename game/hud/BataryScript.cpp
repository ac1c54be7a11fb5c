// The battery gauge's bands and sounds.
#include "game/hud/BataryScript.h"

#include "engine/Audio.h"
#include "engine/Ui.h"

namespace game {

void BataryScript::paint(engine::Vec4 colour, int lit) {
    c = engine::Vec4(colour.x, colour.y, colour.z, 0.0f);
    if (batary[0]) batary[0]->color = colour;
    for (int i = 1; i < kImages; ++i)
        if (auto* img = batary[static_cast<std::size_t>(i)]) img->color = i <= lit ? colour : c;
}

void BataryScript::setProcent(float p) {
    danger = false;
    stop = false;
    const float prev = procent;
    // A band's look is set once, when the battery enters it from another band.
    if (p > 0.8f) {
        if (prev <= 0.8f) paint(kGreen, 5);
    } else if (p > 0.6f) {
        if (!(prev > 0.6f && prev <= 0.8f)) paint(kGreen, 4);
    } else if (p > 0.4f) {
        if (!(prev > 0.4f && prev <= 0.6f)) paint(kGreen, 3);
    } else if (p > 0.2f) {
        if (!(prev > 0.2f && prev <= 0.4f)) paint(kYellow, 2);
    } else if (p > 0.0f) {
        danger = true;
        if (!(prev > 0.0f && prev <= 0.2f)) paint(kRed, 1);
    } else {
        stop = true;
        if (prev != 0.0f) paint(kRed, 0);
    }

    if (stop) {
        // Once per scene, even when a continue refills the battery and it runs out again.
        if (!isAudioStop) {
            if (audioStop) audioStop->play();
            isAudioStop = true;
        }
        if (audioDanger) audioDanger->stop();
    } else if (danger) {
        if (audioDanger && !audioDanger->isPlaying()) audioDanger->play();
    } else if (audioDanger) {
        audioDanger->stop();
    }
    procent = p;
}

void BataryScript::stopAudio() {
    if (audioDanger) audioDanger->stop();
    if (audioStop) audioStop->stop();
}

}  // namespace game
