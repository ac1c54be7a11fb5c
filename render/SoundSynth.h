// The game's sound clips, synthesised at start-up (no sample files): chimes, station signals, alarms,
// hums, interface clicks and the space ambience. Loops are cross-faded so they join without a click.
#pragma once

#include <string>
#include <vector>

namespace render {

struct SynthClip {
    std::string id;
    std::vector<float> samples;  // mono, −1..1
    bool loop = false;
    float seconds(int rate) const { return static_cast<float>(samples.size()) / static_cast<float>(rate); }
};

class SoundSynth {
public:
    static const std::vector<std::string>& ids();
    static SynthClip make(const std::string& id, int rate);
};

}  // namespace render
