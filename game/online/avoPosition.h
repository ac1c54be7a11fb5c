// avoPosition: one row of the ranking board, a satellite in play with its player's nickname and the
// coins it had at the board's last refresh. Rows order and compare by those coins only.
#pragma once

#include <string>

namespace game {

class BallControllerOnline;

class avoPosition {
public:
    avoPosition(std::string name, BallControllerOnline* sputnik)
        : Name(std::move(name)), controller(sputnik) {}

    std::string Name;
    BallControllerOnline* controller = nullptr;
    int coins = 0;
    int index = 0;  // the board slot showing this row

    // Takes the satellite's current coins.
    void obnovit();
    // Ascending by coins; an absent row counts as smaller.
    int CompareTo(const avoPosition* other) const;
    // Same coins, whoever the players are; never equal to an absent row.
    bool Equals(const avoPosition* other) const { return other && other->coins == coins; }
    int GetHashCode() const { return coins; }
    std::string ToString() const { return Name + " " + std::to_string(coins); }
};

}  // namespace game
