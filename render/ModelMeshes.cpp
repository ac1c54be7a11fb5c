/*
 * Describes the models as code and finds them by mesh id. Each model function fills its own local
 * MeshBuilder: it sets a material, adds shapes under pushed transforms and returns the built mesh.
 * table() maps ids to these functions and is the one source for ids(), has() and build(), so a new
 * model needs its function and an entry there; a model without thickness must also be named in
 * isFlat(). Nothing is kept between builds, and the rock seeds are fixed, so a model comes out the
 * same each time.
 */
#include "render/ModelMeshes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "assets/Assets.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Flying models are drawn here with y up and z forward, then turned into the body frame
// (forward +y, top −z, right +x).
const glm::mat4 kBodyFrame =
    glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 0, 1));
// Lathe parts revolve about y; this lays them along z.
const glm::mat4 kAlongZ = glm::rotate(glm::mat4(1), kPi / 2, glm::vec3(1, 0, 0));

// By default a part takes the renderer's colour fully and is not self-lit; a tint of 0 makes it
// keep its own colour.
Material mat(glm::vec3 c, float tint = 1.0f, float glow = 0.0f, float shine = 0.3f) {
    return {c, tint, glow, shine};
}

const glm::vec3 kSilver(0.86f, 0.88f, 0.92f);
const glm::vec3 kSteel(0.55f, 0.58f, 0.63f);
const glm::vec3 kDark(0.16f, 0.17f, 0.2f);
const glm::vec3 kGold(0.93f, 0.7f, 0.25f);
const glm::vec3 kCellBlue(0.08f, 0.2f, 0.55f);

// Fills a w × d panel in the xz plane around the current origin with nx × nz cells. y is the
// height of the cell centres above the middle of the panel.
void solarCells(MeshBuilder& b, float w, float d, float y, int nx, int nz) {
    // Raised cells on a frame, on both faces.
    const float gap = 0.012f;
    // There is one gap more than there are cells, as both borders have one: a width of 0.18 with 2
    // cells gives (0.18 − 0.036) / 2 = 0.072. Too many cells for the size would make this
    // negative.
    float cw = (w - gap * static_cast<float>(nx + 1)) / static_cast<float>(nx);
    float cd = (d - gap * static_cast<float>(nz + 1)) / static_cast<float>(nz);
    b.setMaterial(mat(kCellBlue, 0.0f, 0.05f, 0.9f));
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            // Starts at the left border, then steps by cell and gap; for that panel the centres
            // are −0.042 and 0.042.
            float x = -w / 2 + gap + cw / 2 + static_cast<float>(i) * (cw + gap);
            float z = -d / 2 + gap + cd / 2 + static_cast<float>(k) * (cd + gap);
            b.box({cw, 0.006f, cd}, {x, y, z});
            b.box({cw, 0.006f, cd}, {x, -y, z});
        }
}

MeshData sputnik0() {
    MeshBuilder b;
    b.push(kBodyFrame);
    b.setMaterial(mat(kSilver, 1.0f, 0.0f, 1.0f));
    b.sphere(0.24f, 24, 16);
    // The seam between the two hemispheres.
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.8f));
    // The torus lies round y; turned along z, the seam circles the flight direction.
    b.push(kAlongZ);
    b.torus(0.24f, 0.012f, 40, 6);
    b.pop();
    // Four antennas from the front half, swept back in a cone.
    for (int i = 0; i < 4; ++i) {
        // Starting at 45° puts the antennas on the diagonals, between the up and side axes.
        float a = kPi / 4 + static_cast<float>(i) * kPi / 2;
        glm::vec3 radial(std::cos(a), std::sin(a), 0);
        // The foot sits 45° forward of the side at radius 0.23, just under the 0.24 skin, so no
        // gap shows. The antenna then leans back, about 23° off the tail direction.
        glm::vec3 base = glm::normalize(radial * 0.55f + glm::vec3(0, 0, 0.55f)) * 0.23f;
        glm::vec3 dir = glm::normalize(radial * 0.42f + glm::vec3(0, 0, -1));
        b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.7f));
        // A short thick collar round the foot, starting below the surface, hides where the thin
        // rod enters.
        b.rod(base - dir * 0.02f, base + dir * 0.06f, 0.028f, 8);
        b.setMaterial(mat(glm::vec3(0.8f, 0.82f, 0.86f), 1.0f, 0.0f, 0.8f));
        b.rod(base, base + dir * 0.78f, 0.016f, 6);
    }
    b.pop();
    return b.build();
}

