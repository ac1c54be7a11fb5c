/*
 * Draws the game's interface pictures in code, from shape functions that give a signed value at
 * each point: negative inside, positive outside. Shapes are combined with min and max, then laid
 * on a SpritePainter from back to front, so later calls cover earlier ones. Coordinates are
 * centred, y grows upwards and runs from −1 to 1 over the canvas height, and x reaches as far as
 * the canvas proportions allow. A few sprites with their own canvas have their own functions,
 * while the square icons live in a table of drawing functions keyed by id. SpriteArt lists the
 * ids, and builds one sprite or all of them from the same two sources.
 */
#include "render/SpriteArt.h"

#include <cmath>
#include <functional>
#include <map>

#include "assets/Assets.h"
#include "render/PointerArt.h"
#include "render/SpriteArtKit.h"
#include "render/SpritePainter.h"

namespace render {

using glm::vec2;
using glm::vec4;
using P = SpritePainter;
using artkit::mixc;
using artkit::rgb;
using artkit::vgrad;

namespace {

constexpr float kPi = 3.14159265358979f;
// Side of an icon canvas in pixels. It spans 2 units, so one unit is 64 pixels and a line of
// half-width 0.1 comes out about 13 pixels wide.
constexpr int kIcon = 128;

// Turns a point counter-clockwise by a radians: (1, 0) turned by kPi / 2 lands on (0, 1). To turn
// a shape, callers turn the sample point by the opposite angle and then test it against the
// upright shape.
vec2 rot(vec2 p, float a) {
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

// A round badge for the power-up icons: shadow, gradient disc, rim and gloss.
void badge(P& p, vec4 top, vec4 bottom) {
    // The disc stops at 0.9, which leaves a margin of 0.1 for the shadow to spread into before the
    // canvas ends.
    auto disc = [](vec2 q) { return P::circle(q, {0, 0}, 0.9f); };
    // The shadow has to come first, since the layers after it are painted on top.
    p.shadow(disc, {0.0f, -0.05f}, 0.08f, 0.45f);
    p.paint(disc, vgrad(top, bottom));
    p.fill([](vec2 q) { return P::ring(q, {0, 0}, 0.86f, 0.04f); }, rgb(1, 1, 1, 0.35f));
    // Gloss on the upper half.
    p.paint(
        [](vec2 q) {
            // The larger value of two shapes is their overlap, so the gloss is the part of the
            // raised circle that also lies within 0.82 of the centre and never touches the rim.
            // Its alpha grows with height: 0 at y = −0.2 and below, 0.09 at y = 0.3, and the full
            // 0.18 from y = 0.8 up.
            return std::max(P::circle(q, {0, 0.3f}, 0.72f), P::circle(q, {0, 0}, 0.82f));
        },
        [](vec2 q) { return rgb(1, 1, 1, 0.18f * std::clamp(q.y + 0.2f, 0.0f, 1.0f)); });
}

// A white symbol with a soft shadow.
template <class Sdf>
void symbol(P& p, Sdf sdf, vec4 colour = rgb(1, 1, 1)) {
    // The same shape function serves for the shadow and the fill, so the two outlines cannot drift
    // apart. The shadow goes down first or it would darken the symbol.
    p.shadow(sdf, {0.02f, -0.05f}, 0.06f, 0.35f);
    p.fill(sdf, colour);
}

// Joins two shapes: a point is inside the result if either value is negative. Starting a running
// union from a huge value such as 1e9 works because the first real shape replaces it.
float unite(float a, float b) {
    return std::min(a, b);
}
// Cuts b out of a. Negating b swaps its inside and outside, and the larger value keeps only the
// points inside a and outside b. The order of the arguments matters, unlike in unite.
float subtract(float a, float b) {
    return std::max(a, -b);
}

// Outline of a shield, clockwise from the top left corner: a slightly peaked top edge, the right
// side down to the tip, then the left side back up. The tip is at (0, −0.56). The corners and the
// tip appear twice in the list, because each run includes its own end points.
std::vector<vec2> shieldPoints() {
    std::vector<vec2> v = {{-0.42f, 0.42f}, {-0.2f, 0.5f}, {0.0f, 0.58f}, {0.2f, 0.5f}, {0.42f, 0.42f}};
    for (int i = 0; i <= 16; ++i) {
        float t = static_cast<float>(i) / 16.0f;
        // The width shrinks with the square of t while the height falls evenly, so the side starts
        // almost upright and bends in towards the tip. At t = 0.5 the point is (0.315, −0.07),
        // still three quarters of the full half-width.
        v.push_back({0.42f * (1 - t * t), 0.42f - t * 0.98f - 0.0f * t});
    }
    // Counts down so that the left side is walked from the tip upwards. Counting up would jump
    // from the tip back to the top and make the outline cross itself.
    for (int i = 16; i >= 0; --i) {
        float t = static_cast<float>(i) / 16.0f;
        v.push_back({-0.42f * (1 - t * t), 0.42f - t * 0.98f});
    }
    return v;
}

SpriteArtwork plain() {
    SpriteArtwork a{"", Image(8, 8), 0};
    // Every byte is 255, so all channels, alpha included, are at full strength and the sprite is a
    // solid white block.
    std::fill(a.image.pixels.begin(), a.image.pixels.end(), std::uint8_t{255});
    return a;
}

SpriteArtwork rounded() {
    P p(64, 64);
    p.fill(
        [](vec2 q) {
            // On 64 pixels one pixel is 1/32 of a unit, so the box leaves a one-pixel margin on
            // each side. The corner radius of 0.75 is 24 pixels, the same number returned with the
            // image below; change the two together.
            return P::roundBox(q, {0, 0}, {1 - 1.0f / 32, 1 - 1.0f / 32}, 0.75f);
        },
        rgb(1, 1, 1));
    return {assets::kSpriteRounded, p.toImage(), 24};
}

// Maps an id to the function that draws it. The table is built on the first call and kept until
// the program ends, so references and iterators into it stay valid between calls. Nothing is drawn
// here: the functions run only when build() picks one and hands it a fresh painter.
const std::map<std::string, std::function<void(P&)>>& iconTable() {
    static const std::map<std::string, std::function<void(P&)>> table = [] {
        std::map<std::string, std::function<void(P&)>> t = {
            {assets::kSpriteCircle,
             [](P& p) {
                 // A radius of 0.97 leaves about two pixels free at the canvas edge, so the
                 // outline is not cut flat where it comes closest.
                 p.fill([](vec2 q) { return P::circle(q, {0, 0}, 0.97f); }, rgb(1, 1, 1));
             }},
            {assets::kSpriteRing,
             [](P& p) {
                 p.fill([](vec2 q) { return P::ring(q, {0, 0}, 0.86f, 0.1f); }, rgb(1, 1, 1));
             }},
            {assets::kSpriteCoin,
             [](P& p) {
                 auto disc = [](vec2 q) { return P::circle(q, {0, 0}, 0.9f); };
                 p.shadow(disc, {0.03f, -0.06f}, 0.08f, 0.4f);
                 p.paint(disc, vgrad(rgb(1.0f, 0.9f, 0.4f), rgb(0.86f, 0.52f, 0.08f)));
                 p.fill(
                     [](vec2 q) {
                         return P::ring(q, {0, 0}, 0.74f, 0.045f);
                     },
                     rgb(0.72f, 0.42f, 0.04f, 0.9f));
                 // The gradient runs the other way from the outer disc's, darker at the top and
                 // lighter at the bottom, which makes the middle of the coin look sunken.
                 p.paint(
                     [](vec2 q) {
                         return P::circle(q, {0, 0}, 0.7f);
                     },
                     vgrad(rgb(0.95f, 0.72f, 0.2f), rgb(1.0f, 0.86f, 0.35f)));
                 auto st = [](vec2 q) { return P::star(q, {0, -0.02f}, 0.48f, 0.21f, 5); };
                 p.shadow(st, {0.0f, -0.04f}, 0.04f, 0.35f);
                 p.paint(st, vgrad(rgb(1, 0.98f, 0.75f), rgb(1, 0.82f, 0.3f)));
                 p.paint(
                     [](vec2 q) {
                         // Overlapping the highlight with the coin's own disc keeps it from
                         // spilling past the edge at the upper left.
                         return std::max(P::circle(q, {-0.25f, 0.35f}, 0.5f), P::circle(q, {0, 0}, 0.9f));
                     },
                     [](vec2) { return rgb(1, 1, 1, 0.18f); });
             }},
            {assets::kSpriteStar,
             [](P& p) {
                 // Adding to a shape's value pulls its outline inwards. The orange star is pulled
                 // in by 0.02 and the yellow one on top by 0.09, so an orange border of about 0.07
                 // stays visible round it.
                 auto s = [](vec2 q) { return P::star(q, {0, -0.04f}, 0.92f, 0.4f, 5) + 0.02f; };
                 p.shadow(s, {0.02f, -0.06f}, 0.08f, 0.4f);
                 p.fill(s, rgb(0.85f, 0.5f, 0.05f));
                 p.paint(
                     [](vec2 q) {
                         return P::star(q, {0, -0.04f}, 0.92f, 0.4f, 5) + 0.09f;
                     },
                     vgrad(rgb(1, 0.95f, 0.55f), rgb(1, 0.72f, 0.12f)));
             }},
            {assets::kSpriteGlow,
             [](P& p) {
                 p.field([](vec2 q) {
                     float r = glm::length(q);
                     // Alpha is 1 in the centre, about 0.22 at half the radius and 0 from radius 1
                     // outwards, so the corners of the square stay clear. The clamp matters: in
                     // the corners 1 − r is negative, and a fractional power of a negative number
                     // is not a number.
                     float a = std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 2.2f);
                     return rgb(1, 1, 1, a);
                 });
             }},
            {assets::kSpriteSmoke,
             [](P& p) {
                 const vec2 blobs[] = {
                     {-0.2f, 0.1f}, {0.25f, 0.15f}, {0.0f, -0.2f}, {0.1f, 0.35f}, {-0.3f, -0.25f}};
                 p.field([&blobs](vec2 q) {
                     float a = 0;
                     // Each blob adds a soft bump of at most 0.45, and overlapping bumps pile up.
                     // In the centre the five add up to about 1.24.
                     for (const vec2& b : blobs) a += std::exp(-glm::dot(q - b, q - b) * 7.0f) * 0.45f;
                     // Fades to 0 at radius 1, so the puff never shows the square shape of its
                     // canvas.
                     float edge = std::clamp(1.0f - glm::length(q), 0.0f, 1.0f);
                     // Nested sines give an uneven pattern between 0.7 and 1.0 that is the same on
                     // every run, with no random numbers involved.
                     float grain = 0.85f + 0.15f * std::sin(q.x * 23.0f + std::sin(q.y * 17.0f) * 2.0f);
                     // The cap of 0.92 keeps even the thickest part slightly see-through. In the
                     // centre 1.24 × 1.6 × 0.85 is about 1.68, so the cap applies there.
                     return rgb(1, 1, 1, std::clamp(a * edge * 1.6f * grain, 0.0f, 0.92f));
                 });
             }},
            {assets::kSpritePause,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     return unite(P::roundBox(q, {-0.26f, 0}, {0.13f, 0.52f}, 0.07f),
                                  P::roundBox(q, {0.26f, 0}, {0.13f, 0.52f}, 0.07f));
                 });
             }},
            {assets::kSpritePlay,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     // Subtracting from a polygon's value pushes its outline out by that much and
                     // rounds the corners, so the triangle is drawn a little larger than its
                     // points say.
                     return P::polygon(q, {{-0.32f, 0.48f}, {0.52f, 0}, {-0.32f, -0.48f}}) - 0.05f;
                 });
             }},
            {assets::kSpriteClose,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     return unite(P::capsule(q, {-0.45f, -0.45f}, {0.45f, 0.45f}, 0.11f),
                                  P::capsule(q, {-0.45f, 0.45f}, {0.45f, -0.45f}, 0.11f));
                 });
             }},
            {assets::kSpriteBack,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     float d = P::capsule(q, {-0.5f, 0}, {0.55f, 0}, 0.1f);
                     d = unite(d, P::capsule(q, {-0.5f, 0}, {-0.1f, 0.42f}, 0.1f));
                     return unite(d, P::capsule(q, {-0.5f, 0}, {-0.1f, -0.42f}, 0.1f));
                 });
             }},
            {assets::kSpriteArrowLeft,
             [](P& p) {
                 // The mirror image of the right arrow's points, with x negated. Change both lists
                 // together to keep the pair symmetrical.
                 std::vector<vec2> a = {{-0.75f, 0},    {0.05f, 0.7f},   {0.05f, 0.28f}, {0.7f, 0.28f},
                                        {0.7f, -0.28f}, {0.05f, -0.28f}, {0.05f, -0.7f}};
                 // The point list is built once and captured by value, because the shape function
                 // is evaluated over and over for the shadow and the fill.
                 symbol(p, [a](vec2 q) { return P::polygon(q, a) - 0.04f; });
             }},
            {assets::kSpriteArrowRight,
             [](P& p) {
                 std::vector<vec2> a = {{0.75f, 0},      {-0.05f, 0.7f},   {-0.05f, 0.28f}, {-0.7f, 0.28f},
                                        {-0.7f, -0.28f}, {-0.05f, -0.28f}, {-0.05f, -0.7f}};
                 symbol(p, [a](vec2 q) { return P::polygon(q, a) - 0.04f; });
             }},
            {assets::kSpriteSoundOn,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     // The same loudspeaker outline is used for the muted icon. Keep the two
                     // equal, or the speaker will shift when the icons are swapped.
                     float d = P::polygon(q, {{-0.62f, 0.2f},
                                              {-0.36f, 0.2f},
                                              {-0.02f, 0.52f},
                                              {-0.02f, -0.52f},
                                              {-0.36f, -0.2f},
                                              {-0.62f, -0.2f}}) -
                               0.03f;
                     // The angles are in radians from the positive x axis, so −0.8 to 0.8 opens
                     // the sound wave to the right, about 46 degrees up and down.
                     d = unite(d, P::arc(q, {0.0f, 0}, 0.3f, 0.06f, -0.8f, 0.8f));
                     return unite(d, P::arc(q, {0.0f, 0}, 0.55f, 0.06f, -0.8f, 0.8f));
                 });
             }},
            {assets::kSpriteSoundOff,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     float d = P::polygon(q, {{-0.62f, 0.2f},
                                              {-0.36f, 0.2f},
                                              {-0.02f, 0.52f},
                                              {-0.02f, -0.52f},
                                              {-0.36f, -0.2f},
                                              {-0.62f, -0.2f}}) -
                               0.03f;
                     d = unite(d, P::capsule(q, {0.2f, 0.25f}, {0.65f, -0.25f}, 0.07f));
                     return unite(d, P::capsule(q, {0.2f, -0.25f}, {0.65f, 0.25f}, 0.07f));
                 });
             }},
            {assets::kSpriteGift,
             [](P& p) {
                 auto box = [](vec2 q) { return P::roundBox(q, {0, -0.28f}, {0.58f, 0.42f}, 0.06f); };
                 auto lid = [](vec2 q) { return P::roundBox(q, {0, 0.2f}, {0.68f, 0.14f}, 0.06f); };
                 // One shadow is cast by box and lid together. Separate shadows would add up where
                 // the two overlap, between y = 0.06 and 0.14.
                 p.shadow([&](vec2 q) { return unite(box(q), lid(q)); }, {0.02f, -0.05f}, 0.07f, 0.4f);
                 p.paint(box, vgrad(rgb(0.95f, 0.25f, 0.3f), rgb(0.7f, 0.08f, 0.15f)));
                 p.paint(lid, vgrad(rgb(1.0f, 0.38f, 0.4f), rgb(0.85f, 0.15f, 0.2f)));
                 auto ribbon = [](vec2 q) {
                     return unite(P::roundBox(q, {0, -0.2f}, {0.11f, 0.54f}, 0.02f),
                                  unite(P::ring(q, {-0.2f, 0.5f}, 0.16f, 0.06f),
                                        P::ring(q, {0.2f, 0.5f}, 0.16f, 0.06f)));
                 };
                 p.paint(ribbon, vgrad(rgb(1, 0.92f, 0.45f), rgb(0.95f, 0.7f, 0.15f)));
             }},
            {assets::kSpriteLock,
             [](P& p) {
                 auto shape = [](vec2 q) {
                     // Angles 0 to kPi give the upper half circle. The two legs below start at its
                     // ends, 0.3 either side of the middle, with the same half-width of 0.085, so
                     // the shackle reads as one bent bar. The legs end at −0.05, inside the body,
                     // whose top is at 0.1.
                     float d = P::arc(q, {0, 0.18f}, 0.3f, 0.085f, 0.0f, kPi);
                     d = unite(d, P::capsule(q, {-0.3f, 0.18f}, {-0.3f, -0.05f}, 0.085f));
                     d = unite(d, P::capsule(q, {0.3f, 0.18f}, {0.3f, -0.05f}, 0.085f));
                     return unite(d, P::roundBox(q, {0, -0.3f}, {0.52f, 0.4f}, 0.1f));
                 };
                 symbol(p, shape);
                 p.fill(
                     [](vec2 q) {
                         return unite(P::circle(q, {0, -0.22f}, 0.1f),
                                      P::roundBox(q, {0, -0.38f}, {0.045f, 0.14f}, 0.03f));
                     },
                     rgb(0.25f, 0.27f, 0.32f));
             }},
            {assets::kSpriteTicket,
             [](P& p) {
                 auto ticket = [](vec2 q) {
                     float d = P::roundBox(q, {0, 0}, {0.85f, 0.5f}, 0.08f);
                     // The notches are centred exactly on the left and right edges of the ticket,
                     // so half of each circle bites into it.
                     d = subtract(d, P::circle(q, {-0.85f, 0}, 0.16f));
                     return subtract(d, P::circle(q, {0.85f, 0}, 0.16f));
                 };
                 p.shadow(ticket, {0.02f, -0.05f}, 0.07f, 0.4f);
                 p.paint(ticket, vgrad(rgb(1, 0.85f, 0.35f), rgb(0.92f, 0.58f, 0.12f)));
                 for (int i = 0; i < 5; ++i) {
                     // Five short dashes at y = −0.36, −0.18, 0, 0.18 and 0.36 form the tear line,
                     // evenly spread about the middle.
                     float y = -0.36f + 0.18f * static_cast<float>(i);
                     p.fill(
                         [y](vec2 q) {
                             return P::roundBox(q, {0.42f, y}, {0.018f, 0.05f}, 0.01f);
                         },
                         rgb(0.7f, 0.4f, 0.05f, 0.8f));
                 }
                 p.fill(
                     [](vec2 q) {
                         return P::star(q, {-0.15f, -0.02f}, 0.3f, 0.13f, 5);
                     },
                     rgb(1, 1, 1, 0.9f));
             }},
            {assets::kSpriteTrophy,
             [](P& p) {
                 auto cup = [](vec2 q) {
                     float bowl = P::polygon(q, {{-0.5f, 0.7f},
                                                 {0.5f, 0.7f},
                                                 {0.42f, 0.2f},
                                                 {0.2f, -0.08f},
                                                 {-0.2f, -0.08f},
                                                 {-0.42f, 0.2f}});
                     // The left handle sweeps from straight up, through the left, to straight
                     // down. The right one covers the opposite half circle, so both bulge away
                     // from the bowl.
                     float d = unite(bowl, P::arc(q, {-0.5f, 0.4f}, 0.2f, 0.055f, kPi / 2, 3 * kPi / 2));
                     d = unite(d, P::arc(q, {0.5f, 0.4f}, 0.2f, 0.055f, -kPi / 2, kPi / 2));
                     d = unite(d, P::roundBox(q, {0, -0.3f}, {0.08f, 0.24f}, 0.02f));
                     return unite(d, P::roundBox(q, {0, -0.66f}, {0.4f, 0.12f}, 0.04f));
                 };
                 p.shadow(cup, {0.02f, -0.05f}, 0.07f, 0.4f);
                 p.paint(cup, vgrad(rgb(1, 0.9f, 0.45f), rgb(0.85f, 0.5f, 0.08f)));
                 p.fill([](vec2 q) { return P::star(q, {0, 0.36f}, 0.2f, 0.09f, 5); }, rgb(1, 1, 1, 0.85f));
             }},
            {assets::kSpriteVideo,
             [](P& p) {
                 symbol(p, [](vec2 q) { return P::roundBox(q, {0, 0}, {0.72f, 0.48f}, 0.14f); });
                 p.fill(
                     [](vec2 q) {
                         return P::polygon(q, {{-0.18f, 0.26f}, {0.3f, 0}, {-0.18f, -0.26f}}) - 0.03f;
                     },
                     rgb(0.2f, 0.22f, 0.3f));
             }},
            {assets::kSpriteCheck,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     return unite(P::capsule(q, {-0.48f, 0.02f}, {-0.14f, -0.34f}, 0.12f),
                                  P::capsule(q, {-0.14f, -0.34f}, {0.52f, 0.42f}, 0.12f));
                 });
             }},
            {assets::kSpriteShield,
             [](P& p) {
                 auto pts = shieldPoints();
                 // Enlarges the shared outline for use without a badge around it, then lifts it a
                 // little: the tip moves from −0.56 to −0.64 and the peak from 0.58 to 0.785.
                 for (vec2& v : pts) v = v * 1.25f + vec2(0, 0.06f);
                 symbol(p, [pts](vec2 q) {
                     float tick = unite(P::capsule(q, {-0.22f, 0.02f}, {-0.05f, -0.16f}, 0.075f),
                                        P::capsule(q, {-0.05f, -0.16f}, {0.25f, 0.2f}, 0.075f));
                     // The tick is cut out of the shield rather than painted on it, so whatever
                     // lies behind the icon shows through.
                     return subtract(P::polygon(q, pts), tick);
                 });
             }},
            {assets::kSpriteExit,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     // A door frame open on the right, and an arrow leaving through it.
                     float d = P::capsule(q, {-0.55f, 0.6f}, {-0.55f, -0.6f}, 0.08f);
                     d = unite(d, P::capsule(q, {-0.55f, 0.6f}, {0.1f, 0.6f}, 0.08f));
                     d = unite(d, P::capsule(q, {-0.55f, -0.6f}, {0.1f, -0.6f}, 0.08f));
                     d = unite(d, P::capsule(q, {-0.2f, 0}, {0.62f, 0}, 0.08f));
                     d = unite(d, P::capsule(q, {0.62f, 0}, {0.35f, 0.27f}, 0.08f));
                     return unite(d, P::capsule(q, {0.62f, 0}, {0.35f, -0.27f}, 0.08f));
                 });
             }},
            {assets::kSpriteSettings,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     float d = P::circle(q, {0, 0}, 0.48f);
                     for (int i = 0; i < 8; ++i) {
                         // Turning the sample point back by i × 45 degrees places the tooth that
                         // far forward. For i = 2 the point (−0.6, 0) becomes (0, 0.6), the middle
                         // of the upright tooth, so that tooth sits on the left.
                         vec2 r = rot(q, -static_cast<float>(i) * kPi / 4);
                         // A tooth starts at 0.46 from the centre and the wheel ends at 0.48, so
                         // they overlap slightly and leave no gap.
                         d = unite(d, P::roundBox(r, {0, 0.6f}, {0.12f, 0.14f}, 0.04f));
                     }
                     // The hole is cut after all the teeth are joined, so that it goes through the
                     // finished wheel.
                     return subtract(d, P::circle(q, {0, 0}, 0.2f));
                 });
             }},
            {assets::kSpriteFinishFlag,
             [](P& p) {
                 p.fill(
                     [](vec2 q) {
                         return P::capsule(q, {-0.58f, -0.9f}, {-0.58f, 0.82f}, 0.05f);
                     },
                     rgb(0.85f, 0.85f, 0.88f));
                 auto flag = [](vec2 q) { return P::roundBox(q, {0.08f, 0.42f}, {0.6f, 0.38f}, 0.03f); };
                 p.shadow(flag, {0.02f, -0.04f}, 0.06f, 0.35f);
                 p.paint(flag, [](vec2 q) {
                     // Offsets and cell sizes fit the flag: from x = −0.52 to 0.68 there are six
                     // columns of 0.2, and from y = 0.04 to 0.8 four rows of 0.19. floor keeps
                     // cells below zero the same size, where a plain cast would round towards zero
                     // and merge two of them.
                     int cx = static_cast<int>(std::floor((q.x + 0.52f) / 0.2f));
                     // The sine moves the row lines up and down by at most 0.02, which gives the
                     // cloth a slight wave while the outline stays straight.
                     int cy = static_cast<int>(std::floor((q.y - 0.04f + 0.02f * std::sin(q.x * 6)) / 0.19f));
                     // For a negative odd sum the remainder is −1, so testing against 0 rather
                     // than 1 keeps the pattern alternating there too.
                     return (cx + cy) % 2 == 0 ? rgb(0.1f, 0.1f, 0.12f) : rgb(0.97f, 0.97f, 0.97f);
                 });
             }},
            {assets::kSpriteRocketIcon,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     float d = P::roundBox(q, {0, -0.05f}, {0.2f, 0.42f}, 0.12f);
                     d = unite(d, P::polygon(q, {{-0.2f, 0.3f}, {0, 0.82f}, {0.2f, 0.3f}}));
                     d = unite(d, P::polygon(q, {{-0.2f, -0.1f}, {-0.45f, -0.55f}, {-0.2f, -0.45f}}));
                     d = unite(d, P::polygon(q, {{0.2f, -0.1f}, {0.45f, -0.55f}, {0.2f, -0.45f}}));
                     return subtract(d, P::circle(q, {0, 0.15f}, 0.09f));
                 });
             }},
            {assets::kSpriteSatelliteIcon,
             [](P& p) {
                 symbol(p, [](vec2 q) {
                     float d = P::roundBox(q, {0, 0}, {0.2f, 0.26f}, 0.05f);
                     d = unite(d, P::capsule(q, {-0.3f, 0}, {0.3f, 0}, 0.03f));
                     d = unite(d, P::roundBox(q, {-0.6f, 0}, {0.27f, 0.2f}, 0.03f));
                     d = unite(d, P::roundBox(q, {0.6f, 0}, {0.27f, 0.2f}, 0.03f));
                     return unite(d, P::capsule(q, {0, 0.26f}, {0, 0.55f}, 0.03f));
                 });
                 for (float x : {-0.6f, 0.6f})
                     p.fill(
                         [x](vec2 q) {
                             // Thin centre lines, one each way, divide a panel into four cells.
                             // They run exactly as far as the panel's half-sizes of 0.27 and 0.2.
                             return unite(P::roundBox(q, {x, 0}, {0.27f, 0.012f}, 0),
                                          P::roundBox(q, {x, 0}, {0.012f, 0.2f}, 0));
                         },
                         rgb(0.45f, 0.5f, 0.6f));
             }},
            // The nine power-up badges.
            {"tuning0",
             [](P& p) {
                 badge(p, rgb(0.35f, 0.7f, 1.0f), rgb(0.08f, 0.3f, 0.75f));
                 auto pts = shieldPoints();
                 symbol(p, [pts](vec2 q) { return P::polygon(q, pts); });
                 // Overlaps a shield shrunk by 0.09 with the half plane x > 0, so only the right
                 // half is tinted and a white border remains around it.
                 p.fill([pts](vec2 q) { return std::max(P::polygon(q, pts) + 0.09f, -q.x); },
                        rgb(0.75f, 0.88f, 1.0f));
             }},
            {"tuning1",
             [](P& p) {
                 badge(p, rgb(1.0f, 0.72f, 0.3f), rgb(0.9f, 0.35f, 0.05f));
                 symbol(p, [](vec2 q) {
                     float d = 1e9f;
                     for (float y : {0.2f, -0.16f}) {
                         // Each y gives one upward chevron made of two strokes that meet at the
                         // top. For y = 0.2 they climb from height 0 at the sides to 0.34 in the
                         // middle; the second chevron is the same shape 0.36 lower.
                         d = unite(d, P::capsule(q, {-0.34f, y - 0.2f}, {0, y + 0.14f}, 0.09f));
                         d = unite(d, P::capsule(q, {0.34f, y - 0.2f}, {0, y + 0.14f}, 0.09f));
                     }
                     return d;
                 });
             }},
            {"tuning2",
             [](P& p) {
                 badge(p, rgb(0.5f, 0.92f, 0.45f), rgb(0.1f, 0.55f, 0.2f));
                 symbol(p, [](vec2 q) {
                     float d = 1e9f;
                     for (float x : {-0.2f, 0.2f}) {
                         d = unite(d, P::roundBox(q, {x, -0.06f}, {0.14f, 0.34f}, 0.05f));
                         d = unite(d, P::roundBox(q, {x, 0.33f}, {0.06f, 0.05f}, 0.02f));
                     }
                     return d;
                 });
                 for (float x : {-0.2f, 0.2f})
                     p.fill(
                         [x](vec2 q) {
                             return unite(P::capsule(q, {x - 0.07f, -0.06f}, {x + 0.07f, -0.06f}, 0.028f),
                                          P::capsule(q, {x, -0.13f}, {x, 0.01f}, 0.028f));
                         },
                         rgb(0.15f, 0.6f, 0.25f));
             }},
            {"tuning3",
             [](P& p) {
                 badge(p, rgb(0.78f, 0.55f, 1.0f), rgb(0.42f, 0.15f, 0.75f));
                 symbol(p, [](vec2 q) {
                     // The half circle ends at x = 0.36 and x = −0.24. The straight leg carries on
                     // from the first end, and the arrowhead is centred under the second, so
                     // moving the arc means moving both.
                     float d = P::arc(q, {0.06f, -0.04f}, 0.3f, 0.085f, 0.0f, kPi);
                     d = unite(d, P::capsule(q, {0.36f, -0.04f}, {0.36f, -0.3f}, 0.085f));
                     return unite(
                         d, P::polygon(q, {{-0.48f, -0.02f}, {-0.0f, -0.02f}, {-0.24f, -0.42f}}) - 0.02f);
                 });
             }},
            {"tuning4",
             [](P& p) {
                 badge(p, rgb(1.0f, 0.45f, 0.45f), rgb(0.75f, 0.1f, 0.12f));
                 symbol(p, [](vec2 q) {
                     // Turning the sample by −45 degrees leans the spanner 45 degrees to the left,
                     // with its head at the upper left. Every part below must use r, not q, to
                     // lean with it.
                     vec2 r = rot(q, -kPi / 4);
                     float d = P::roundBox(r, {0, -0.12f}, {0.075f, 0.36f}, 0.06f);
                     float head = P::circle(r, {0, 0.3f}, 0.2f);
                     // The jaw is cut from the head before the handle is joined on, so the cut can
                     // only affect the head. It reaches down to y = 0.3, the centre of the circle.
                     head = subtract(head, P::roundBox(r, {0, 0.46f}, {0.075f, 0.16f}, 0.02f));
                     return unite(d, head);
                 });
             }},
            {"tuning5",
             [](P& p) {
                 badge(p, rgb(0.45f, 0.85f, 0.95f), rgb(0.1f, 0.45f, 0.62f));
                 auto body = [](vec2 q) {
                     // Angles from kPi to 2 × kPi give the lower half circle. The legs stand on
                     // its ends at ±0.26 with the same half-width of 0.11, which makes an even
                     // horseshoe open at the top.
                     float d = P::arc(q, {0, 0.02f}, 0.26f, 0.11f, kPi, 2 * kPi);
                     d = unite(d, P::roundBox(q, {-0.26f, 0.2f}, {0.11f, 0.19f}, 0.0f));
                     return unite(d, P::roundBox(q, {0.26f, 0.2f}, {0.11f, 0.19f}, 0.0f));
                 };
                 p.shadow(body, {0.02f, -0.05f}, 0.06f, 0.35f);
                 p.fill(body, rgb(0.92f, 0.15f, 0.15f));
                 // Repaints only the part of the body above y = 0.28. The legs end at 0.39, so
                 // each gets a pale tip 0.11 high.
                 p.fill([body](vec2 q) { return std::max(body(q), 0.28f - q.y); }, rgb(0.95f, 0.95f, 0.97f));
             }},
            {"tuning6",
             [](P& p) {
                 badge(p, rgb(1.0f, 0.9f, 0.35f), rgb(0.88f, 0.6f, 0.05f));
                 symbol(p, [](vec2 q) {
                     float d = P::circle(q, {0, 0}, 0.13f);
                     for (int k = 0; k < 3; ++k) {
                         // Three equal sectors, 120 degrees apart, starting at 0.3, about 2.39 and
                         // about 4.49 radians. An inner arc covers 1.45 of the 2.09 radians in a
                         // sector, which leaves the gaps; the outer arcs start 0.3 earlier, so the
                         // gaps are staggered.
                         float a0 = static_cast<float>(k) * 2 * kPi / 3 + 0.3f;
                         d = unite(d, P::arc(q, {0, 0}, 0.3f, 0.05f, a0, a0 + 1.45f));
                         d = unite(d, P::arc(q, {0, 0}, 0.5f, 0.05f, a0 - 0.3f, a0 + 1.3f));
                     }
                     return d;
                 });
             }},
            {"tuning7",
             [](P& p) {
                 badge(p, rgb(1.0f, 0.85f, 0.4f), rgb(0.85f, 0.5f, 0.06f));
                 symbol(p, [](vec2 q) {
                     float d = unite(P::capsule(q, {-0.46f, -0.17f}, {-0.14f, 0.17f}, 0.07f),
                                     P::capsule(q, {-0.46f, 0.17f}, {-0.14f, -0.17f}, 0.07f));
                     vec2 c(0.22f, 0.14f);
                     d = unite(d, P::arc(q, c, 0.17f, 0.07f, -0.7f, kPi + 0.35f));
                     // The point where the arc begins, at angle −0.7, or about (0.35, 0.03). The
                     // slanted stroke of the 2 starts there, so the radius 0.17 and the angle must
                     // match those of the arc above or the digit will break apart.
                     vec2 e = c + 0.17f * vec2(std::cos(-0.7f), std::sin(-0.7f));
                     d = unite(d, P::capsule(q, e, {0.04f, -0.3f}, 0.07f));
                     return unite(d, P::capsule(q, {0.04f, -0.3f}, {0.42f, -0.3f}, 0.07f));
                 });
             }},
            {"tuning8",
             [](P& p) {
                 badge(p, rgb(1.0f, 0.5f, 0.85f), rgb(0.72f, 0.12f, 0.55f));
                 symbol(p, [](vec2 q) {
                     float d = P::ring(q, {0.06f, 0.12f}, 0.27f, 0.065f);
                     d = unite(d, P::capsule(q, {-0.12f, -0.1f}, {-0.38f, -0.46f}, 0.065f));
                     // A wider round collar covers the joint where the handle meets the ring of
                     // the magnifying glass.
                     return unite(d, P::circle(q, {-0.12f, -0.1f}, 0.11f));
                 });
             }},
        };
        // Adds the pointer drawings while the map is still local and can be changed. Callers see
        // the table only as const, so this is the place where further entries can join, and ids()
        // and build() then pick them up.
        addPointerArt(t);
        return t;
    }();
    return table;
}

