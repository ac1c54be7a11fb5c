/*
 * Collects quads on the CPU and streams them to OpenGL in the order they were added. init() must
 * run once with a current context, since it records the buffers and the vertex layout in a vertex
 * array; until then draw() returns 0. draw() uploads the quads in chunks and splits each chunk
 * into runs of one kind. It leaves the quads in place, so the caller clears them before filling
 * the next frame.
 */
#include "render/QuadBatch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {
const void* offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Needs the GL context still current. The names stay zero until init(), so a batch that never ran
// it makes no GL call here.
QuadBatch::~QuadBatch() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::init() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(BatchVertex)) * 4 * 1024, nullptr,
                 GL_STREAM_DRAW);
    std::vector<std::uint16_t> idx;
    idx.reserve(static_cast<std::size_t>(kMaxQuadsPerDraw) * 6);
    for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
        // The last quad starts at 16383 * 4 = 65532 and its corner 3 is 65535, the largest 16-bit
        // index; a higher kMaxQuadsPerDraw would wrap round to the first vertices.
        auto b = static_cast<std::uint16_t>(q * 4);
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<std::uint16_t>(b + k));
    }
    glGenBuffers(1, &ibo_);
    // The vertex array records this binding, so vao_ must be bound here; draw() then gets the
    // indices by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)),
                 idx.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(BatchVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, offset(offsetof(BatchVertex, texture)));
    glBindVertexArray(0);
}

int QuadBatch::draw(const std::function<void(float kind)>& use) {
    if (verts_.empty() || !vao_) return 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    int calls = 0;
    const std::size_t total = quadCount();
    // No kind is negative, so the first run calls use(). 20000 quads of one kind go as 16384 and
    // 3616: two draw calls, one use().
    float bound = -1;
    for (std::size_t first = 0; first < total; first += kMaxQuadsPerDraw) {
        const std::size_t n = std::min<std::size_t>(kMaxQuadsPerDraw, total - first);
        // Orphan the buffer so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 4 * sizeof(BatchVertex)),
                     verts_.data() + first * 4, GL_STREAM_DRAW);
        for (std::size_t a = 0; a < n;) {
            const float kind = verts_[(first + a) * 4].texture;
            std::size_t b = a + 1;
            while (b < n && verts_[(first + b) * 4].texture == kind) ++b;
            if (kind != bound) {
                use(kind);
                bound = kind;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((b - a) * 6), GL_UNSIGNED_SHORT,
                           offset(a * 6 * sizeof(std::uint16_t)));
            ++calls;
            a = b;
        }
    }
    glBindVertexArray(0);
    return calls;
}

// Scales by alpha before rounding to bytes: (1, 0.5, 0) at alpha 0.5 gives 128, 64, 0, with alpha
// 128, or 0 when additive.
void QuadBatch::colour(BatchVertex& v, glm::vec4 c, bool additive) {
    float a = std::clamp(c.w, 0.0f, 1.0f);
    v.r = byte(c.x * a);
    v.g = byte(c.y * a);
    v.b = byte(c.z * a);
    v.a = additive ? 0 : byte(a);
}

}  // namespace render