MeshData sputnik1() {
    MeshBuilder b;
    b.push(kBodyFrame);
    // The bus: a gold-foil cylinder along the flight direction with dark end rings.
    b.push(kAlongZ);
    b.setMaterial(mat(kGold, 1.0f, 0.0f, 0.9f));
    b.cylinder(0.17f, 0.17f, -0.26f, 0.26f, 24);
    b.setMaterial(mat(kDark, 0.0f, 0.0f, 0.5f));
    // The rings overlap the bus and are 0.01 wider; equal radii would put two surfaces in the same
    // place and make them flicker.
    b.cylinder(0.18f, 0.18f, 0.22f, 0.3f, 24);
    b.cylinder(0.18f, 0.18f, -0.3f, -0.22f, 24);
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.6f));
    b.cylinder(0.1f, 0.05f, 0.3f, 0.4f, 16);
    // Back to y up and z forward, which the mast, dish and struts below are placed in.
    b.pop();
    // A dish on a mast on top.
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.6f));
    b.rod({0, 0.16f, 0.05f}, {0, 0.3f, 0.05f}, 0.02f, 8);
    b.setMaterial(mat(glm::vec3(0.92f, 0.92f, 0.9f), 1.0f, 0.0f, 0.5f));
    b.push(glm::translate(glm::mat4(1), glm::vec3(0, 0.28f, 0.05f)));
    // The profile runs out along the underside, round the rim and back along the hollow, so the
    // dish is a closed thin shell with both faces outward.
    b.lathe({{0, 0}, {0.12f, 0.06f}, {0.13f, 0.075f}, {0.115f, 0.075f}, {0, 0.02f}}, 24);
    b.pop();
    // Wing struts out to where the panels start.
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.6f));
    // One rod through the bus serves both sides; its middle is hidden inside.
    b.rod({-0.24f, 0, 0}, {0.24f, 0, 0}, 0.018f, 8);
    b.pop();
    return b.build();
}

MeshData sputnik1Panel() {
    MeshBuilder b;
    b.push(kBodyFrame);
    b.setMaterial(mat(kSilver, 1.0f, 0.0f, 0.7f));
    // Centred on its own origin, as a separate mesh from the bus. The box is 0.016 thick, so its
    // faces are at ±0.008, and cells 0.006 thick centred at 0.011 rest exactly on them.
    b.box({0.18f, 0.016f, 0.28f});
    solarCells(b, 0.18f, 0.28f, 0.011f, 2, 3);
    b.pop();
    return b.build();
}

MeshData sputnik2() {
    MeshBuilder b;
    b.push(kBodyFrame);
    b.push(kAlongZ);
    // Instrumented cone with a copper skirt.
    b.setMaterial(mat(glm::vec3(0.95f, 0.78f, 0.5f), 1.0f, 0.0f, 0.9f));
    // With a 20° limit the bends along the flank, about 14°, 10° and 13°, shade smoothly, while
    // the base edge and the blunt tip stay creased.
    b.lathe({{0, -0.36f},
             {0.3f, -0.36f},
             {0.3f, -0.28f},
             {0.22f, 0.05f},
             {0.11f, 0.3f},
             {0.05f, 0.38f},
             {0, 0.4f}},
            32, false, 20.0f);
    b.setMaterial(mat(glm::vec3(0.7f, 0.35f, 0.15f), 1.0f, 0.0f, 0.8f));
    b.torus(0.3f, 0.03f, 40, 8);
    b.setMaterial(mat(kDark, 0.0f, 0.0f, 0.4f));
    b.cylinder(0.2f, 0.2f, -0.42f, -0.36f, 24);
    // Magnetometer boom from the tip.
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.7f));
    // Begins just inside the tip, which ends at 0.4, so the joint is covered.
    b.rod({0, 0.38f, 0}, {0, 0.72f, 0}, 0.015f, 6);
    b.sphere(0.035f, 10, 6, {0, 0.72f, 0});
    // The boxes and antennas are placed with z forward, so the lathe turn must end here.
    b.pop();
    // Instrument boxes on the flanks and trailing antennas.
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * kPi / 2;
        glm::vec3 r(std::cos(a), std::sin(a), 0);
        b.setMaterial(mat(glm::vec3(0.85f, 0.86f, 0.88f), 1.0f, 0.0f, 0.5f));
        // The rotation acts first, turning the box to face outwards, and the translation then
        // carries it to the flank.
        b.push(glm::translate(glm::mat4(1), r * 0.24f + glm::vec3(0, 0, -0.05f)) *
               glm::rotate(glm::mat4(1), a, glm::vec3(0, 0, 1)));
        b.box({0.07f, 0.06f, 0.12f});
        b.pop();
        b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.7f));
        // Radius 0.28 is inside the 0.3 skirt at this depth, so the antenna comes out of the body.
        glm::vec3 base = r * 0.28f + glm::vec3(0, 0, -0.34f);
        b.rod(base, base + glm::normalize(r * 0.5f + glm::vec3(0, 0, -1)) * 0.45f, 0.012f, 6);
    }
    b.pop();
    return b.build();
}

