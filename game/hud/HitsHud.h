// HitsHud: the run's rocket and hit counts by colour and the damage bar that shows the satellite's
// damage, white, yellow from 30, red from 80. Shared by the solo and online run managers.
#pragma once

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine

namespace game::flight {
class SputnikFlight;
}  // namespace game::flight

namespace game::hud {

class HitsHud {
public:
    int rocketsW = 0, rocketsB = 0, rocketsR = 0;
    int hitsW = 0, hitsB = 0, hitsR = 0;

    engine::UIImage* timeDamage = nullptr;  // damage bar
    engine::GameObject* timeLineDamage = nullptr;

    int rocketsLaunched() const { return rocketsW + rocketsB + rocketsR; }
    int hits() const { return hitsW + hitsB + hitsR; }

    // A rocket of colour `tipe` (1 white, 2 yellow, 3 red) launched, or hitting the satellite: the hit
    // brings the damage bar up.
    void countRocket(int tipe);
    void countHit(int tipe, const flight::SputnikFlight* sputnik);
    // The bar follows the damage while the satellite flies and is hidden once it is undamaged or out.
    void damageBarStep(const flight::SputnikFlight* sputnik);

private:
    void updateDamageBar(const flight::SputnikFlight* sputnik);
};

}  // namespace game::hud
