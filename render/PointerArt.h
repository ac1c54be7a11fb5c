// The flight's marks among the procedural sprites: the edge pointers (the plain arrow, the goal pin and
// the threat chevrons), the hit marker, and the damage gauge's marks (the cracked plate, the heart).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace render {

class SpritePainter;

// Adds the marks' painters to a sprite table, by sprite id.
void addPointerArt(std::map<std::string, std::function<void(SpritePainter&)>>& table);

}  // namespace render