MeshData saucer() {
    MeshBuilder b;
    b.push(kBodyFrame);
    b.setMaterial(mat(glm::vec3(0.62f, 0.66f, 0.72f), 1.0f, 0.0f, 0.9f));
    // Revolves about y, which is up here, so the disc lies flat to the flight direction. The rim
    // turns by far more than 28° and keeps a sharp edge, while the gentle bends of the hull blend.
    b.lathe(
        {{0, -0.16f}, {0.45f, -0.13f}, {0.85f, -0.05f}, {1.0f, 0}, {0.86f, 0.06f}, {0.5f, 0.11f}, {0, 0.12f}},
        48, false, 28.0f);
    // A dark band round the rim carrying the running lights.
    b.setMaterial(mat(glm::vec3(0.2f, 0.22f, 0.27f), 0.3f, 0.0f, 0.6f));
    b.torus(0.93f, 0.035f, 48, 8);
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 12.0f;
        glm::vec3 c = i % 2 ? glm::vec3(1.0f, 0.3f, 0.25f) : glm::vec3(1.0f, 0.9f, 0.4f);
        // No tint and full glow: the lights keep their red or yellow whatever colour the renderer
        // gives the hull.
        b.setMaterial(mat(c, 0.0f, 1.0f, 0.0f));
        b.sphere(0.05f, 8, 5, {0.97f * std::cos(a), 0.0f, 0.97f * std::sin(a)});
    }
    // The glass dome and the tractor emitter underneath.
    b.setMaterial(mat(glm::vec3(0.45f, 0.9f, 1.0f), 0.0f, 0.35f, 1.0f));
    // The dome's flat floor at 0.08 is below the hull's upper surface, so only the glass part
    // shows; the emitter's flat top is sunk into the underside in the same way.
    b.lathe({{0, 0.08f}, {0.36f, 0.08f}, {0.33f, 0.2f}, {0.24f, 0.3f}, {0.12f, 0.35f}, {0, 0.365f}}, 36,
            false, 40.0f);
    b.setMaterial(mat(glm::vec3(0.4f, 1.0f, 0.6f), 0.0f, 0.9f, 0.0f));
    b.lathe({{0, -0.2f}, {0.22f, -0.15f}, {0.25f, -0.12f}, {0, -0.12f}}, 32);
    b.pop();
    return b.build();
}

