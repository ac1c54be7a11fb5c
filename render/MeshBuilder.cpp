/*
 * Turns simple shapes into one indexed triangle list. The shape methods work in local coordinates
 * and end up in vertex(), which applies the current transform and bakes in the current material,
 * and in tri(), which drops degenerate triangles and settles the winding. So setMaterial and push
 * must come before the shapes they are meant for. Some shapes are made from others: cylinder and
 * torus are lathe profiles, and rod is a cylinder under a temporary transform. build() hands over
 * the gathered data with its bounds.
 */
#include "render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "assets/Assets.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Maps 0..1 to 0..255 with rounding, so 0.5 gives 127.5 and then 128; values outside the range are
// clamped, since a plain cast would wrap or be undefined.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A small deterministic hash for the rock bumps.
float hashUnit(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Keeps 24 bits, which a float holds exactly; the result runs from 0 to 1, both included.
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

void MeshData::computeBounds() {
    if (vertices.empty()) {
        // An empty mesh gets a zero box at the origin instead of reading vertices[0].
        boundsMin = boundsMax = glm::vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

MeshBuilder::MeshBuilder() = default;

void MeshBuilder::push(const glm::mat4& m) {
    stack_.push_back(current_);
    // The new matrix goes on the right, so it acts on points first and the outer ones after it, as
    // with nested parts.
    current_ = current_ * m;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. It needs
    // an invertible matrix, so a scale of 0 on an axis must not be pushed.
    normalMat_ = glm::transpose(glm::inverse(glm::mat3(current_)));
    // A negative determinant means the transform mirrors, which turns triangles inside out; tri()
    // uses this flag to turn them back.
    mirrored_ = glm::determinant(glm::mat3(current_)) < 0;
}

void MeshBuilder::pop() {
    if (stack_.empty()) return;
    current_ = stack_.back();
    stack_.pop_back();
    // The derived values are worked out again rather than stacked, so they must change together
    // with current_ here and in push().
    normalMat_ = glm::transpose(glm::inverse(glm::mat3(current_)));
    mirrored_ = glm::determinant(glm::mat3(current_)) < 0;
}

// Stores a point already transformed and returns its index. The material is copied into the
// vertex, so a later setMaterial leaves it alone.
std::uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    Vertex v{};
    v.position = glm::vec3(current_ * glm::vec4(p, 1));
    glm::vec3 wn = normalMat_ * n;
    float len = glm::length(wn);
    // A zero normal cannot be normalised; up is used instead of producing NaN.
    v.normal = len > 0 ? wn / len : glm::vec3(0, 1, 0);
    v.uv = uv;
    v.color[0] = toByte(material_.color.x);
    v.color[1] = toByte(material_.color.y);
    v.color[2] = toByte(material_.color.z);
    v.color[3] = toByte(material_.tint);
    v.glow = toByte(material_.glow);
    v.shine = toByte(material_.shine);
    data_.vertices.push_back(v);
    return static_cast<std::uint32_t>(data_.vertices.size() - 1);
}

void MeshBuilder::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3& pa = data_.vertices[a].position;
    const glm::vec3& pb = data_.vertices[b].position;
    const glm::vec3& pc = data_.vertices[c].position;
    // The cross product's length is twice the area, measured after the transform, so very small
    // scales can also make triangles vanish here. Their vertices stay in the list, unused.
    if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-9f) return;  // degenerate (poles, tips)
    data_.indices.push_back(a);
    if (mirrored_) {
        data_.indices.push_back(c);
        data_.indices.push_back(b);
    } else {
        data_.indices.push_back(b);
        data_.indices.push_back(c);
    }
}

