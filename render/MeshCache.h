// The models on the GPU, built from ModelMeshes on first use and kept by mesh id.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace render {

struct MeshData;

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    glm::vec3 boundsMin{0}, boundsMax{0};
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh for an id, or null for an id no builder knows (reported once through `unknown`).
    const GpuMesh* get(const std::string& id, bool* firstUnknown = nullptr);
    static std::unique_ptr<GpuMesh> upload(const MeshData& data);

private:
    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_set<std::string> unknown_;
};

}  // namespace render