MeshData rocket() {
    MeshBuilder b;
    b.push(kBodyFrame);
    b.push(kAlongZ);
    // Nozzle, body (takes the rocket's colour), a dark band and the nose cone.
    b.setMaterial(mat(glm::vec3(0.3f, 0.3f, 0.33f), 0.0f, 0.0f, 0.8f));
    // The path starts on the axis inside the bell and goes down to the lip before climbing the
    // outside, which leaves the nozzle hollow from behind.
    b.lathe({{0, -0.42f}, {0.08f, -0.5f}, {0.1f, -0.5f}, {0.07f, -0.4f}, {0, -0.38f}}, 20, false, 25.0f);
    b.setMaterial(mat(glm::vec3(1.0f), 1.0f, 0.0f, 0.6f));
    // White with full tint, so the renderer's colour appears unchanged.
    b.cylinder(0.085f, 0.085f, -0.42f, 0.12f, 20);
    b.setMaterial(mat(glm::vec3(0.12f, 0.12f, 0.14f), 0.0f, 0.0f, 0.5f));
    b.cylinder(0.088f, 0.088f, 0.12f, 0.17f, 20);
    b.setMaterial(mat(glm::vec3(0.95f), 1.0f, 0.0f, 0.7f));
    b.lathe({{0, 0.17f}, {0.085f, 0.17f}, {0.08f, 0.26f}, {0.062f, 0.36f}, {0.036f, 0.44f}, {0, 0.5f}}, 20,
            false, 30.0f);
    // Four swept fins.
    b.setMaterial(mat(glm::vec3(0.22f, 0.24f, 0.28f), 0.25f, 0.0f, 0.5f));
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) * kPi / 2 + kPi / 4;
        // y is still the rocket's long axis here, so this turns the fin round the body; the inner
        // matrix moves it out and tilts it about 20°. Each fin pushes twice and must pop twice.
        b.push(glm::rotate(glm::mat4(1), a, glm::vec3(0, 1, 0)));
        b.push(glm::translate(glm::mat4(1), glm::vec3(0.13f, -0.33f, 0)) *
               glm::rotate(glm::mat4(1), -0.35f, glm::vec3(0, 0, 1)));
        b.box({0.1f, 0.18f, 0.014f});
        b.pop();
        b.pop();
    }
    b.pop();
    b.pop();
    return b.build();
}

MeshData debris0() {
    MeshBuilder b;
    b.setMaterial(mat(glm::vec3(0.48f, 0.42f, 0.38f), 1.0f, 0.0f, 0.1f));
    // One subdivision gives 80 facets. The smaller lump has none, hence 20, and its centre is
    // about 0.31 from the origin, so the two overlap into one piece.
    b.rock(0.36f, 1, 17u, 0.55f);
    b.setMaterial(mat(glm::vec3(0.35f, 0.32f, 0.3f), 1.0f, 0.0f, 0.1f));
    b.push(glm::translate(glm::mat4(1), glm::vec3(0.28f, 0.12f, -0.05f)));
    b.rock(0.16f, 0, 5u, 0.6f);
    b.pop();
    return b.build();
}

MeshData debris1() {
    MeshBuilder b;
    // A torn solar wing folded at a broken hinge, with a bent strut.
    b.push(glm::rotate(glm::mat4(1), 0.3f, glm::vec3(0, 0, 1)));
    b.setMaterial(mat(kSilver, 1.0f, 0.0f, 0.6f));
    // Reaches from x = −0.36 to the hinge at 0.
    b.box({0.36f, 0.016f, 0.26f}, {-0.18f, 0, 0});
    // solarCells works around the origin, so the origin is moved to the middle of the panel; box
    // takes its centre directly.
    b.push(glm::translate(glm::mat4(1), glm::vec3(-0.18f, 0, 0)));
    solarCells(b, 0.36f, 0.26f, 0.011f, 3, 2);
    b.pop();
    // Rotates about the hinge, folding the second half by about 46°. That half starts at x = 0.01
    // and leaves a small break.
    b.push(glm::rotate(glm::mat4(1), -0.8f, glm::vec3(0, 0, 1)));
    b.setMaterial(mat(kSilver, 1.0f, 0.0f, 0.6f));
    b.box({0.24f, 0.016f, 0.26f}, {0.13f, 0, 0});
    b.push(glm::translate(glm::mat4(1), glm::vec3(0.13f, 0, 0)));
    solarCells(b, 0.24f, 0.26f, 0.011f, 2, 2);
    b.pop();
    b.pop();
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.6f));
    b.rod({-0.36f, 0, 0.14f}, {-0.05f, 0.05f, 0.2f}, 0.015f, 6);
    // Starts where the first rod ends, so the pair reads as one bent strut.
    b.rod({-0.05f, 0.05f, 0.2f}, {0.05f, 0.22f, 0.25f}, 0.015f, 6);
    b.pop();
    return b.build();
}

