/*
 * Redraws the ranking rows from the board on every frame. The entries are copied out of the board
 * and sorted by coins, so the board's own list keeps its order. Each update first clears every
 * ring and restores the avatar sizes, then fills the rows in rank order and marks the player's own
 * avatar through the slot its entry carries.
 */
#include "game/online/RankStrip.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "game/core/TextBinder.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"

namespace game {

namespace {

constexpr engine::Vec4 kFace{0.05f, 0.07f, 0.15f, 0.72f};
constexpr engine::Vec4 kOwnFace{0.55f, 0.4f, 0.08f, 0.85f};
constexpr engine::Vec4 kGold{1.0f, 0.8f, 0.25f, 1.0f};
constexpr engine::Vec4 kName{0.96f, 0.97f, 1.0f, 1.0f};

}  // namespace

std::vector<RankEntry> RankStrip::entries() const {
    std::vector<RankEntry> out;
    if (!board) return out;
    const BallControllerOnline* own = manager ? manager->ballController : nullptr;
    for (const avoPosition& r : board->listSp) {
        RankEntry e;
        e.id = r.controller ? r.controller->getId() : 0;
        e.name = r.Name;
        e.coins = r.coins;
        e.slot = r.index;
        // The null test on own matters: without it, a row whose controller is null would equal a
        // missing own satellite and be painted gold.
        e.own = own && r.controller == own;
        out.push_back(e);
    }
    roomranking::rank(out);
    return out;
}

void RankStrip::update() {
    if (title && lang) title->text = lang->get(titleText);
    const std::vector<RankEntry> ranked = entries();
    // Resetting must come before the rows are filled, or an avatar marked on an earlier frame
    // would stay ringed and enlarged.
    for (std::size_t k = 0; k < ownRing.size(); ++k) {
        engine::show(ownRing[k], false);
        if (engine::GameObject* avatar = board ? board->avotars[k] : nullptr)
            if (auto* r = avatar->getComponent<engine::UIRect>()) r->sizeDelta = engine::Vec2(kAvatar);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        const bool used = i < ranked.size();
        engine::show(row.root, used);
        if (!used) continue;
        const RankEntry& e = ranked[i];
        setText(row.place, std::to_string(e.place));
        setText(row.name, roomranking::fit(e.name, nameEms));
        setText(row.coins, std::to_string(e.coins));
        if (row.face) row.face->color = e.own ? kOwnFace : kFace;
        if (row.name) row.name->color = e.own ? kGold : kName;
        const auto slot = static_cast<std::size_t>(e.slot);
        // A negative slot wraps to a huge size_t, so this one test rejects both ends. The board is
        // not null here, since a used row needs an entry from it.
        if (slot < topScript::kSlots) {
            const engine::GameObject* avatar = board->avotars[slot];
            const auto* look = avatar ? avatar->getComponent<engine::UIImage>() : nullptr;
            if (row.dot && look) row.dot->color = look->color;
            if (e.own && avatar) {
                engine::show(ownRing[slot], true);
                if (auto* r = avatar->getComponent<engine::UIRect>()) r->sizeDelta = engine::Vec2(kOwnAvatar);
            }
        }
    }
}

}  // namespace game