// Takes corners in order round the face, in either direction, and compares the winding with n. For
// the −z side of a box, p0, p1, p2 turn towards +z, so the dot product is negative and the second
// branch reverses both triangles. The test is in local space; mirroring is left to tri().
void MeshBuilder::quadFace(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 n) {
    std::uint32_t a = vertex(p0, n, {0, 0}), b = vertex(p1, n, {1, 0}), c = vertex(p2, n, {1, 1}),
                  d = vertex(p3, n, {0, 1});
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), n) > 0) {
        tri(a, b, c);
        tri(a, c, d);
    } else {
        tri(a, c, b);
        tri(a, d, c);
    }
}

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // Swapping two corners reverses the winding, and the normal is negated to match. The three
    // vertices are not shared with neighbours, which gives flat facets.
    if (glm::dot(n, outward) < 0) {
        std::swap(b, c);
        n = -n;
    }
    float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    std::uint32_t ia = vertex(a, n, {0, 0}), ib = vertex(b, n, {1, 0}), ic = vertex(c, n, {0, 1});
    tri(ia, ib, ic);
}

void MeshBuilder::box(glm::vec3 size, glm::vec3 c) {
    glm::vec3 h = size * 0.5f;
    // Corners 0 to 3 lie on the −z side and 4 to 7 on the +z side in the same order. Each face
    // adds its own four vertices, so the edges stay sharp.
    const std::array<glm::vec3, 8> p = {c + glm::vec3(-h.x, -h.y, -h.z), c + glm::vec3(h.x, -h.y, -h.z),
                                        c + glm::vec3(h.x, h.y, -h.z),   c + glm::vec3(-h.x, h.y, -h.z),
                                        c + glm::vec3(-h.x, -h.y, h.z),  c + glm::vec3(h.x, -h.y, h.z),
                                        c + glm::vec3(h.x, h.y, h.z),    c + glm::vec3(-h.x, h.y, h.z)};
    quadFace(p[0], p[1], p[2], p[3], {0, 0, -1});
    quadFace(p[5], p[4], p[7], p[6], {0, 0, 1});
    quadFace(p[4], p[0], p[3], p[7], {-1, 0, 0});
    quadFace(p[1], p[5], p[6], p[2], {1, 0, 0});
    quadFace(p[3], p[2], p[6], p[7], {0, 1, 0});
    quadFace(p[4], p[5], p[1], p[0], {0, -1, 0});
}

void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments, bool closedLoop,
                        float smoothDeg) {
    const std::size_t n = profile.size();
    if (n < 2 || segments < 3) return;
    // Four points make three segments when open and four when closed, the last one joining point 3
    // to point 0.
    const std::size_t segCount = closedLoop ? n : n - 1;
    // Profile segment normals in the (r, y) plane: the outside is to the right of the direction of travel.
    std::vector<glm::vec2> segNormal(segCount);
    std::vector<bool> valid(segCount);
    for (std::size_t s = 0; s < segCount; ++s) {
        glm::vec2 d = profile[(s + 1) % n] - profile[s];
        float len = glm::length(d);
        valid[s] = len > 1e-7f;
        // Turns the direction a quarter to the right: going up, (0, 1), gives (1, 0), away from
        // the axis. A profile drawn the other way round would come out inside out. Repeated points
        // get a placeholder normal and are marked invalid.
        segNormal[s] = valid[s] ? glm::vec2(d.y, -d.x) / len : glm::vec2(1, 0);
    }
    const float cosSmooth = std::cos(glm::radians(smoothDeg));
    auto jointNormal = [&](std::size_t s, bool atEnd) {
        // The neighbour across the joint at the start or end of segment s.
        bool hasNeighbour = closedLoop || (atEnd ? s + 1 < segCount : s > 0);
        if (!hasNeighbour) return segNormal[s];
        // Adding segCount before subtracting 1 keeps the unsigned index from going below zero at
        // segment 0, which then wraps to the last one.
        std::size_t o = atEnd ? (s + 1) % segCount : (s + segCount - 1) % segCount;
        // A smaller dot product means a larger angle. A cylinder's cap meets its side at 90°,
        // beyond the default 35°, so both keep their own normals and the edge looks sharp; below
        // the limit the two are averaged.
        if (!valid[o] || glm::dot(segNormal[s], segNormal[o]) < cosSmooth) return segNormal[s];
        return glm::normalize(segNormal[s] + segNormal[o]);
    };
    for (std::size_t s = 0; s < segCount; ++s) {
        if (!valid[s]) continue;
        glm::vec2 p0 = profile[s], p1 = profile[(s + 1) % n];
        glm::vec2 n0 = jointNormal(s, false), n1 = jointNormal(s, true);
        // Segments do not share vertices, even where they meet, because the two sides of a joint
        // may need different normals.
        std::uint32_t base = static_cast<std::uint32_t>(data_.vertices.size());
        // The last column repeats the first position with u = 1; sharing it would run the texture
        // backwards across the final strip.
        for (int i = 0; i <= segments; ++i) {
            float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            float c = std::cos(t), sn = std::sin(t);
            float u = static_cast<float>(i) / static_cast<float>(segments);
            vertex({p0.x * c, p0.y, p0.x * sn}, {n0.x * c, n0.y, n0.x * sn}, {u, 0});
            vertex({p1.x * c, p1.y, p1.x * sn}, {n1.x * c, n1.y, n1.x * sn}, {u, 1});
        }
        for (int i = 0; i < segments; ++i) {
            // Even offsets lie on p0 and odd ones on p1, so a and d belong to column i, b and c to
            // the next. Where an end is on the axis, one of the two triangles has no area and
            // tri() drops it.
            std::uint32_t a = base + static_cast<std::uint32_t>(2 * i), d = a + 1, b = a + 2, c = a + 3;
            tri(a, d, c);
            tri(a, c, b);
        }
    }
}