MeshData debris2() {
    MeshBuilder b;
    // A burst propellant tank: foil-wrapped cylinder, crumpled cap, a torn pipe.
    b.push(glm::rotate(glm::mat4(1), 1.1f, glm::vec3(0, 0, 1)));
    b.setMaterial(mat(glm::vec3(0.85f, 0.5f, 0.22f), 1.0f, 0.0f, 0.8f));
    b.cylinder(0.16f, 0.16f, -0.3f, 0.18f, 18);
    b.setMaterial(mat(glm::vec3(0.6f, 0.6f, 0.62f), 1.0f, 0.0f, 0.6f));
    // Flattens the rock to 60% of its height; the scale acts before the shift, so the cap's centre
    // stays at 0.22.
    b.push(glm::translate(glm::mat4(1), glm::vec3(0, 0.22f, 0)) *
           glm::scale(glm::mat4(1), glm::vec3(1, 0.6f, 1)));
    b.rock(0.19f, 1, 41u, 0.7f);
    b.pop();
    // Ends at the radius and height where the cylinder begins, closing the tank with a rounded
    // bottom.
    b.lathe({{0, -0.36f}, {0.12f, -0.34f}, {0.16f, -0.3f}, {0, -0.3f}}, 18);
    b.setMaterial(mat(kSteel, 1.0f, 0.0f, 0.5f));
    b.rod({0.1f, -0.2f, 0.1f}, {0.3f, -0.1f, 0.18f}, 0.025f, 8);
    b.rod({0.3f, -0.1f, 0.18f}, {0.36f, 0.08f, 0.1f}, 0.025f, 8);
    b.pop();
    return b.build();
}

MeshData station() {
    MeshBuilder b;
    // Concrete footing, a tapering lattice mast with red and white sections, a platform and a dish.
    b.setMaterial(mat(glm::vec3(0.55f, 0.55f, 0.52f), 0.0f, 0.0f, 0.1f));
    // Half its height is added to the centre, so the footing stands on y = 0. There is no body
    // frame here: y is up.
    b.box({0.6f, 0.06f, 0.6f}, {0, 0.03f, 0});
    const float baseHalf = 0.22f, topHalf = 0.06f, top = 0.86f;
    auto corner = [&](int i, float y) {
        // The half-width shrinks evenly with height: 0.22 at the ground, 0.14 at 0.43 and 0.06 at
        // the top.
        float h = baseHalf + (topHalf - baseHalf) * (y / top);
        // Numbers the corners round the square, so (i + 1) % 4 is a neighbour and not the opposite
        // one.
        float sx = (i == 0 || i == 3) ? -1.0f : 1.0f, sz = (i < 2) ? -1.0f : 1.0f;
        return glm::vec3(sx * h, y, sz * h);
    };
    const int sections = 4;
    for (int s = 0; s < sections; ++s) {
        // The 0.8 between footing and platform splits into four sections of 0.2, the even ones
        // red.
        float y0 = 0.06f + (top - 0.06f) * static_cast<float>(s) / sections;
        float y1 = 0.06f + (top - 0.06f) * static_cast<float>(s + 1) / sections;
        glm::vec3 c = s % 2 ? glm::vec3(0.95f, 0.95f, 0.95f) : glm::vec3(0.85f, 0.15f, 0.12f);
        b.setMaterial(mat(c, 1.0f, 0.0f, 0.4f));
        for (int i = 0; i < 4; ++i) {
            b.rod(corner(i, y0), corner(i, y1), 0.022f, 6);
            // Cross bracing on each face.
            int j = (i + 1) % 4;
            b.rod(corner(i, y0), corner(j, y1), 0.01f, 4);
            // Closes the top of the section only; its lower edge was drawn by the section beneath,
            // or rests on the footing.
            b.rod(corner(i, y1), corner(j, y1), 0.012f, 4);
        }
    }
    b.setMaterial(mat(glm::vec3(0.3f, 0.32f, 0.36f), 0.0f, 0.0f, 0.5f));
    b.box({0.2f, 0.03f, 0.2f}, {0, top, 0});
    b.setMaterial(mat(kSteel, 0.0f, 0.0f, 0.6f));
    // Stops 0.05 short. The beacon model's collar spans −0.06 to −0.02 about its own origin, so a
    // beacon placed at this height covers the end of the rod.
    b.rod({0, top, 0}, {0, assets::kStationBeaconHeight - 0.05f, 0}, 0.015f, 6);
    b.setMaterial(mat(glm::vec3(0.9f, 0.9f, 0.88f), 0.0f, 0.0f, 0.5f));
    b.push(glm::translate(glm::mat4(1), glm::vec3(0.09f, 0.62f, 0)) *
           glm::rotate(glm::mat4(1), -1.0f, glm::vec3(0, 0, 1)));
    b.lathe({{0, 0}, {0.1f, 0.045f}, {0.11f, 0.055f}, {0.095f, 0.055f}, {0, 0.015f}}, 20);
    b.pop();
    return b.build();
}