SpriteArtwork battery() {
    P p(64, 128);
    // The absolute value turns a solid shape into its outline: it is 0 on the edge and grows both
    // ways. Taking off 0.045 leaves a wall 0.09 thick centred on the edge, with the inside left
    // transparent. The canvas is half as wide as it is high, so x runs only to ±0.5 and the wall
    // reaches 0.445.
    auto frame = [](vec2 q) { return std::abs(P::roundBox(q, {0, -0.08f}, {0.4f, 0.82f}, 0.14f)) - 0.045f; };
    p.fill(frame, rgb(1, 1, 1));
    p.fill([](vec2 q) { return P::roundBox(q, {0, 0.86f}, {0.17f, 0.07f}, 0.04f); }, rgb(1, 1, 1));
    return {assets::kSpriteBattery, p.toImage(), 0};
}

SpriteArtwork spark() {
    P p(64, 16);
    p.field([](vec2 q) {
        // The canvas is four times as wide as high, so x runs to ±4 and is scaled back to ±1.
        // Brightness is 1 in the middle, about 0.65 halfway along and 0 at the ends.
        float along = std::clamp(1.0f - (q.x / 4.0f) * (q.x / 4.0f), 0.0f, 1.0f);
        // Across the streak the falloff is a bell curve that drops to under 0.01 at the upper and
        // lower edges, so no hard border shows.
        float a = std::exp(-(q.y * q.y) / 0.2f) * std::pow(along, 1.5f);
        return rgb(1, 1, 1, a);
    });
    return {assets::kSpriteSpark, p.toImage(), 0};
}

