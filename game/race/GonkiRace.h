// The race run as its satellite and ghosts see it: the flags they read before acting, the race clock,
// and the calls they make. The race manager is one; tests stand in with their own.
#pragma once

namespace game {

class GonkiRace {
public:
    virtual ~GonkiRace() = default;

    bool isStartGame = false;
    bool isEndGame = false;
    bool cursorFocus = false;  // a finger on a UI control: the turn command is kept
    // Countdown seconds, then the race clock in seconds once the race has started. Summed step by step
    // for minutes: a float would drift by more than a step's share of the 0.1 s samples.
    double timer = 0;

    // The satellite's battery ran empty; it is out of play.
    virtual void StopBatttary() {}
    // The satellite was wrecked.
    virtual void StopDamageVzriv() {}
    // A recharge tower was collected.
    virtual void addCoinsVishka() {}
    // One of the race's sounds (3: a tower collected or a city passed).
    virtual void playAudio(int /*n*/) {}
};

}  // namespace game
