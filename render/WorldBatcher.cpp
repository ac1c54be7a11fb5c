/*
 * Turns trails, sprites, particles and floating texts into world-space quads, sorts them far to
 * near and appends their vertices to the caller's list. build stores the view first, because the
 * passes read it to face the camera and to measure depth. Each pass hands its quads to addQuad,
 * which collects them in quads_ for the one sort at the end. Trails and effects also depend on
 * earlier frames: their trackers hold past positions under a key for each component, and are swept
 * once the frame's updates are done.
 */
#include "render/WorldBatcher.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Visual.h"
#include "render/SceneItems.h"
#include "render/SpriteAtlas.h"
#include "render/TextCache.h"

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Two components on one object differ by address. A component that later lands on the same address
// under another instance id still gets a different key, so it does not pick up the old track.
std::uint64_t trackKey(const engine::Component* c) {
    return c->gameObject().instanceId() * 0x9E3779B97F4A7C15ULL ^ reinterpret_cast<std::uintptr_t>(c);
}

// The longest axis of the matrix, for billboards, which drop the object's rotation and need a
// single factor: a scale of (1, 2, 1) gives 2.
float maxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

glm::vec4 saturate(glm::vec4 c) {
    return glm::clamp(c, glm::vec4(0), glm::vec4(1));
}

}  // namespace

void WorldBatcher::addQuad(const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], glm::vec4 colour, bool additive,
                           float texture) {
    SortQuad q;
    // Depth runs along the view direction, not straight to the camera, and is taken at the centre,
    // so a quad sorts as a whole. A centre 10 units ahead gets 10, or 9.95 when additive.
    glm::vec3 centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    // Light drawn after the smoke beside it: additive quads count as a little nearer.
    q.depth = glm::dot(centre - view_.position, view_.forward) - (additive ? 0.05f : 0.0f);
    for (int i = 0; i < 4; ++i) {
        BatchVertex& v = q.v[i];
        v.x = p[i].x;
        v.y = p[i].y;
        v.z = p[i].z;
        v.u = uv[i].x;
        v.v = uv[i].y;
        v.texture = texture;
        QuadBatch::colour(v, colour, additive);
    }
    quads_.push_back(q);
}

void WorldBatcher::billboard(glm::vec3 c, float w, float h, float rotation, const SpriteRegion& r,
                             glm::vec4 colour, bool additive) {
    float cs = std::cos(rotation), sn = std::sin(rotation);
    // Half axes turned within the view's plane; a positive rotation turns the picture
    // anticlockwise on screen.
    glm::vec3 right = (view_.right * cs + view_.up * sn) * (w * 0.5f);
    glm::vec3 up = (view_.up * cs - view_.right * sn) * (h * 0.5f);
    const glm::vec3 p[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
    const glm::vec2 uv[4] = {{r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}, {r.u0, r.v0}};
    addQuad(p, uv, colour, additive, atlas_.isPlain(r) ? QuadBatch::kSolid : QuadBatch::kSprite);
}

void WorldBatcher::trails(const SceneItems& items, double now, std::uint64_t frame) {
    const SpriteRegion* glow = atlas_.find(assets::kSpriteGlow);
    if (!glow) glow = &atlas_.plain();
    // Across the ribbon: a vertical slice through the middle of the soft glow, its inner part only,
    // so the ribbon has body and soft edges.
    const float um = (glow->u0 + glow->u1) * 0.5f;
    const float va = glow->v0 + (glow->v1 - glow->v0) * 0.2f, vb = glow->v1 - (glow->v1 - glow->v0) * 0.2f;
    for (engine::TrailRenderer* t : items.trails) {
        // The track is updated before the skip below, so a trail that draws nothing this frame
        // still records its movement.
        const glm::vec3 head = t->transform().position();
        const auto& track =
            trailTracks_.update(trackKey(t), head, now, t->time, t->emitting, t->clearSerial(), frame);
        const auto& pts = track.points;
        if (pts.empty() || t->time <= 0) continue;
        // Three stored points and the head make four points, hence up to three quads.
        const std::size_t n = pts.size() + 1;  // the live head closes the ribbon
        auto pointAt = [&](std::size_t i) { return i < pts.size() ? pts[i].pos : head; };
        auto ageAt = [&](std::size_t i) {
            return i < pts.size() ? static_cast<float>(now - pts[i].time) : 0.0f;
        };
        glm::vec3 prevL{0}, prevR{0};
        glm::vec4 prevC{0};
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec3 p = pointAt(i);
            // Taken between both neighbours, so the ribbon bends smoothly; at either end the point
            // itself stands in for the missing neighbour.
            glm::vec3 tangent = pointAt(std::min(i + 1, n - 1)) - pointAt(i > 0 ? i - 1 : 0);
            glm::vec3 toCam = view_.position - p;
            // Perpendicular to both the ribbon and the line to the camera, which turns the flat
            // side to the viewer. When the ribbon runs straight at the camera the product
            // vanishes, and the view's right replaces it to avoid dividing by zero.
            glm::vec3 side = glm::cross(tangent, toCam);
            float len = glm::length(side);
            side = len > 1e-6f ? side / len : view_.right;
            // 1 at the head, falling to 0 at the age of t->time, which is known to be positive
            // here.
            float f = std::clamp(1.0f - ageAt(i) / t->time, 0.0f, 1.0f);
            // The tail narrows to a quarter, not to nothing: a width of 0.4 gives half widths from
            // 0.2 down to 0.05.
            float half = t->width * 0.5f * (0.25f + 0.75f * f);
            glm::vec3 l = p - side * half, r = p + side * half;
            glm::vec4 c = saturate(t->color);
            // The root holds the brightness up for longer: at f = 0.25 half the alpha is left.
            c.w *= std::sqrt(f);
            // Points that coincide, such as a resting head on its newest point, would give a quad
            // without area. The previous edge is still moved on below.
            if (i > 0 && glm::length(p - pointAt(i - 1)) > 1e-5f) {
                const glm::vec3 q[4] = {prevL, prevR, r, l};
                const glm::vec2 uv[4] = {{um, va}, {um, vb}, {um, vb}, {um, va}};
                // Fade along the ribbon with the older end's colour.
                glm::vec4 mid = (prevC + c) * 0.5f;
                // A quad has one colour, so the fade goes in steps: end alphas of 0.5 and 1 give
                // 0.75.
                addQuad(q, uv, mid, true, QuadBatch::kSprite);
            }
            prevL = l;
            prevR = r;
            prevC = c;
        }
    }
    trailTracks_.sweep(frame);
}

