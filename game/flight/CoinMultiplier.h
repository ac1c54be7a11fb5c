// The coin multiplier of a run, shared by the solo run, the race and the online run: a station pays 1,
// 3 or 5 coins by how quickly it follows the last one. Three stations in a row, each within 15 s of
// the last, reach ×5; ×5 holds while stations come within 10 s; then it falls back to ×3 and ×1.
#pragma once

#include <string>

namespace game::flight {

struct CoinMultiplier {
    int mnojitCoins = 1;            // 1, 3 or 5
    int countMnojCoins = 0;         // stations taken at the current multiplier
    float timerMnojitCoins = 0.0f;  // seconds left to take the next one
    bool doubleMnoj = false;        // the double-coins power-up runs (the race has none)

    // A station taken: returns the multiplier it pays at, then steps the multiplier up and restarts its
    // timer.
    int takeVishka();
    // Time passes in the run step.
    void tickMnoj(float dt) { timerMnojitCoins -= dt; }
    // The time bar's share: 10 s at ×5, 15 s otherwise.
    float mnojFill() const { return timerMnojitCoins / (mnojitCoins == 5 ? 10.0f : 15.0f); }

    enum class Drop { None, ToThree, ToOne };
    // Once the timer has run out: ×5 falls to ×3 with 15 s, ×3 to ×1; ×1 holds its timer at 0.
    Drop expireMnoj();

    // The label of the multiplier the next station pays, doubled under the double multiplier
    // ("×6" for 3 × 2, "×X" for 5 × 2).
    static std::string mnojLabel(int mnojitCoins, bool doubleMnoj);
    std::string mnojLabel() const { return mnojLabel(mnojitCoins, doubleMnoj); }
    // The double-coins power-up starts or ends; true when the label on show changes with it (at ×3 and
    // ×5: at ×1 the label is hidden).
    bool setDoubleMnoj(bool on) {
        doubleMnoj = on;
        return mnojitCoins == 5 || mnojitCoins == 3;
    }
};

}  // namespace game::flight
