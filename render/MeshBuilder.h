// Meshes built in code: the vertex layout the renderer draws, and a builder of simple closed solids
// (boxes, surfaces of revolution, spheres, tori, rods, faceted rocks) under a transform stack with a
// current material. A triangle's front is where cross(b − a, c − a) points (the outside of a solid).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace render {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    std::uint8_t color[4];  // rgb, and in a how much the part takes the MeshRenderer's colour
    std::uint8_t glow;      // self-lit share (lamps, windows)
    std::uint8_t shine;     // specular strength (metal vs matte)
    std::uint8_t pad[2];
};
static_assert(sizeof(Vertex) == 40, "the GPU layout expects 40-byte vertices");

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 boundsMin{0}, boundsMax{0};
    void computeBounds();
    std::size_t triangleCount() const { return indices.size() / 3; }
};

struct Material {
    glm::vec3 color{1, 1, 1};
    float tint = 1.0f;  // 1: multiplied by the renderer's colour; 0: keeps its own colour
    float glow = 0.0f;
    float shine = 0.3f;
};

class MeshBuilder {
public:
    MeshBuilder();

    void setMaterial(const Material& m) { material_ = m; }
    const Material& material() const { return material_; }
    // Transform stack: parts are placed by the product of the pushed matrices.
    void push(const glm::mat4& m);
    void pop();

    // Axis-aligned box of full extents `size` around `centre`.
    void box(glm::vec3 size, glm::vec3 centre = glm::vec3(0));
    // Surface of revolution about y of a profile of (radius, y) points. An open profile should start
    // and end on the axis (radius 0) to be closed; `closedLoop` joins the last point to the first
    // (a torus). Joints sharper than `smoothDeg` get split normals.
    void lathe(const std::vector<glm::vec2>& profile, int segments, bool closedLoop = false,
               float smoothDeg = 35.0f);
    void sphere(float radius, int segments = 24, int rings = 14, glm::vec3 centre = glm::vec3(0));
    // Capped cylinder along y, from y0 to y1; r1 at the top (a frustum when r0 != r1).
    void cylinder(float r0, float r1, float y0, float y1, int segments = 16);
    // Capped rod of radius r from a to b.
    void rod(glm::vec3 a, glm::vec3 b, float r, int segments = 8);
    // Torus about y (in the xz plane).
    void torus(float ringRadius, float tubeRadius, int segments = 32, int sides = 12);
    // Faceted lumpy sphere.
    void rock(float radius, int subdivisions, std::uint32_t seed, float roughness);
    // Flat double-sided quad and annulus in the xy plane (no thickness).
    void quadDoubleSided(float w, float h);
    void annulusDoubleSided(float innerR, float outerR, int segments);
    // One flat triangle / quad, wound so that its front faces `outward`.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward);

    // The Earth: UV sphere whose uv follow the latitude/longitude mapping of the assets.
    static MeshData globe(float radius, int segments, int rings);

    MeshData build();

private:
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv);
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void quadFace(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 n);

    MeshData data_;
    Material material_;
    std::vector<glm::mat4> stack_;
    glm::mat4 current_{1};
    glm::mat3 normalMat_{1};
    bool mirrored_ = false;
};

}  // namespace render
