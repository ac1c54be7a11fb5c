// The ranking board: slots, rows and the once-a-second refresh.
#include "game/online/topScript.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/online/BallControllerOnline.h"

namespace game {

// Keeps the board's rows and avatar slots in step as satellites join, leave and earn coins. A
// slot's number ties it together: ids says who holds the slot, a row's index points to it, and the
// avatar and label arrays are indexed by it. Adding and removing take effect at once, while
// fixedUpdate counts down to refresh, which sorts the rows and moves the avatars.
void topScript::addSputnik(BallControllerOnline& sputnik, const std::string& name) {
    engine().log().info("Add sputnik");
    avoPosition row(name, &sputnik);
    // The first free slot; with all eight taken the row shares slot 0 and the ids stay as they are.
    int slot = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (ids[static_cast<std::size_t>(i)] == kFree) {
            slot = i;
            ids[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(sputnik.getId());
            break;
        }
    }
    index = slot;
    row.index = slot;
    listSp.push_back(row);
    const auto s = static_cast<std::size_t>(slot);
    if (textAvo[s]) textAvo[s]->text = name;
    placeAvatar(slot, engine::Vec3(-kTrackEnd, 0, 0));
    engine::show(avotars[s], true);
}

void topScript::removeSputnik(std::uint64_t idSp) {
    const auto id = static_cast<std::int64_t>(idSp);
    // ids holds signed values so that kFree, -1, can mark an empty slot; an id not on the board
    // changes nothing.
    const auto at = std::find(ids.begin(), ids.end(), id);
    if (at == ids.end()) return;
    const int slot = static_cast<int>(at - ids.begin());
    engine::show(avotars[static_cast<std::size_t>(slot)], false);
    *at = kFree;
    // Looked up by slot, since each sort in refresh can change the row's place in listSp.
    const auto row =
        std::find_if(listSp.begin(), listSp.end(), [slot](const avoPosition& r) { return r.index == slot; });
    if (row != listSp.end()) listSp.erase(row);
}

void topScript::fixedUpdate() {
    timer -= engine().time().deltaTime;
    if (timer > 0) return;
    refresh();
}

void topScript::refresh() {
    if (listSp.size() >= 2) {
        for (avoPosition& r : listSp) r.obnovit();
        std::sort(listSp.begin(), listSp.end(),
                  [](const avoPosition& a, const avoPosition& b) { return a.CompareTo(&b) < 0; });
        // The ascending sort is turned round, so front is the richest row and back the poorest, as
        // the next two lines expect.
        std::reverse(listSp.begin(), listSp.end());
        const int maxCoins = listSp.front().coins;
        const int minCoins = listSp.back().coins;
        // Equal coins would give a division by zero, so the spread is then taken as 1. Coins 30,
        // 20 and 10 give a spread of 20 and p = 25, hence x = -250, 0 and 250.
        const int razn = maxCoins != minCoins ? maxCoins - minCoins : 1;
        const float p = kTrackLength / static_cast<float>(razn);
        for (std::size_t j = 0; j < listSp.size(); ++j) {
            const avoPosition& r = listSp[j];
            placeAvatar(r.index, engine::Vec3(kTrackEnd - p * static_cast<float>(r.coins - minCoins), 0, 0));
            placeLabel(r.index, j % 2 == 0 ? kLabelBelow : kLabelAbove);
        }
    } else if (listSp.size() == 1) {
        placeAvatar(listSp.front().index, engine::Vec3(-kTrackEnd, 0, 0));
        placeLabel(listSp.front().index, kLabelBelow);
    }
    // Restarted even with no rows, or fixedUpdate would refresh on every step.
    timer = kRefresh;
}

void topScript::placeAvatar(int slot, engine::Vec3 p) {
    const auto s = static_cast<std::size_t>(slot);
    // Kept in track coordinates even when the slot has no object; dumpState reads x from here.
    avoPos[s] = p;
    // UI offsets grow downward; the track's y grows upward.
    if (avotars[s])
        if (auto* r = avotars[s]->getComponent<engine::UIRect>())
            r->anchoredPosition = engine::Vec2(p.x, -p.y);
}

void topScript::placeLabel(int slot, engine::Vec3 p) {
    const auto s = static_cast<std::size_t>(slot);
    textPos[s] = p;
    if (textAvo[s])
        if (auto* r = textAvo[s]->gameObject().getComponent<engine::UIRect>())
            r->anchoredPosition = engine::Vec2(p.x, -p.y);
}

void topScript::dumpState(engine::StateDump& out) const {
    out.add("rows", static_cast<int>(listSp.size()));
    out.add("timer", timer);
    for (std::size_t i = 0; i < listSp.size(); ++i)
        out.add("row" + std::to_string(i),
                listSp[i].ToString() + " @" +
                    std::to_string(avoPos[static_cast<std::size_t>(listSp[i].index)].x));
}

}  // namespace game
