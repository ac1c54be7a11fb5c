// Following the pilots along the route.
#include "game/race/RaceProgress.h"

#include <algorithm>

namespace game {

// A negative ghost count becomes zero. Each ghost begins at the start point, so ghostMeasure gives
// 0 until followGhost first moves it.
RaceProgress::RaceProgress(std::vector<engine::Vec3> cities, engine::Vec3 start, int ghosts)
    : cities_(std::move(cities)), start_(start), ghosts_(static_cast<std::size_t>(std::max(0, ghosts))) {
    for (Ghost& g : ghosts_) g.at = start;
}

void RaceProgress::followGhost(int k, engine::Vec3 position) {
    if (k < 0 || k >= static_cast<int>(ghosts_.size())) return;
    Ghost& g = ghosts_[static_cast<std::size_t>(k)];
    g.at = position;
    // At most one city a frame: the next one must be reached before the one after it counts.
    if (g.passed < static_cast<int>(cities_.size()) &&
        glm::length(position - cities_[static_cast<std::size_t>(g.passed)]) < kReach)
        ++g.passed;
}

int RaceProgress::ghostPassed(int k) const {
    return k >= 0 && k < static_cast<int>(ghosts_.size()) ? ghosts_[static_cast<std::size_t>(k)].passed : 0;
}

// The count is set to the full route as well, so followGhost finds no next city and can only move
// the position afterwards.
void RaceProgress::finishGhost(int k) {
    if (k < 0 || k >= static_cast<int>(ghosts_.size())) return;
    ghosts_[static_cast<std::size_t>(k)].passed = static_cast<int>(cities_.size());
    ghosts_[static_cast<std::size_t>(k)].finished = true;
}

// The result is the cities passed plus the share of the next leg, so whole cities outweigh any
// distance flown. With 3 passed, a leg of 10 and 4 left, it gives 3 + (1 - 0.4) = 3.6.
double RaceProgress::measure(int passed, engine::Vec3 position) const {
    const int n = static_cast<int>(cities_.size());
    passed = std::clamp(passed, 0, n);
    if (passed >= n) return n;
    const engine::Vec3 from = passed == 0 ? start_ : cities_[static_cast<std::size_t>(passed - 1)];
    const engine::Vec3 to = cities_[static_cast<std::size_t>(passed)];
    const float leg = glm::length(to - from);
    const float left = glm::length(to - position);
    // The cap of 0.99 keeps a pilot near an uncounted city below one who has passed it. A pilot
    // farther away than the whole leg gets 0, and a leg of no length avoids the division.
    const double share = leg > 1e-4f ? std::clamp(1.0 - static_cast<double>(left / leg), 0.0, 0.99) : 0.0;
    return passed + share;
}

double RaceProgress::ghostMeasure(int k) const {
    if (k < 0 || k >= static_cast<int>(ghosts_.size())) return 0;
    const Ghost& g = ghosts_[static_cast<std::size_t>(k)];
    // Past the finish: ahead of anyone still on the route.
    return g.finished ? static_cast<double>(cities_.size()) + 1.0 : measure(g.passed, g.at);
}

// Equal measures share a place, since only a larger one counts as ahead: 3.6 against 4.2, 3.6 and
// 1.0 is second.
int RaceProgress::place(double player, const std::vector<double>& others) {
    int ahead = 0;
    for (double o : others) ahead += o > player ? 1 : 0;
    return 1 + ahead;
}

}  // namespace game
