// CoinRun: what the solo run and the room's run manage alike beyond the run host: the coin multiplier
// and its label, the flight-time bonus, the power-up slots of the HUD, the rockets and hits counted by
// colour, the results panel, and the game-over panel four seconds after the satellite's destruction.
#pragma once

#include <array>
#include <string>

#include "game/core/ResultsPanel.h"
#include "game/flight/CoinMultiplier.h"
#include "game/flight/FlightTimeBonus.h"
#include "game/hud/HitsHud.h"
#include "game/hud/TuningHud.h"
#include "game/run/RunHost.h"

namespace engine {
class Animator;
class AudioSource;
class Component;
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class BataryScript;
class LoadingObject;

class CoinRun : public RunHost,
                public flight::CoinMultiplier,
                public flight::FlightTimeBonus,
                public hud::TuningHud,
                public hud::HitsHud,
                public ResultsPanel {
public:
    static constexpr float kGameOverDelay = 4.0f;

    // Panels (`tipePanel`) beside the pause and quit ones.
    static constexpr int kPanelGameOver = 1;
    static constexpr int kPanelResults = 2;
    static constexpr int kGameOverCauses = 3;
    // Bonus pop-up slots: the room has four, the solo run fills three.
    static constexpr int kBonusSlots = 4;
    // UI sounds (`audioClip`).
    static constexpr int kClipReward = 0;
    static constexpr int kClipCancel = 1;
    static constexpr int kClipClick = 2;
    // Doubling is offered only below this total.
    static constexpr int kDoubleLimit = 300;

    // --- the run's coins
    int coins = 0;
    int coinsP = 0;  // from stations this run
    int coinsB = 0;  // from bonuses this run
    int total = 0;
    float timer = 0.0f;
    bool popitka = true;

    // --- scene references (set by the scene builder; any may be absent)
    engine::UIText* textCoins = nullptr;
    std::array<engine::GameObject*, kBonusSlots> bonusObgect{};
    std::array<engine::UIText*, kBonusSlots> bonusText{};
    std::array<engine::Animator*, kBonusSlots> bonusAnimator{};
    engine::GameObject* podskLeft = nullptr;   // "MOVE LEFT"
    engine::GameObject* podskRight = nullptr;  // "MOVE RIGHT"
    // Game-over panel, by cause: 0 battery, 1 shot down, 2 debris.
    engine::GameObject* panelGameOver = nullptr;
    engine::UIText* textGameOver = nullptr;
    engine::UIImage* imageGameOver = nullptr;
    std::array<std::string, kGameOverCauses> textGO{"Energy is over", "Sputnik shot down",
                                                    "Sputnik is crash"};
    std::array<std::string, kGameOverCauses> spriteGO{};
    // Sounds: UI clicks, space ambience.
    engine::AudioSource* audio = nullptr;
    std::array<std::string, 3> audioClip{};
    engine::AudioSource* audioSpace = nullptr;
    LoadingObject* zagruzka = nullptr;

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
    // Bonus coins, counted and stored at once.
    void addCoinsBonus(int c);
    // The video for the doubling was not watched to the end: the offer goes.
    void doubleAdsFail();
    bool rewardedReady() const;

protected:
    // A station's coins at the multiplier (doubled by the double multiplier): counted, the multiplier's
    // label and bar shown, the balance refreshed a moment later and stored. Returns the coins before
    // the doubling, which pick the pop-up's animation.
    int payVishka();
    // A bonus of `c` coins (doubled by the double multiplier) in pop-up slot `tipe`, below `slots`.
    void payBonus(int tipe, int c, int slots);
    void disableBonus();
    void storeCoins();
    void closePodsk();
    // The video was watched: the total is doubled, paid and stored.
    void payDouble();
    // A rewarded video of `kind` asked for: the run's one offer is used.
    void watchVideo(int kind);
    // Before the run: the multiplier, the damage bar, the pop-ups, the power-up slots and the end panels
    // hidden.
    void hideRunHud();
    // The game-over card's title and icon for `cause`.
    void showCause(int cause);
    virtual void refreshCoins();
    virtual void playClip(int clip, float volume) = 0;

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