void MeshBuilder::sphere(float radius, int segments, int rings, glm::vec3 centre) {
    // The mesh may already hold other shapes, so indices start from here. The grid has (rings + 1)
    // × (segments + 1) vertices: 15 × 25 = 375 with the defaults.
    std::uint32_t base = static_cast<std::uint32_t>(data_.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float lat = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 d(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            vertex(centre + d * radius, d,
                   {static_cast<float>(s) / static_cast<float>(segments),
                    static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            std::uint32_t b = a + 1, d = a + row, c = d + 1;
            // Same winding as the lathe: lon grows toward +z, lat toward +y.
            tri(a, d, c);
            tri(a, c, b);
        }
}

void MeshBuilder::cylinder(float r0, float r1, float y0, float y1, int segments) {
    // Starting and ending on the axis makes the two caps. The path must go upwards, so y0 has to
    // be below y1 or the normals point inwards.
    lathe({{0, y0}, {r0, y0}, {r1, y1}, {0, y1}}, segments);
}

void MeshBuilder::rod(glm::vec3 a, glm::vec3 b, float r, int segments) {
    glm::vec3 d = b - a;
    float len = glm::length(d);
    if (len < 1e-6f) return;
    glm::vec3 y = d / len;
    // The helper must not be nearly parallel to the rod, or the cross product would be close to
    // zero; for steep rods x replaces y.
    glm::vec3 helper = std::abs(y.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 x = glm::normalize(glm::cross(helper, y));
    // In this order the three axes form a right-handed rotation, so the pushed matrix does not
    // mirror anything.
    glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(a, 1);
    push(m);
    cylinder(r, r, 0, len, segments);
    pop();
}

void MeshBuilder::torus(float ringRadius, float tubeRadius, int segments, int sides) {
    std::vector<glm::vec2> profile;
    // The circle starts at its outermost point and goes up first, which keeps the outside on the
    // right as lathe() expects. With 12 sides each joint turns 30°, below the 60° limit, so the
    // tube shades round.
    for (int i = 0; i < sides; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        profile.emplace_back(ringRadius + tubeRadius * std::cos(a), tubeRadius * std::sin(a));
    }
    lathe(profile, segments, true, 60.0f);
}

void MeshBuilder::rock(float radius, int subdivisions, std::uint32_t seed, float roughness) {
    // Icosahedron, subdivided, bumped along the radius by a hash of each welded vertex.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> verts = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                    {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                    {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& v : verts) v = glm::normalize(v);
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each pass splits a face into four: 20, then 80, then 320.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            // Sorting the ends gives both faces along an edge the same key, though they walk it in
            // opposite directions. Two separate midpoints would get different bumps and open a
            // crack.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            verts.push_back(
                glm::normalize(verts[static_cast<std::size_t>(a)] + verts[static_cast<std::size_t>(b)]));
            int idx = static_cast<int>(verts.size() - 1);
            mid[key] = idx;
            return idx;
        };
        std::vector<std::array<int, 3>> next;
        for (auto& f : faces) {
            int ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces.swap(next);
    }
    std::vector<glm::vec3> bumped(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        // Depends only on the seed and the vertex index, so the same arguments give the same rock;
        // unsigned overflow simply wraps.
        float h = hashUnit(seed * 7919u + static_cast<std::uint32_t>(i) * 104729u);
        // The factor lies between 1 − roughness / 2 and 1 + roughness / 2: for 0.55, from 0.725 to
        // 1.275 times the radius.
        bumped[i] = verts[i] * radius * (1.0f - roughness * 0.5f + roughness * h);
    }
    for (auto& f : faces) {
        glm::vec3 a = bumped[static_cast<std::size_t>(f[0])], b = bumped[static_cast<std::size_t>(f[1])],
                  c = bumped[static_cast<std::size_t>(f[2])];
        // The rock surrounds the origin, so the sum of the corners points outwards and settles the
        // winding.
        triangle(a, b, c, a + b + c);
    }
}

void MeshBuilder::quadDoubleSided(float w, float h) {
    glm::vec3 p0(-w / 2, -h / 2, 0), p1(w / 2, -h / 2, 0), p2(w / 2, h / 2, 0), p3(-w / 2, h / 2, 0);
    // Both sides get their own vertices because their normals are opposite. v is 0 at the top
    // edge, matching pictures stored from the top row; seen from behind, the picture is mirrored.
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 n(0, 0, side);
        std::uint32_t a = vertex(p0, n, {0, 1}), b = vertex(p1, n, {1, 1}), c = vertex(p2, n, {1, 0}),
                      d = vertex(p3, n, {0, 0});
        if (side > 0) {
            tri(a, b, c);
            tri(a, c, d);
        } else {
            tri(a, c, b);
            tri(a, d, c);
        }
    }
}

void MeshBuilder::annulusDoubleSided(float innerR, float outerR, int segments) {
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 n(0, 0, side);
        std::uint32_t base = static_cast<std::uint32_t>(data_.vertices.size());
        // u runs from 0 at the inner edge to 1 at the outer one and v stays 0, so the coordinates
        // tell the distance across the band, not the angle.
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec3 d(std::cos(a), std::sin(a), 0);
            vertex(d * innerR, n, {0, 0});
            vertex(d * outerR, n, {1, 0});
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = base + static_cast<std::uint32_t>(2 * i), b = a + 1, c = a + 3, d = a + 2;
            // Counter-clockwise about +z: inner → outer → next outer.
            if (side > 0) {
                tri(a, b, c);
                tri(a, c, d);
            } else {
                tri(a, c, b);
                tri(a, d, c);
            }
        }
    }
}