MeshData beacon() {
    MeshBuilder b;
    b.setMaterial(mat(glm::vec3(0.25f, 0.26f, 0.3f), 0.0f, 0.0f, 0.6f));
    b.cylinder(0.05f, 0.06f, -0.06f, -0.02f, 16);
    // White, fully tinted and fully lit, so the lamp shows the renderer's colour at full strength.
    b.setMaterial(mat(glm::vec3(1.0f), 1.0f, 1.0f, 0.0f));
    b.sphere(0.085f, 14, 9, {0, 0.05f, 0});
    return b.build();
}

MeshData pickup() {
    MeshBuilder b;
    // A glowing faceted crystal inside two crossed metal hoops.
    b.setMaterial(mat(glm::vec3(0.55f, 0.95f, 1.0f), 1.0f, 0.55f, 1.0f));
    // Six segments give a hexagonal outline, and the 5° limit keeps the edges between the tiers
    // sharp. The limit acts along the profile only; round the axis the normals still blend.
    b.lathe({{0, -0.3f}, {0.2f, -0.02f}, {0.17f, 0.08f}, {0, 0.3f}}, 6, false, 5.0f);
    b.setMaterial(mat(glm::vec3(0.85f, 0.87f, 0.9f), 0.0f, 0.0f, 0.9f));
    b.push(glm::rotate(glm::mat4(1), kPi / 2, glm::vec3(1, 0, 0)));
    // The inside of the hoop is at 0.308, just clear of the crystal's tips at 0.3.
    b.torus(0.33f, 0.022f, 36, 8);
    b.pop();
    b.push(glm::rotate(glm::mat4(1), kPi / 2, glm::vec3(0, 0, 1)));
    b.torus(0.33f, 0.022f, 36, 8);
    b.pop();
    return b.build();
}

MeshData petlya() {
    MeshBuilder b;
    b.setMaterial(mat(glm::vec3(1.0f, 0.78f, 0.35f), 1.0f, 0.35f, 0.6f));
    // Stands the ring upright in the xy plane, with its hole along z.
    b.push(glm::rotate(glm::mat4(1), kPi / 2, glm::vec3(1, 0, 0)));
    b.torus(0.5f, 0.045f, 36, 8);
    b.pop();
    return b.build();
}

MeshData city() {
    MeshBuilder b;
    b.setMaterial(mat(glm::vec3(0.95f, 0.2f, 0.2f), 1.0f, 0.3f, 0.6f));
    // The point of the pin is at the origin, so placing the model puts the tip on the spot it
    // marks; the head is widest at 0.56.
    b.lathe(
        {{0, 0}, {0.05f, 0.16f}, {0.13f, 0.38f}, {0.19f, 0.56f}, {0.18f, 0.67f}, {0.12f, 0.76f}, {0, 0.8f}},
        28, false, 40.0f);
    b.setMaterial(mat(glm::vec3(1.0f), 0.0f, 0.6f, 0.3f));
    // The balls reach z = ±0.235, past the pin's radius of about 0.19, so one shows on each side.
    b.sphere(0.075f, 16, 10, {0, 0.6f, -0.16f});
    b.sphere(0.075f, 16, 10, {0, 0.6f, 0.16f});
    return b.build();
}