// from and to are shares of a full turn, starting at the top and running clockwise as seen by the
// camera: 0 to 0.25 covers the upper right quarter. The thickness is centred on the radius.
void WorldBatcher::arc(glm::vec3 c, float radius, float thickness, float from, float to, glm::vec4 colour) {
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, from, 1.0f);
    if (to <= from) return;
    const SpriteRegion& plain = atlas_.plain();
    // Segments follow the arc's length, so a short arc is as smooth as a long one, with at least
    // one for a sliver.
    const int segments = std::max(1, static_cast<int>(std::ceil((to - from) * kArcSegments)));
    const float r0 = radius - thickness * 0.5f, r1 = radius + thickness * 0.5f;
    auto at = [&](float a, float r) { return c + (view_.right * std::sin(a) + view_.up * std::cos(a)) * r; };
    for (int i = 0; i < segments; ++i) {
        // The end angle of one segment comes from the same formula as the start of the next, so
        // neighbours meet without a gap.
        const float a0 =
            2 * kPi * (from + (to - from) * static_cast<float>(i) / static_cast<float>(segments));
        const float a1 =
            2 * kPi * (from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(segments));
        const glm::vec3 p[4] = {at(a0, r0), at(a0, r1), at(a1, r1), at(a1, r0)};
        const glm::vec2 uv[4] = {
            {plain.u0, plain.v0}, {plain.u1, plain.v0}, {plain.u1, plain.v1}, {plain.u0, plain.v1}};
        addQuad(p, uv, colour, false, QuadBatch::kSolid);
    }
}