MeshData MeshBuilder::globe(float radius, int segments, int rings) {
    MeshBuilder b;
    // No generic highlight: the Earth's shader adds its own glint on the seas.
    b.setMaterial({glm::vec3(1), 1.0f, 0.0f, 0.0f});
    for (int r = 0; r <= rings; ++r) {
        float lat = -90.0f + 180.0f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float lon = -180.0f + 360.0f * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 d = assets::latLonToDirection(lat, lon);
            // Exactly one point at each pole, so the triangles there close without slivers.
            if (r == 0 || r == rings) d = glm::vec3(0, r == 0 ? -1.0f : 1.0f, 0);
            // The points at a pole share a position but keep the uv of their own longitude, so the
            // texture columns still line up.
            b.vertex(d * radius, d, assets::latLonToUv(lat, lon));
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The builder is new and holds nothing else, so the indices need no base offset.
            std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            std::uint32_t bb = a + 1, d = a + row, c = d + 1;
            // Eastward longitude turns about y the same way as the lathe's angle (−z, +x, +z, −x).
            b.tri(a, d, c);
            b.tri(a, c, bb);
        }
    return b.build();
}

MeshData MeshBuilder::build() {
    data_.computeBounds();
    MeshData out = std::move(data_);
    // A moved-from object has unspecified contents; the reset lets the builder start another mesh.
    // The material and the transform stack are kept.
    data_ = MeshData{};
    return out;
}

}  // namespace render
