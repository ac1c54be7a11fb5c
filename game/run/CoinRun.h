// CoinRun: what the solo run and the room's run manage alike beyond the run host: the coin multiplier
// and its label, the flight-time bonus, the power-up slots of the HUD, the rockets and hits counted by
// colour, the results panel, and the game-over panel four seconds after the satellite's destruction.
#pragma once

#include "game/core/ResultsPanel.h"
#include "game/flight/CoinMultiplier.h"
#include "game/flight/FlightTimeBonus.h"
#include "game/hud/HitsHud.h"
#include "game/hud/TuningHud.h"
#include "game/run/RunHost.h"

namespace engine {
class Component;
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class BataryScript;

class CoinRun : public RunHost,
                public flight::CoinMultiplier,
                public flight::FlightTimeBonus,
                public hud::TuningHud,
                public hud::HitsHud,
                public ResultsPanel {
public:
    static constexpr float kGameOverDelay = 4.0f;

    engine::UIText* tBonus = nullptr;      // multiplier label
    engine::UIImage* timeBonus = nullptr;  // multiplier time bar
    engine::GameObject* timeLine = nullptr;
    BataryScript* bataryScript = nullptr;

    // A power-up started: its HUD slot opens (the double multiplier relabels the multiplier).
    void addTuning(int tipe) override;
    // A power-up ended: its slot closes and the others close up.
    void removeTuning(int tipe) override;
    // The share of its time a running power-up has left, for its slot's ring.
    float getProcTuning(int tipe) const;
    void zapuskRocket(int tipe) override;
    // The game-over panel, four seconds after the destruction, by its cause.
    void StopDamageVzriv(bool uslObl) override;
    void showPanelShotDown();
    void showPanelDamage();

protected:
    // The HUD's part of a run step: the multiplier's bar, the flight-time bonus (paid `pay`, shown as
    // pop-up `bonusKind`), the battery gauge, the power-up slots and the multiplier's expiry, which is
    // returned for the mode's own animation.
    Drop hudStep(float dt, Pay pay, int bonusKind);

    // The satellite whose power-ups the slots show (null while there is none).
    virtual const flight::SputnikFlight* runSputnik() const = 0;
    // The manager's component, whose delayed calls time the panels, and its name in the log.
    virtual engine::Component& runComponent() = 0;
    virtual const char* runName() const = 0;
    // The game-over panel of a cause (0 battery, 1 shot down, 2 debris).
    virtual void showGameOver(int cause) = 0;
};

}  // namespace game
