/*
 * Uploads meshes to GL buffers the first time their id is asked for and afterwards returns the
 * stored copy. The cache owns the GL objects it holds and deletes them in its destructor, so a GL
 * context must be current then as well as in get(). A mesh obtained directly from upload() is not
 * stored here, and nothing in GpuMesh itself frees its buffers.
 */
#include "render/MeshCache.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "render/ModelMeshes.h"

namespace render {

namespace {

// With a buffer bound, GL takes the attribute pointer as a byte offset into it.
const void* offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void destroy(GpuMesh& m) {
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [id, m] : meshes_) destroy(*m);
}

std::unique_ptr<GpuMesh> MeshCache::upload(const MeshData& data) {
    auto m = std::make_unique<GpuMesh>();
    m->indexCount = static_cast<int>(data.indices.size());
    m->boundsMin = data.boundsMin;
    m->boundsMax = data.boundsMax;
    glGenVertexArrays(1, &m->vao);
    glBindVertexArray(m->vao);
    glGenBuffers(1, &m->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m->ibo);
    // The vertex array records this binding, so it must be made while the array is bound and not
    // be undone before glBindVertexArray(0).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalised: byte 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    // Two bytes from glow onwards, which takes in shine as well; the two fields must stay next to
    // each other.
    glVertexAttribPointer(4, 2, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, glow)));
    glBindVertexArray(0);
    return m;
}

const GpuMesh* MeshCache::get(const std::string& id, bool* firstUnknown) {
    if (firstUnknown) *firstUnknown = false;
    auto it = meshes_.find(id);
    if (it != meshes_.end()) return it->second.get();
    if (!ModelMeshes::has(id)) {
        // insert reports true only for a new id, so repeated requests for the same one do not
        // raise the flag again.
        if (unknown_.insert(id).second && firstUnknown) *firstUnknown = true;
        return nullptr;
    }
    auto m = upload(ModelMeshes::build(id));
    // The mesh lives on the heap, so this pointer stays valid when the map grows.
    const GpuMesh* raw = m.get();
    meshes_.emplace(id, std::move(m));
    return raw;
}

}  // namespace render
