// The models built in code: every id of the assets has a mesh, solids are closed and wound outward,
// vertex normals agree with their faces, sizes fit the world, and the globe follows the map.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "assets/Assets.h"
#include "render/MeshBuilder.h"
#include "render/ModelMeshes.h"

namespace a = assets;
using render::MeshData;
using render::ModelMeshes;

namespace {

using Key = std::tuple<long, long, long>;
Key weld(glm::vec3 p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Every directed edge of the welded surface is matched by the same edge the other way round:
// no holes, no flipped triangles.
int unmatchedEdges(const MeshData& m) {
    std::map<std::pair<Key, Key>, int> count;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            Key a = weld(m.vertices[m.indices[t + static_cast<std::size_t>(k)]].position);
            Key b = weld(m.vertices[m.indices[t + static_cast<std::size_t>((k + 1) % 3)]].position);
            if (a == b) continue;
            ++count[{a, b}];
            --count[{b, a}];
        }
    int bad = 0;
    for (auto& [edge, n] : count) bad += std::abs(n);
    return bad / 2;
}

double signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        glm::dvec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

int normalsAgainstFaces(const MeshData& m) {
    int bad = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-9f) continue;
        for (const auto* v : {&a, &b, &c})
            if (glm::dot(face, v->normal) <= 0) ++bad;
    }
    return bad;
}

const char* const kAllMeshes[] = {
    a::kMeshGlobe,     a::kMeshSputnik0,   a::kMeshSputnik1, a::kMeshSputnik1Panel, a::kMeshSputnik2,
    a::kMeshSaucer,    a::kMeshRocket,     a::kMeshDebris0,  a::kMeshDebris1,       a::kMeshDebris2,
    a::kMeshStation,   a::kMeshBeacon,     a::kMeshPickup,   a::kMeshPetlya,        a::kMeshCity,
    a::kMeshGateStart, a::kMeshGateFinish, a::kMeshCube,     a::kMeshSphere,        a::kMeshQuad,
    a::kMeshRing};

}  // namespace

TEST(Meshes, EveryAssetIdHasAMeshAndNoOtherIdsExist) {
    for (const char* id : kAllMeshes) {
        EXPECT_TRUE(ModelMeshes::has(id)) << id;
        EXPECT_GT(ModelMeshes::build(id).triangleCount(), 0u) << id;
    }
    EXPECT_EQ(ModelMeshes::ids().size(), std::size(kAllMeshes));
    EXPECT_FALSE(ModelMeshes::has("no such mesh"));
    EXPECT_EQ(ModelMeshes::build("no such mesh").triangleCount(), 0u);
}

TEST(Meshes, SolidsAreClosedOutwardAndNormalConsistent) {
    for (const std::string& id : ModelMeshes::ids()) {
        MeshData m = ModelMeshes::build(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(unmatchedEdges(m), 0);
        EXPECT_EQ(normalsAgainstFaces(m), 0);
        for (auto idx : m.indices) ASSERT_LT(idx, m.vertices.size());
        if (ModelMeshes::isFlat(id))
            EXPECT_NEAR(signedVolume(m), 0.0, 1e-6);  // two faces back to back
        else
            EXPECT_GT(signedVolume(m), 0.0);
    }
}

TEST(Meshes, SizesFitTheWorld) {
    const std::map<std::string, std::pair<float, float>> span = {
        // id: smallest and largest extent expected along its longest axis
        {a::kMeshSputnik0, {0.8f, 1.6f}}, {a::kMeshSputnik1, {0.4f, 1.0f}}, {a::kMeshSputnik2, {0.8f, 1.6f}},
        {a::kMeshSaucer, {1.8f, 2.2f}},   {a::kMeshRocket, {0.9f, 1.1f}},   {a::kMeshStation, {0.9f, 1.1f}},
        {a::kMeshPetlya, {0.95f, 1.15f}}, {a::kMeshCube, {0.99f, 1.01f}},   {a::kMeshGlobe, {39.9f, 40.1f}}};
    for (auto& [id, range] : span) {
        MeshData m = ModelMeshes::build(id);
        glm::vec3 ext = m.boundsMax - m.boundsMin;
        float longest = std::max({ext.x, ext.y, ext.z});
        EXPECT_GE(longest, range.first) << id;
        EXPECT_LE(longest, range.second) << id;
    }
    // The two solar wings with their pieces span about two units; the body alone is narrow.
    glm::vec3 outer = a::sputnik1PanelOffset(1, 3);
    EXPECT_GT(outer.x, 0.8f);
    EXPECT_LT(a::sputnik1PanelOffset(0, 0).x, 0.0f);
}

TEST(Meshes, FlyingModelsPointAlongYWithTheirTopOnMinusZ) {
    // The rocket's nose is its highest +y; the saucer's dome rises toward −z.
    MeshData rocket = ModelMeshes::build(a::kMeshRocket);
    EXPECT_NEAR(rocket.boundsMax.y, 0.5f, 0.02f);
    EXPECT_NEAR(rocket.boundsMin.y, -0.5f, 0.02f);
    MeshData saucer = ModelMeshes::build(a::kMeshSaucer);
    EXPECT_GT(-saucer.boundsMin.z, saucer.boundsMax.z);
    EXPECT_LT(saucer.boundsMax.z - saucer.boundsMin.z, 0.8f);  // a flat disc in the xy plane
}

TEST(Meshes, GlobeVerticesFollowTheLatitudeLongitudeMapping) {
    MeshData g = render::MeshBuilder::globe(20.0f, 36, 18);
    int checked = 0;
    for (const auto& v : g.vertices) {
        glm::vec2 ll = a::directionToLatLon(v.position);
        if (std::abs(ll.x) > 89.0f) continue;  // the poles have no single longitude
        glm::vec2 uv = a::latLonToUv(ll.x, ll.y);
        // The seam repeats longitude −180 as +180 with u = 1.
        float du = std::abs(uv.x - v.uv.x);
        EXPECT_TRUE(du < 1e-3f || std::abs(du - 1.0f) < 1e-3f) << ll.x << "," << ll.y;
        EXPECT_NEAR(uv.y, v.uv.y, 1e-3f);
        EXPECT_NEAR(glm::length(v.position), 20.0f, 1e-3f);
        ++checked;
    }
    EXPECT_GT(checked, 500);
}
