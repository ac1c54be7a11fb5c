// RoomResults: the room's side of the results panel. While the run is under way it keeps every pilot
// the board has shown, with the coins last seen (a pilot shot down or gone stays, marked out); when the
// results come up it ranks them and shows the player's place in the room and each pilot with their
// coins, and lets the balance count up: first the balance the run started from, then, after a
// moment, what it stands at now, so the coins won are seen flying into it (and a doubling again).
// Presentation only: the run manager pays and stores the coins.
#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "game/core/TextTable.h"
#include "game/online/RoomRanking.h"

namespace game {

class GameOnlineManager;
class TextBinder;
class topScript;

class RoomResults : public engine::Component {
public:
    static constexpr int kRows = 5;
    // Real seconds between the panel opening and the coins flying into the balance.
    static constexpr double kCountDelay = 0.6;

    using Row = RankRow;
    struct Texts {
        TextTable::Pair place, of, pilots, balance, out, you;
    };

    const GameOnlineManager* manager = nullptr;
    const topScript* board = nullptr;
    const TextBinder* lang = nullptr;
    Texts texts;
    engine::UIText* placeText = nullptr;  // "PLACE 2 OF 4"
    engine::UIText* pilotsTitle = nullptr;
    engine::UIText* balanceTitle = nullptr;
    engine::UIText* balance = nullptr;
    std::array<Row, kRows> rows{};
    float nameEms = 8.0f;

    // The pilots as the panel lists them (ranked once it is shown).
    const std::vector<RankEntry>& standings() const { return seen_; }
    // The player's place, 0 before the panel is shown.
    int place() const { return place_; }

    void update() override;

private:
    void track();
    void fill();

    std::vector<RankEntry> seen_;
    bool filled_ = false;
    double shownAt_ = 0;
    int place_ = 0;
};

}  // namespace game