void WorldBatcher::sprites(const SceneItems& items) {
    // Unlike in trails, a missing glow gets no replacement here; the halo is simply left out.
    const SpriteRegion* glow = atlas_.find(assets::kSpriteGlow);
    for (engine::SpriteRenderer* s : items.sprites) {
        const SpriteRegion* r = atlas_.find(s->sprite);
        if (!r) r = &atlas_.plain();
        glm::vec4 c = saturate(s->color);
        if (c.w <= 0) continue;
        glm::mat4 m = s->transform().localToWorldMatrix();
        // Applied after the object's own matrix, so the offset is in local units and turns and
        // scales with the object.
        if (s->offset != glm::vec3(0)) m = glm::translate(m, s->offset);
        if (s->billboard) {
            float sc = maxScale(m);
            const glm::vec3 centre(m[3]);
            const float w = s->size.x * sc, h = s->size.y * sc;
            // s->glow multiplies the sprite's size: 2 gives a halo twice as wide and high.
            if (s->glow > 0 && glow)
                billboard(centre, w * s->glow, h * s->glow, 0, *glow, glm::vec4(glm::vec3(c), c.w * 0.8f),
                          true);
            if (s->fill < 1.0f) {
                // A timer: the share still left, clockwise from the top, and a dark track for the rest.
                if (s->fill <= 0) continue;
                // The ring's outer edge is at 0.42 w + 0.08 w = 0.5 w, so it just fits the
                // sprite's width; its height and picture are not used.
                const float radius = w * 0.42f, thick = w * 0.16f;
                arc(centre, radius, thick, 0.0f, s->fill, c);
                arc(centre, radius, thick * 0.6f, s->fill, 1.0f, {0.05f, 0.05f, 0.08f, 0.35f * c.w});
                continue;
            }
            billboard(centre, w, h, 0, *r, c, false);
            continue;
        }
        // Without billboard the sprite lies in the object's local xy plane, so rotation and uneven
        // scale show.
        float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
        const glm::vec3 p[4] = {
            glm::vec3(m * glm::vec4(-hx, -hy, 0, 1)), glm::vec3(m * glm::vec4(hx, -hy, 0, 1)),
            glm::vec3(m * glm::vec4(hx, hy, 0, 1)), glm::vec3(m * glm::vec4(-hx, hy, 0, 1))};
        const glm::vec2 uv[4] = {{r->u0, r->v1}, {r->u1, r->v1}, {r->u1, r->v0}, {r->u0, r->v0}};
        if (s->glow > 0 && glow) {
            const float gx = hx * s->glow, gy = hy * s->glow;
            const glm::vec3 g[4] = {
                glm::vec3(m * glm::vec4(-gx, -gy, 0, 1)), glm::vec3(m * glm::vec4(gx, -gy, 0, 1)),
                glm::vec3(m * glm::vec4(gx, gy, 0, 1)), glm::vec3(m * glm::vec4(-gx, gy, 0, 1))};
            const glm::vec2 guv[4] = {
                {glow->u0, glow->v1}, {glow->u1, glow->v1}, {glow->u1, glow->v0}, {glow->u0, glow->v0}};
            // Queued before the sprite but drawn after it: both share a centre, and additive quads
            // get the smaller depth.
            addQuad(g, guv, glm::vec4(glm::vec3(c), c.w * 0.7f), true, QuadBatch::kSprite);
        }
        addQuad(p, uv, c, false, atlas_.isPlain(*r) ? QuadBatch::kSolid : QuadBatch::kSprite);
    }
}

void WorldBatcher::effects(const SceneItems& items, double now, std::uint64_t frame,
                           const std::vector<Particle>* extra) {
    // p.sprite indexes this array below, so the order must match that enum's values, and a new
    // value needs an entry here.
    const SpriteRegion* regions[4] = {atlas_.find(assets::kSpriteGlow), atlas_.find(assets::kSpriteSmoke),
                                      atlas_.find(assets::kSpriteSpark), atlas_.find(assets::kSpriteRing)};
    for (auto*& r : regions)
        if (!r) r = &atlas_.plain();
    particles_.clear();
    for (engine::ParticleEffect* fx : items.effects) {
        if (!fx->isPlaying()) continue;
        const glm::vec3 pos = fx->transform().position();
        const auto& track = emitterTracks_.update(trackKey(fx), pos, now, fx->duration + 0.25f, true,
                                                  fx->playSerial(), frame);
        const glm::vec3 up = fx->transform().up();
        EmitterState e{fx->kind,
                       fx->color,
                       fx->size,
                       fx->duration,
                       fx->loop,
                       fx->startedAt(),
                       fx->gameObject().instanceId()};
        // The callback gives the emitter's position at an earlier time t from its track, so a
        // particle can start where the emitter was then. It refers to locals of this loop and must
        // not be kept beyond the call.
        ParticleSystem::emit(
            e, now, pos, up, [&track, &pos](double t) { return TrailTracker::positionAt(track, t, pos); },
            particles_);
    }
    emitterTracks_.sweep(frame);
    // Extra particles join before the drawing loop, so they are softened and sorted like the
    // others.
    if (extra) particles_.insert(particles_.end(), extra->begin(), extra->end());
    // A copy, because softened moves and shrinks it.
    for (Particle p : particles_) {
        const SpriteRegion& r = *regions[static_cast<int>(p.sprite)];
        softened(p);
        if (glm::dot(p.stretch, p.stretch) > 1e-10f) {
            // A streak: long axis along the motion, short axis facing the camera.
            glm::vec3 axis = p.stretch * 0.5f;
            // The same construction as in trails, with the view's up as the fallback for motion
            // straight at the camera.
            glm::vec3 side = glm::cross(axis, view_.position - p.position);
            float len = glm::length(side);
            side = len > 1e-6f ? side / len * (p.size * 0.5f) : view_.up * (p.size * 0.5f);
            const glm::vec3 q[4] = {p.position - axis - side, p.position + axis - side,
                                    p.position + axis + side, p.position - axis + side};
            const glm::vec2 uv[4] = {{r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}, {r.u0, r.v0}};
            addQuad(q, uv, p.color, p.additive, atlas_.isPlain(r) ? QuadBatch::kSolid : QuadBatch::kSprite);
        } else {
            billboard(p.position, p.size, p.size, p.rotation, r, p.color, p.additive);
        }
    }
}

