// After the satellite is destroyed, the run's presentation leads into its panel instead of holding
// the full HUD over a drifting camera: the HUD and the rockets' warnings fade out within a second,
// then the picture darkens toward the panel's shade, which takes over when the panel comes. The
// panel's own time is the game's; this only draws. A panel (a full-screen shade) stays at full
// strength, and a run that goes on (a continue) gets its HUD back.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace render {

class WreckFade {
public:
    // Game seconds after the destruction: the HUD fades between these, then the picture darkens
    // between the second pair; past kHold with no panel up, the run goes on as before.
    static constexpr double kFadeFrom = 0.25, kFadeTo = 1.0;
    static constexpr double kDimFrom = 1.2, kDimTo = 4.0;
    static constexpr double kHold = 4.5;
    // As dark as the panels' shade at its end, so the shade's arrival does not flash.
    static constexpr float kDimAlpha = 0.74f;

    // Reads the newest destruction and whether a panel is up.
    void update(engine::Engine& e);
    // The HUD's opacity (a panel and what is on it are not the HUD), and the rockets' warnings'.
    float hudAlpha() const { return hud_; }
    // The darkening over the world, under the UI.
    float dimAlpha() const { return dim_; }

private:
    std::uint64_t seen_ = 0;
    bool armed_ = false;
    double at_ = 0;  // game time of the destruction
    std::string scene_;
    float hud_ = 1, dim_ = 0;
};

}  // namespace render
