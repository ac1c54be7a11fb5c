// RoomRanking: the room's pilots ranked by coins as the strip and the results show them: richest first,
// equal coins sharing a place (two leaders are both first), and a nickname cut to the room a label has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/EngineFwd.h"

namespace game {

struct RankEntry {
    std::uint64_t id = 0;  // the satellite's object on this client
    std::string name;
    int coins = 0;
    int slot = 0;      // the board's avatar slot, for its colour
    bool own = false;  // the player's own satellite
    bool out = false;  // left play before the end (shot down, or gone from the room)
    int place = 0;     // 1 for the richest; equal coins, equal places
};

// One pilot's row where the room is ranked (the strip, the results): place, colour, name and coins.
struct RankRow {
    engine::GameObject* root = nullptr;
    engine::UIImage* face = nullptr;
    engine::UIImage* dot = nullptr;
    engine::UIText* place = nullptr;
    engine::UIText* name = nullptr;
    engine::UIText* coins = nullptr;
};

namespace roomranking {

// Sorts richest first (at equal coins the player's own, then pilots still in play, then by name, so the
// order never flickers) and numbers the places.
void rank(std::vector<RankEntry>& entries);

// The text cut at a letter boundary with "…" so it takes at most `ems` widths of the font's size (an
// estimate by letter class, a little generous).
std::string fit(const std::string& text, float ems);

}  // namespace roomranking
}  // namespace game
