// The game's models built in code, one per mesh id of game/scenes/Assets.h.
#pragma once

#include <string>
#include <vector>

#include "render/MeshBuilder.h"

namespace render {

class ModelMeshes {
public:
    // Every mesh id the renderer knows.
    static const std::vector<std::string>& ids();
    static bool has(const std::string& id);
    // The mesh for an id; an unknown id gives an empty mesh.
    static MeshData build(const std::string& id);
    // True for meshes that are flat sheets (quad, ring): drawn from both sides, not solids.
    static bool isFlat(const std::string& id);
};

}  // namespace render
