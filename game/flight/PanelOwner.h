// PanelOwner: what a breakaway solar wing asks of the satellite that carries it. Each mode's satellite
// knows its own rockets: the wing breaks off on a live one and the satellite counts the broken wing.
#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace game::flight {

class PanelOwner {
public:
    virtual ~PanelOwner() = default;
    // The rocket behind a contact with `g`, when it is one of this mode's rockets; `stopped` when it is
    // already leaving flight (exploding or vanishing). Null when `g` is no such rocket.
    virtual engine::GameObject* racketFor(engine::GameObject& g, bool& stopped) const = 0;
    virtual void damagePanel() = 0;
};

}  // namespace game::flight
