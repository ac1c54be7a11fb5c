// RankStrip: the ranking board as the player reads it at a glance. Under a title, the board's track keeps
// its avatars sliding by coins, and beside each other below it stand the rank rows: place, the avatar's
// colour, the nickname and the coins, richest first, the player's own row in gold and its avatar ringed.
// Rows have places of their own, so two names never print over each other, even at equal coins.
// Presentation only: the board (topScript) keeps the rows and their order.
#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "game/core/TextTable.h"
#include "game/online/RoomRanking.h"
#include "game/online/topScript.h"

namespace game {

class GameOnlineManager;
class TextBinder;

class RankStrip : public engine::Component {
public:
    // A room holds five pilots.
    static constexpr int kRows = 5;
    // The avatars' size on the track, and the player's own, larger so it shows round another.
    static constexpr float kAvatar = 26;
    static constexpr float kOwnAvatar = 34;

    using Row = RankRow;

    const topScript* board = nullptr;
    const GameOnlineManager* manager = nullptr;
    const TextBinder* lang = nullptr;
    engine::UIText* title = nullptr;
    TextTable::Pair titleText;
    std::array<Row, kRows> rows{};
    // A ring on each avatar, shown on the player's own.
    std::array<engine::GameObject*, topScript::kSlots> ownRing{};
    // The nickname's room in ems of its font.
    float nameEms = 8.0f;

    // The board's rows as ranked now (coins of its last refresh).
    std::vector<RankEntry> entries() const;

    void update() override;
};

}  // namespace game
