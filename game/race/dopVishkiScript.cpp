// Handing a route's stations to the towers.
#include "game/race/dopVishkiScript.h"

#include "game/race/raceVishkaScript.h"

namespace game {

void dopVishkiScript::setPos(std::size_t i, int station) {
    massV[i]->pos = station;
}

}  // namespace game
