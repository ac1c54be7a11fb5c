// The route's progress through its cities, and which markers, labels and flags it shows.
#include "game/race/dopRaceScript.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/race/GonkiRace.h"

namespace game {

namespace {

// An index outside the list, negative ones included, gives null, so next() can ask for any
// position without checking list lengths.
template <class T>
T* at(const std::vector<T*>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

void dopRaceScript::awake() {
    const RouteTable& table = RouteTable::instance();
    for (int r = 0; r < RouteTable::kRoutes; ++r) {
        auto& names = nazvTrassa[static_cast<std::size_t>(r)];
        names.clear();
        for (const RouteCity& c : table.cities(r)) names.push_back(c.name);
    }
}

// Copies the row that awake() filled, so awake() has to run first. A route number outside the
// table leaves nazvGor as it was.
void dopRaceScript::start() {
    if (tipeTrassa >= 0 && tipeTrassa < RouteTable::kRoutes)
        nazvGor = nazvTrassa[static_cast<std::size_t>(tipeTrassa)];
}

void dopRaceScript::next() {
    show(at(sityObject, pos), false);
    const int n = cityCount();
    // Once pos equals the city count, a further call ends here and pos never runs past it.
    if (pos >= n) return;
    ++pos;
    GonkiRace* hooks = RunHost::of<GonkiRace>(engine());
    if (pos == n) {
        if (hooks) {
            show(hooks->MapIcon, false);
            show(hooks->MapText, false);
        }
        return;
    }
    show(at(nazv, pos), true);
    // A template without names (a route number outside the table) keeps the map text as it was.
    if (hooks && hooks->TextMap && pos < static_cast<int>(nazvGor.size()))
        hooks->TextMap->text = shownName(pos);
    // The new target's marker is already visible from the step before, so only the one after it is
    // switched on. With 5 cities, passing city 2 makes pos 3 and shows marker 4; passing city 3
    // makes pos 4 and shows the finish flag.
    if (pos + 1 < n)
        show(at(sityObject, pos + 1), true);
    else
        show(stopFlag, true);
}

const std::string& dopRaceScript::shownName(int i) const {
    // Gives the out-of-range case a string that outlives the call, since the result is a
    // reference.
    static const std::string none;
    const auto& list = nazvShown.empty() ? nazvGor : nazvShown;
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : none;
}

void dopRaceScript::dumpState(engine::StateDump& out) const {
    out.add("tipeTrassa", tipeTrassa);
    out.add("pos", pos);
    out.add("cities", cityCount());
}

}  // namespace game
