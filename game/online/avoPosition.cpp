// A ranking board row.
#include "game/online/avoPosition.h"

#include "game/online/BallControllerOnline.h"

namespace game {

void avoPosition::obnovit() {
    // Without a controller the last known coins stay.
    if (controller) coins = controller->countCoins;
}

int avoPosition::CompareTo(const avoPosition* other) const {
    if (!other) return 1;
    // Compared, not subtracted, so large values cannot overflow: 3 against 5 gives -1.
    return coins < other->coins ? -1 : (coins > other->coins ? 1 : 0);
}

}  // namespace game