void WorldBatcher::texts(const SceneItems& items) {
    if (!text_) return;
    for (engine::FloatingText* ft : items.texts) {
        if (ft->text.empty() || ft->size <= 0) continue;
        glm::mat4 m = ft->transform().localToWorldMatrix();
        glm::vec3 centre(m[3]);
        const auto& lay = text_->prepare(ft, ft->text, kFloatingTextPixels, true, 0);
        const float worldPerPixel = ft->size / static_cast<float>(std::max(lay.lineSkip, 1));
        const float total = static_cast<float>(lay.lines.size()) * ft->size;
        for (std::size_t i = 0; i < lay.lines.size(); ++i) {
            const TextCache::Line* line = lay.rasters[i];
            // A line without a raster draws nothing but keeps its place, since the offset below
            // counts by index.
            if (!line) continue;
            float w = static_cast<float>(line->width) * worldPerPixel,
                  h = static_cast<float>(line->height) * worldPerPixel;
            // Centres the block on the object: two lines of size 1 sit at +0.5 and −0.5.
            glm::vec3 c = centre + view_.up * (total * 0.5f - ft->size * (static_cast<float>(i) + 0.5f));
            glm::vec3 right = view_.right * (w * 0.5f), up = view_.up * (h * 0.5f);
            const glm::vec3 p[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
            const glm::vec2 uv[4] = {
                {line->u0, line->v1}, {line->u1, line->v1}, {line->u1, line->v0}, {line->u0, line->v0}};
            // A dark halo first so names read over the bright Earth.
            const glm::vec3 shadow = -view_.up * (h * 0.04f) + view_.right * (h * 0.03f);
            const glm::vec3 ps[4] = {p[0] + shadow, p[1] + shadow, p[2] + shadow, p[3] + shadow};
            glm::vec4 col = saturate(ft->color);
            addQuad(ps, uv, {0, 0, 0, col.w * 0.6f}, false, QuadBatch::kText);
            addQuad(p, uv, col, false, QuadBatch::kText);
        }
    }
}

// Pulls a particle towards the camera and shrinks it by the same factor, so it looks equally large
// on screen. Leaving kSoftClearance aside, size 2 at distance 10 is pulled by 1: k is 0.9, giving
// size 1.8 at distance 9.
void WorldBatcher::softened(Particle& p) const {
    const glm::vec3 toP = p.position - view_.position;
    const float d = glm::length(toP);
    // The cap at half the distance keeps k at 0.5 or more, so a large particle cannot be pulled
    // past the camera.
    const float pull = std::min(p.size * 0.5f + glm::length(p.stretch) * 0.5f + kSoftClearance, d * 0.5f);
    if (d <= 1e-4f || pull <= 0) return;
    const float k = (d - pull) / d;
    p.position = view_.position + toP * k;
    p.size *= k;
    p.stretch *= k;
}

void WorldBatcher::build(const SceneItems& items, const ViewInfo& view, double now, std::uint64_t frame,
                         std::vector<BatchVertex>& out, const std::vector<Particle>* extra) {
    view_ = view;
    quads_.clear();
    // The order of the passes settles ties in depth: at equal depth trails come first and texts
    // last.
    trails(items, now, frame);
    sprites(items);
    effects(items, now, frame, extra);
    texts(items);
    order_.resize(quads_.size());
    // Sorting indices moves small integers instead of whole quads with their four vertices.
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Far to near; stable so equal depths keep their order (a text's halo under its letters).
    std::stable_sort(order_.begin(), order_.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return quads_[a].depth > quads_[b].depth; });
    out.reserve(out.size() + quads_.size() * 4);
    for (std::uint32_t i : order_)
        for (const BatchVertex& v : quads_[i].v) out.push_back(v);
}

}  // namespace render