SpriteArtwork flagEn() {
    P p(128, 64);
    auto clip = [](vec2 q) { return P::roundBox(q, {0, 0}, {1.95f, 0.95f}, 0.12f); };
    p.fill(clip, rgb(0.0f, 0.14f, 0.49f));
    // Wraps a shape so that it is limited to the rounded flag outline. Both functions are captured
    // by copy, because the returned function outlives the call that made it. Without the wrapper,
    // the diagonals and bars, which run past the edges, would fill in the rounded corners.
    auto clipped = [clip](auto f) { return [clip, f](vec2 q) { return std::max(f(q), clip(q)); }; };
    p.fill(clipped([](vec2 q) {
               return unite(P::capsule(q, {-2, -1}, {2, 1}, 0.2f), P::capsule(q, {-2, 1}, {2, -1}, 0.2f));
           }),
           rgb(1, 1, 1));
    // The paint order makes the pattern: red over the wider white diagonals, then the white cross
    // over both, then the narrower red cross. The difference between each pair of widths is the
    // white border that stays visible.
    p.fill(clipped([](vec2 q) {
               return unite(P::capsule(q, {-2, -1}, {2, 1}, 0.07f), P::capsule(q, {-2, 1}, {2, -1}, 0.07f));
           }),
           rgb(0.8f, 0.07f, 0.18f));
    p.fill(
        clipped([](vec2 q) {
            return unite(P::roundBox(q, {0, 0}, {0.34f, 1.2f}, 0), P::roundBox(q, {0, 0}, {2.2f, 0.34f}, 0));
        }),
        rgb(1, 1, 1));
    p.fill(clipped([](vec2 q) {
               return unite(P::roundBox(q, {0, 0}, {0.2f, 1.2f}, 0), P::roundBox(q, {0, 0}, {2.2f, 0.2f}, 0));
           }),
           rgb(0.8f, 0.07f, 0.18f));
    return {assets::kSpriteFlagEn, p.toImage(), 0};
}