// `finish` changes colours and glow only; both gates have the same shape and size.
MeshData gate(bool finish) {
    MeshBuilder b;
    const glm::vec3 ringColour = finish ? glm::vec3(0.95f, 0.95f, 0.95f) : glm::vec3(0.2f, 0.85f, 0.35f);
    b.setMaterial(mat(ringColour, 1.0f, 0.15f, 0.7f));
    b.torus(0.9f, 0.07f, 48, 8);
    for (int i = 0; i < 16; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 16.0f;
        glm::vec3 c =
            finish ? (i % 2 ? glm::vec3(1.0f, 0.25f, 0.2f) : glm::vec3(1.0f)) : glm::vec3(0.6f, 1.0f, 0.6f);
        b.setMaterial(mat(c, 0.0f, 1.0f, 0.0f));
        // The tube's radius is 0.07, so lights centred at ±0.075 stand out on both faces of the
        // ring.
        b.sphere(0.045f, 8, 5, {0.9f * std::cos(a), 0.075f, 0.9f * std::sin(a)});
        b.sphere(0.045f, 8, 5, {0.9f * std::cos(a), -0.075f, 0.9f * std::sin(a)});
    }
    // Banner above the ring (−z is the top): chequered for the finish, green for the start.
    const int cols = 10, rows = 2;
    // Cells are square: 1.3 / 10 and 0.26 / 2 are both 0.13.
    const float w = 1.3f, h = 0.26f, cell = w / cols;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            bool dark = (i + j) % 2 == 0;
            glm::vec3 c = finish ? (dark ? glm::vec3(0.08f) : glm::vec3(0.97f))
                                 : (dark ? glm::vec3(0.1f, 0.6f, 0.25f) : glm::vec3(0.85f, 1.0f, 0.85f));
            b.setMaterial(mat(c, 0.0f, finish ? 0.1f : 0.3f, 0.2f));
            // The row centres come out at z = −1.015 and −1.145, so the banner covers −0.95 to
            // −1.21, beyond the ring's outer edge at 0.97 only in part.
            b.box({cell, 0.04f, h / rows}, {-w / 2 + cell * (static_cast<float>(i) + 0.5f), 0,
                                            -1.08f - h / rows * (static_cast<float>(j) + 0.5f) + h / 2});
        }
    b.setMaterial(mat(kSteel, 0.0f, 0.0f, 0.6f));
    b.rod({-0.62f, 0, -0.93f}, {-0.62f, 0, -0.8f}, 0.02f, 6);
    b.rod({0.62f, 0, -0.93f}, {0.62f, 0, -0.8f}, 0.02f, 6);
    return b.build();
}

MeshData cube() {
    MeshBuilder b;
    // The cube, sphere, quad and ring are 1 across, so a scale applied to them is directly their
    // size.
    b.box({1, 1, 1});
    return b.build();
}

MeshData sphereMesh() {
    MeshBuilder b;
    b.sphere(0.5f, 32, 18);
    return b.build();
}

MeshData quad() {
    MeshBuilder b;
    b.quadDoubleSided(1, 1);
    return b.build();
}

MeshData ring() {
    MeshBuilder b;
    b.annulusDoubleSided(0.4f, 0.5f, 64);
    return b.build();
}

const std::map<std::string, std::function<MeshData()>>& table() {
    // Built on the first call and kept; the entries hold functions, so no geometry is made until
    // build() runs one.
    static const std::map<std::string, std::function<MeshData()>> t = {
        {assets::kMeshGlobe, [] { return MeshBuilder::globe(assets::kGlobeRadius, 96, 48); }},
        {assets::kMeshSputnik0, sputnik0},
        {assets::kMeshSputnik1, sputnik1},
        {assets::kMeshSputnik1Panel, sputnik1Panel},
        {assets::kMeshSputnik2, sputnik2},
        {assets::kMeshSaucer, saucer},
        {assets::kMeshRocket, rocket},
        {assets::kMeshDebris0, debris0},
        {assets::kMeshDebris1, debris1},
        {assets::kMeshDebris2, debris2},
        {assets::kMeshStation, station},
        {assets::kMeshBeacon, beacon},
        {assets::kMeshPickup, pickup},
        {assets::kMeshPetlya, petlya},
        {assets::kMeshCity, city},
        {assets::kMeshGateStart, [] { return gate(false); }},
        {assets::kMeshGateFinish, [] { return gate(true); }},
        {assets::kMeshCube, cube},
        {assets::kMeshSphere, sphereMesh},
        {assets::kMeshQuad, quad},
        {assets::kMeshRing, ring},
    };
    return t;
}

}  // namespace

const std::vector<std::string>& ModelMeshes::ids() {
    // Filled once from the table; the map is ordered, so the ids come sorted.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (auto& [id, fn] : table()) v.push_back(id);
        return v;
    }();
    return list;
}

bool ModelMeshes::has(const std::string& id) {
    return table().count(id) != 0;
}

MeshData ModelMeshes::build(const std::string& id) {
    auto it = table().find(id);
    // An unknown id gives an empty mesh rather than an error, so callers that must tell the
    // difference ask has() first. A known id is built anew on each call.
    return it == table().end() ? MeshData{} : it->second();
}

bool ModelMeshes::isFlat(const std::string& id) {
    // These two are the models made from the double-sided flat shapes.
    return id == assets::kMeshQuad || id == assets::kMeshRing;
}

}  // namespace render
