// The marks' pictures: each a dark rim or shadow round a light body, so the tint reads on any ground.
#include "render/PointerArt.h"

#include <cmath>
#include <vector>

#include "assets/Assets.h"
#include "render/SpriteArtKit.h"
#include "render/SpritePainter.h"

namespace render {

using glm::vec2;
using P = SpritePainter;
using artkit::rgb;
using artkit::vgrad;

namespace {

constexpr float kPi = 3.14159265358979f;

// Samples a closed heart curve at 48 even steps of t. Step 48 would repeat step 0, so the loop
// stops short of it. Before scaling, t = 0 gives the notch at (0, 13 - 5 - 2 - 1) = (0, 5), and t
// = pi gives the lower tip at y = -13 - 5 + 2 - 1 = -17.
std::vector<vec2> heartPoints(float scale, vec2 c) {
    std::vector<vec2> v;
    for (int i = 0; i < 48; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 48.0f;
        // A whole-number exponent keeps the sign of a negative sine, so the left half comes out as
        // the mirror of the right.
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        v.push_back(c + vec2(x, y) * scale);
    }
    return v;
}

}  // namespace

// The painters are stored here and run later, so their shapes capture points and other shapes by
// value; a reference to a local would dangle. Shapes are distance functions, negative inside: min
// joins two, max with a negated one cuts it out, and subtracting a constant grows the outline.
void addPointerArt(std::map<std::string, std::function<void(P&)>>& table) {
    const std::map<std::string, std::function<void(P&)>> marks = {
        {assets::kSpritePointer,
         [](P& p) {
             std::vector<vec2> arrow = {{0, 0.88f}, {0.62f, -0.6f}, {0, -0.28f}, {-0.62f, -0.6f}};
             auto a = [arrow](vec2 q) { return P::polygon(q, arrow) - 0.03f; };
             p.shadow(a, {0, -0.04f}, 0.1f, 0.45f);
             // A dark rim round a bright body: the tint colours the body, the rim reads on any ground.
             p.fill(a, rgb(0.06f, 0.06f, 0.08f));
             // The rim shape is grown by 0.03 and the body shrunk by 0.1, which leaves a dark band
             // about 0.13 wide.
             p.paint([arrow](vec2 q) { return P::polygon(q, arrow) + 0.1f; },
                     vgrad(rgb(1, 1, 1), rgb(0.82f, 0.82f, 0.82f)));
         }},
        {assets::kSpritePointerGoal,
         [](P& p) {
             // A pin: a round head drawn out to a point ahead, with a hollow eye in the head.
             auto pin = [](vec2 q) {
                 const float head = P::circle(q, {0, -0.22f}, 0.56f);
                 const float tip = P::polygon(q, {{0, 0.92f}, {0.46f, -0.02f}, {-0.46f, -0.02f}});
                 // At the eye's centre the joined head and tip are negative, but the negated
                 // circle gives +0.22, so max puts that point outside and the eye stays open.
                 return std::max(std::min(head, tip), -P::circle(q, {0, -0.22f}, 0.22f));
             };
             p.shadow(pin, {0, -0.04f}, 0.1f, 0.45f);
             // Growing the whole pin also narrows its hole: the rim reaches in from radius 0.22 to
             // 0.17.
             p.fill([pin](vec2 q) { return pin(q) - 0.05f; }, rgb(0.06f, 0.06f, 0.08f));
             p.paint(pin, vgrad(rgb(1, 1, 1), rgb(0.84f, 0.84f, 0.84f)));
         }},
        {assets::kSpritePointerThreat,
         [](P& p) {
             // Two sharp chevrons, one behind the other, with barbs out to the sides: nothing round.
             auto chevron = [](vec2 q, float y) {
                 return P::polygon(q, {{0, y + 0.62f},
                                       {0.8f, y - 0.2f},
                                       {0.5f, y - 0.2f},
                                       {0, y + 0.22f},
                                       {-0.5f, y - 0.2f},
                                       {-0.8f, y - 0.2f}});
             };
             // The front chevron has its tip at y = 0.88 and its inner notch at 0.48; the rear tip
             // is at 0.2. The gap of 0.28 between them leaves room for both rims.
             auto threat = [chevron](vec2 q) { return std::min(chevron(q, 0.26f), chevron(q, -0.42f)); };
             p.shadow(threat, {0, -0.04f}, 0.1f, 0.45f);
             p.fill([threat](vec2 q) { return threat(q) - 0.06f; }, rgb(0.06f, 0.06f, 0.08f));
             p.paint(threat, vgrad(rgb(1, 1, 1), rgb(0.86f, 0.86f, 0.86f)));
         }},
        {assets::kSpriteDamage,
         [](P& p) {
             // A riveted hull plate with a jagged crack through it, the crack's edges lit red.
             auto plate = [](vec2 q) { return P::roundBox(q, {0, 0}, {0.7f, 0.78f}, 0.16f); };
             // The crack runs to y = 0.95 and -0.95, past the plate's ends, so cutting it out
             // parts the plate in two.
             const std::vector<vec2> crack = {
                 {-0.12f, 0.95f}, {0.1f, 0.95f},    {0.02f, 0.36f},  {0.3f, 0.1f},  {0.04f, -0.3f},
                 {0.16f, -0.95f}, {-0.06f, -0.95f}, {-0.16f, -0.3f}, {0.08f, 0.1f}, {-0.2f, 0.36f}};
             auto split = [plate, crack](vec2 q) { return std::max(plate(q), -P::polygon(q, crack)); };
             p.shadow(split, {0.02f, -0.06f}, 0.08f, 0.45f);
             p.paint(split, vgrad(rgb(0.78f, 0.8f, 0.86f), rgb(0.46f, 0.48f, 0.56f)));
             // The red crack is 0.06 wider than the dark one filled over it next, so only a red
             // edge remains; swapping the two fills would hide the dark core.
             p.fill([crack](vec2 q) { return P::polygon(q, crack) - 0.06f; }, rgb(1.0f, 0.32f, 0.18f, 0.9f));
             p.fill([crack](vec2 q) { return P::polygon(q, crack); }, rgb(0.12f, 0.04f, 0.04f));
             for (vec2 r : {vec2(-0.5f, 0.56f), vec2(0.5f, 0.56f), vec2(-0.5f, -0.56f), vec2(0.5f, -0.56f)})
                 p.fill([r](vec2 q) { return P::circle(q, r, 0.07f); }, rgb(0.3f, 0.32f, 0.38f));
         }},
        {assets::kSpriteMarkerHit,
         [](P& p) {
             vec2 c(0, -0.4f);
             auto m = [c](vec2 q) {
                 // The arc spans 40 degrees to each side of straight up. Its centre sits at y =
                 // -0.4, so the longest tick ends at -0.4 + 1.3 = 0.9.
                 float d = P::arc(q, c, 0.8f, 0.09f, glm::radians(50.0f), glm::radians(130.0f));
                 for (float deg : {65.0f, 90.0f, 115.0f}) {
                     vec2 dir(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
                     float len = deg == 90.0f ? 1.3f : 1.15f;
                     d = std::min(d, P::capsule(q, c + dir * 0.95f, c + dir * len, 0.055f));
                 }
                 return d;
             };
             p.shadow(m, {0, -0.03f}, 0.08f, 0.4f);
             p.fill(m, rgb(1, 1, 1));
         }},
        {assets::kSpriteHeart,
         [](P& p) {
             // With this scale and offset the lower tip lands at 0.08 - 17 * 0.052 = -0.804 and
             // the sides at about 0.83 either way.
             auto pts = heartPoints(0.052f, {0, 0.08f});
             auto h = [pts](vec2 q) { return P::polygon(q, pts); };
             p.shadow(h, {0.02f, -0.06f}, 0.08f, 0.4f);
             p.paint(h, vgrad(rgb(1.0f, 0.42f, 0.45f), rgb(0.78f, 0.05f, 0.15f)));
             p.paint(
                 [pts](vec2 q) {
                     // Taking the max with the heart keeps the gloss spot inside its outline.
                     return std::max(P::polygon(q, pts), P::circle(q, {-0.3f, 0.35f}, 0.22f));
                 },
                 [](vec2) { return rgb(1, 1, 1, 0.35f); });
         }},
    };
    // Inserting a range skips ids already in the table, so an earlier painter for the same id
    // stays.
    table.insert(marks.begin(), marks.end());
}

}  // namespace render
