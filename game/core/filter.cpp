// A stand-in with two words until the word lists are in the game.
#include "game/core/filter.h"

namespace game {

bool filter::getRecenz(const std::string& t) {
    for (const char* word : {"damn", "лох"})
        if (t.find(word) != std::string::npos) return false;
    return true;
}

}  // namespace game
