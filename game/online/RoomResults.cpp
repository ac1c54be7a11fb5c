/*
 * While the run lasts, each update folds the board's rows into a list of pilots that also keeps
 * those who have left. Between the end of the run and the opening of the panel the list stands
 * still. The first update with the panel up ranks it and writes the panel once; later updates
 * rewrite only the balance. The manager supplies the run state and the coins, the board the rows
 * and the satellite colours.
 */
#include "game/online/RoomResults.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/TextBinder.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/topScript.h"

namespace game {

namespace {

constexpr engine::Vec4 kFace{0.05f, 0.07f, 0.15f, 0.92f};
constexpr engine::Vec4 kOwnFace{0.5f, 0.36f, 0.07f, 0.95f};
constexpr engine::Vec4 kGold{1.0f, 0.8f, 0.25f, 1.0f};
constexpr engine::Vec4 kName{0.96f, 0.97f, 1.0f, 1.0f};
constexpr engine::Vec4 kOut{0.6f, 0.64f, 0.74f, 1.0f};

}  // namespace

// Everyone but the player is marked out first, and a row on the board clears the mark again.
// Whoever has no row is left out, with the coins of their last pass.
void RoomResults::track() {
    if (!board || !manager) return;
    const BallControllerOnline* own = manager->ballController;
    for (RankEntry& e : seen_) e.out = !e.own;
    for (const avoPosition& r : board->listSp) {
        if (!r.controller) continue;
        const std::uint64_t id = r.controller->getId();
        auto it = std::find_if(seen_.begin(), seen_.end(), [id](const RankEntry& e) { return e.id == id; });
        // A pilot back in the room with a new satellite (a bot called to a seat again) is one pilot.
        if (it == seen_.end())
            it = std::find_if(seen_.begin(), seen_.end(),
                              [&r](const RankEntry& e) { return e.out && e.name == r.Name; });
        if (it == seen_.end()) {
            seen_.push_back({});
            it = seen_.end() - 1;
            // An entry matched by name keeps its first id, so later passes match it by name again,
            // which works because it was marked out at the start of the pass.
            it->id = id;
        }
        it->name = r.Name;
        it->coins = r.controller->countCoins;
        it->slot = r.index;
        it->own = r.controller == own;
        it->out = false;
    }
}

void RoomResults::fill() {
    filled_ = true;
    shownAt_ = engine().time().realtimeSinceStartup;
    // The player's own figure is the run's, whatever the board last saw of it.
    auto own = std::find_if(seen_.begin(), seen_.end(), [](const RankEntry& e) { return e.own; });
    if (own == seen_.end()) {
        // Never on the board (its satellite never spawned): listed as "you".
        RankEntry e;
        e.own = true;
        seen_.push_back(e);
        own = seen_.end() - 1;
    }
    own->coins = manager->coinsP;
    own->out = false;
    // The ranking may reorder the list, so the place is read by the own flag afterwards and not
    // through `own`.
    roomranking::rank(seen_);
    for (const RankEntry& e : seen_)
        if (e.own) place_ = e.place;

    const auto say = [this](const TextTable::Pair& p) { return lang ? lang->get(p) : p[0]; };
    setText(placeText, say(texts.place) + " " + std::to_string(place_) + " " + say(texts.of) + " " +
                           std::to_string(seen_.size()));
    setText(pilotsTitle, say(texts.pilots));
    setText(balanceTitle, say(texts.balance));

    // The first rows, the player's always among them.
    std::vector<const RankEntry*> shown;
    for (const RankEntry& e : seen_)
        if (shown.size() < rows.size()) shown.push_back(&e);
    // A player ranked below the last row takes that row: ranked 7th with five rows, the panel
    // lists 1, 2, 3, 4 and 7. The list holds at least the player's entry by now, so back() is
    // valid.
    if (std::none_of(shown.begin(), shown.end(), [](const RankEntry* e) { return e->own; }))
        for (const RankEntry& e : seen_)
            if (e.own) shown.back() = &e;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        engine::show(row.root, i < shown.size());
        if (i >= shown.size()) continue;
        const RankEntry& e = *shown[i];
        setText(row.place, std::to_string(e.place));
        const std::string name = e.own && e.name.empty() ? say(texts.you) : e.name;
        setText(row.name, roomranking::fit(e.out ? name + " (" + say(texts.out) + ")" : name, nameEms));
        setText(row.coins, std::to_string(e.coins));
        if (row.face) row.face->color = e.own ? kOwnFace : kFace;
        if (row.name) row.name->color = e.own ? kGold : (e.out ? kOut : kName);
        // A negative slot becomes a huge unsigned number and fails the size test, so the dot keeps
        // its colour.
        const auto slot = static_cast<std::size_t>(e.slot);
        if (board && row.dot && slot < board->avotars.size() && board->avotars[slot])
            if (const auto* look = board->avotars[slot]->getComponent<engine::UIImage>())
                row.dot->color = look->color;
    }
}

void RoomResults::update() {
    if (!manager) return;
    if (!manager->isEndGame) {
        track();
        return;
    }
    if (manager->tipePanel != GameOnlineManager::kPanelResults) return;
    if (!filled_) fill();
    // The balance the run started from, then the balance now: the front end flies the difference in.
    const int now = manager->coins;
    // With 120 coins now and a total of 20, the panel shows 100 for the first 0.6 s and 120 from
    // then on. A total above the coins gives 0.
    const int before = std::max(0, now - manager->total);
    const bool counted = engine().time().realtimeSinceStartup - shownAt_ >= kCountDelay;
    setText(balance, std::to_string(counted ? now : before));
}

}  // namespace game