SpriteArtwork flagRu() {
    P p(128, 64);
    auto clip = [](vec2 q) { return P::roundBox(q, {0, 0}, {1.95f, 0.95f}, 0.12f); };
    p.paint(clip, [](vec2 q) {
        // The flag is 1.9 high, so borders at ±0.317 split it into three bands of equal height.
        return q.y > 0.317f ? rgb(1, 1, 1)
                            : (q.y > -0.317f ? rgb(0.0f, 0.22f, 0.65f) : rgb(0.84f, 0.17f, 0.13f));
    });
    return {assets::kSpriteFlagRu, p.toImage(), 0};
}

}  // namespace

// The sprites with their own function come first, in the order written here, followed by the
// table's ids in the sorted order of the map. The list is made once and then shared by reference.
const std::vector<std::string>& SpriteArt::ids() {
    static const std::vector<std::string> list = [] {
        // These ids are kept by hand and must match the comparisons in build(). An id added only
        // here would fall through to the table lookup and come back with an empty image.
        std::vector<std::string> v = {assets::kSpritePlain, assets::kSpriteRounded, assets::kSpriteBattery,
                                      assets::kSpriteSpark, assets::kSpriteFlagEn,  assets::kSpriteFlagRu};
        for (auto& [id, fn] : iconTable()) v.push_back(id);
        return v;
    }();
    return list;
}

