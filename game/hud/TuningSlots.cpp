/*
 * Keeps the kinds of the running power-ups packed from slot 0, with countTuning as the number in
 * use. addSlot appends at that index; removeSlot shifts the later kinds left and reports which
 * slots to redraw and which to hide. Entries at or past countTuning are stale and must not be
 * read.
 */
#include "game/hud/TuningSlots.h"

namespace game::hud {

int TuningSlots::addSlot(int tipe) {
    if (countTuning < 0 || countTuning >= kTunSlots) return -1;
    const int slot = countTuning;
    tunTipe[static_cast<std::size_t>(slot)] = tipe;
    ++countTuning;
    return slot;
}

TuningSlots::Closed TuningSlots::removeSlot(int tipe) {
    Closed c;
    switch (countTuning) {
        // With kinds {4, 7, 2}, closing 7 leaves {4, 2, 2}: moved[1] is set, hidden is 2 and the
        // count drops to 2.
        case 3:
            if (tipe == tunTipe[0]) {
                tunTipe[0] = tunTipe[1];
                tunTipe[1] = tunTipe[2];
                c.moved[0] = c.moved[1] = true;
            } else if (tipe == tunTipe[1]) {
                tunTipe[1] = tunTipe[2];
                c.moved[1] = true;
            }
            c.hidden = 2;
            countTuning = 2;
            break;
        case 2:
            if (tipe == tunTipe[0]) {
                tunTipe[0] = tunTipe[1];
                c.moved[0] = true;
            }
            c.hidden = 1;
            countTuning = 1;
            break;
        case 1:
            c.hidden = 0;
            countTuning = 0;
            break;
        default:
            break;
    }
    return c;
}

}  // namespace game::hud
