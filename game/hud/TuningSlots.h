// The run's HUD of running power-ups: three slots, each showing one kind, closed up from the right when
// a kind ends. Shared by the solo and online run managers; they draw what this says.
#pragma once

#include <array>

namespace game::hud {

struct TuningSlots {
    static constexpr int kTunSlots = 3;
    int countTuning = 0;  // slots in use
    std::array<int, kTunSlots> tunTipe{};

    // The next free slot takes the kind: its index, or -1 when all three are in use.
    int addSlot(int tipe);

    // What closing a kind's slot changed: the slots that now show another kind, and the one emptied.
    struct Closed {
        std::array<bool, kTunSlots> moved{};
        int hidden = -1;
    };
    // The slots right of the kind's move one to the left and the last in use empties; a kind not shown
    // empties the last slot all the same, as the HUD always has done.
    Closed removeSlot(int tipe);
};

}  // namespace game::hud