// Draws the sprite afresh on each call; nothing is cached, so callers should keep the result. The
// sprites with their own canvas size are tried first, then the table.
SpriteArtwork SpriteArt::build(const std::string& id) {
    if (id == assets::kSpritePlain) return plain();
    if (id == assets::kSpriteRounded) return rounded();
    if (id == assets::kSpriteBattery) return battery();
    if (id == assets::kSpriteSpark) return spark();
    if (id == assets::kSpriteFlagEn) return flagEn();
    if (id == assets::kSpriteFlagRu) return flagRu();
    auto it = iconTable().find(id);
    // An unknown id is not an error: it comes back with a default-constructed image, so a caller
    // that may pass one has to check for that.
    if (it == iconTable().end()) return {id, Image(), 0};
    // These two are soft fields with no sharp edges, so they get by with a quarter of the pixels.
    // The drawings are written in units rather than pixels, so the size changes only the
    // sharpness, not the layout.
    int size = (id == assets::kSpriteGlow || id == assets::kSpriteSmoke) ? 64 : kIcon;
    P p(size, size);
    it->second(p);
    return {id, p.toImage(), 0};
}

// Results come in the same order as ids(), so position i in one matches position i in the other.
// All the drawing happens within this call.
std::vector<SpriteArtwork> SpriteArt::buildAll() {
    std::vector<SpriteArtwork> out;
    for (const std::string& id : ids()) out.push_back(build(id));
    return out;
}

}  // namespace render
