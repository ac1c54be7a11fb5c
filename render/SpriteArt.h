// The procedural sprites of game/scenes/Assets.h: icons, badges, panels, pointers and the particle
// pictures, painted at start-up.
#pragma once

#include <string>
#include <vector>

#include "render/Image.h"

namespace render {

struct SpriteArtwork {
    std::string id;
    Image image;     // premultiplied RGBA
    int border = 0;  // corner size in pixels for nine-slice drawing (0: stretched whole)
};

class SpriteArt {
public:
    // Every sprite, in a fixed order.
    static std::vector<SpriteArtwork> buildAll();
    static SpriteArtwork build(const std::string& id);
    static const std::vector<std::string>& ids();
};

}  // namespace render
