#include "render/FeedbackLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "render/SpriteAtlas.h"
#include "render/TextCache.h"

namespace render {

namespace {

using Kind = engine::FeedbackEvent::Kind;
constexpr float kPi = 3.14159265358979f;
// How far under an upgraded model its pedestal's ring lies (world units).
constexpr float kStageDrop = 2.6f;
// The HUD's row along the top of the window, in pixels at 720 lines.
constexpr float kHudBand = 150.0f;

double lifeOf(Kind k) {
    switch (k) {
        case Kind::Collected:
            return FeedbackLayer::kCollectLife;
        case Kind::Hit:
            return FeedbackLayer::kHitLife;
        case Kind::Destroyed:
            return FeedbackLayer::kDestroyLife;
        case Kind::Upgraded:
            return FeedbackLayer::kUpgradeLife;
        case Kind::CityPassed:
            return FeedbackLayer::kCityLife;
        case Kind::Finished:
            return FeedbackLayer::kFinishLife;
    }
    return 0;
}

BatchVertex vert(glm::vec2 p, glm::vec2 uv, glm::vec4 c, float tex, bool additive = false) {
    BatchVertex b{};
    b.x = p.x;
    b.y = p.y;
    b.z = 0;
    b.u = uv.x;
    b.v = uv.y;
    b.texture = tex;
    QuadBatch::colour(b, c, additive);
    return b;
}

// A quad of four corners (clockwise from the top left) with a colour each.
void quad(std::vector<BatchVertex>& out, const glm::vec2 (&p)[4], const glm::vec4 (&c)[4],
          const SpriteRegion& r, float tex, bool additive = false) {
    const glm::vec2 uv[4] = {{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}};
    for (int i = 0; i < 4; ++i) out.push_back(vert(p[i], uv[i], c[i], tex, additive));
}

// A sprite centred at `c`, `size` pixels across, turned by `angle` (radians, clockwise on screen).
void sprite(std::vector<BatchVertex>& out, const SpriteRegion& r, glm::vec2 c, float size, float angle,
            glm::vec4 colour, bool additive = false) {
    const float h = size * 0.5f, cs = std::cos(angle), sn = std::sin(angle);
    // With y down a positive angle turns clockwise: at a quarter turn the top (0, -h) lands on the
    // right at (h, 0).
    auto at = [&](float x, float y) { return c + glm::vec2(x * cs - y * sn, x * sn + y * cs); };
    const glm::vec2 p[4] = {at(-h, -h), at(h, -h), at(h, h), at(-h, h)};
    const glm::vec4 cols[4] = {colour, colour, colour, colour};
    quad(out, p, cols, r, QuadBatch::kSprite, additive);
}

// A glow round the window's edges, fading inward over `depth` pixels.
void edgeGlow(std::vector<BatchVertex>& out, const SpriteRegion& plain, float w, float h, float depth,
              glm::vec4 colour) {
    const glm::vec4 in(glm::vec3(colour), 0), edge = colour;
    const glm::vec2 o[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const glm::vec2 i[4] = {{depth, depth}, {w - depth, depth}, {w - depth, h - depth}, {depth, h - depth}};
    // Four trapezoids, one to a side, from outer corner k to the next; the modulo closes the ring.
    // They meet along the corners' diagonals, so the glow is not doubled there.
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        const glm::vec2 p[4] = {o[k], o[n], i[n], i[k]};
        const glm::vec4 c[4] = {edge, edge, in, in};
        quad(out, p, c, plain, QuadBatch::kSolid);
    }
}

// Window pixels (y down) of a world point; false when it is behind the camera.
bool project(const glm::mat4& viewProj, glm::vec3 p, float w, float h, glm::vec2& out) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1);
    // At or behind the eye the division would mirror the point or blow it up. `out` is left
    // untouched, so a caller's starting value survives.
    if (c.w <= 1e-4f) return false;
    // Clip space runs from -1 to 1 with y up: (0, 0) becomes the window's centre, and y = 1
    // becomes pixel row 0.
    out = glm::vec2((c.x / c.w * 0.5f + 0.5f) * w, (0.5f - c.y / c.w * 0.5f) * h);
    return true;
}

void line(std::vector<BatchVertex>& out, TextCache* text, const std::string& s, glm::vec2 centre, int px,
          glm::vec4 colour) {
    if (!text) return;
    const TextCache::Line* l =
        text->line(s, std::clamp(px, TextCache::kMinPixels, TextCache::kMaxPixels), true);
    if (!l) return;
    const float w = static_cast<float>(l->width), hh = static_cast<float>(l->height);
    const glm::vec2 o = glm::round(centre - glm::vec2(w, hh) * 0.5f);
    SpriteRegion r{};
    r.u0 = l->u0;
    r.v0 = l->v0;
    r.u1 = l->u1;
    r.v1 = l->v1;
    // A dark outline all round and a drop shadow under it: the gold reads over white ice, pale
    // desert and dark sea alike.
    const float edge = std::max(1.0f, std::round(static_cast<float>(px) * 0.06f));
    const float drop = std::max(1.0f, std::round(static_cast<float>(px) * 0.09f));
    const glm::vec4 dark(0.03f, 0.03f, 0.08f, colour.w * 0.9f), soft(0, 0, 0, colour.w * 0.45f);
    auto copy = [&](glm::vec2 d, glm::vec4 tint) {
        const glm::vec2 p[4] = {o + d, o + d + glm::vec2(w, 0), o + d + glm::vec2(w, hh),
                                o + d + glm::vec2(0, hh)};
        const glm::vec4 c[4] = {tint, tint, tint, tint};
        quad(out, p, c, r, QuadBatch::kText);
    };
    copy(glm::vec2(drop * 0.5f, drop + edge), soft);
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * kPi / 4;
        copy(glm::round(glm::vec2(std::cos(a), std::sin(a)) * edge), dark);
    }
    const glm::vec2 p[4] = {o, o + glm::vec2(w, 0), o + glm::vec2(w, hh), o + glm::vec2(0, hh)};
    const glm::vec4 c[4] = {colour, colour, colour, colour};
    quad(out, p, c, r, QuadBatch::kText);
}

}  // namespace

void FeedbackLayer::update(const engine::Feedback& feedback, double realNow) {
    // Serials only grow within one world, so a lower last serial means the count began again.
    // Keeping the old seen_ would hide the new events until they caught up with it.
    if (feedback.lastSerial() < seen_) {
        active_.clear();
        seen_ = 0;
    }
    for (const engine::FeedbackEvent& ev : feedback.since(seen_)) {
        // The age counts from this moment, not from the event's own time. seen_ moves along with
        // each event, which relies on their coming in rising order.
        active_.push_back({ev, realNow});
        seen_ = ev.serial;
    }
    std::erase_if(active_, [realNow](const Active& a) { return realNow - a.shownAt > lifeOf(a.event.kind); });
}

float FeedbackLayer::shakeAmplitude(double age) {
    if (age < 0 || age >= kShakeLife) return 0;
    const float t = static_cast<float>(age / kShakeLife);
    // Falls off as a square: 1 at the start, 0.25 at half of kShakeLife, 0 at its end, with no
    // jump.
    return (1 - t) * (1 - t);
}

glm::vec2 FeedbackLayer::shake(double realNow) const {
    float a = 0;
    for (const Active& e : active_) {
        if (e.event.kind != Kind::Hit && e.event.kind != Kind::Destroyed) continue;
        const float strength = e.event.kind == Kind::Destroyed ? 0.55f : 0.3f;
        a = std::max(a, strength * shakeAmplitude(realNow - e.shownAt));
    }
    if (a <= 0) return glm::vec2(0);
    const float t = static_cast<float>(std::fmod(realNow, 100.0));
    return a * glm::vec2(std::sin(t * 83.0f) * 0.8f + std::sin(t * 37.0f) * 0.2f,
                         std::cos(t * 71.0f) * 0.8f + std::cos(t * 29.0f) * 0.2f);
}

void FeedbackLayer::particles(double realNow, std::vector<Particle>& out) const {
    using PK = engine::ParticleEffect::Kind;
    for (const Active& a : active_) {
        const engine::FeedbackEvent& ev = a.event;
        // Up is away from the globe's centre in flight; the garage stage stands upright in the world.
        const glm::vec3 up = ev.kind == Kind::Upgraded      ? glm::vec3(0, 1, 0)
                             : glm::length(ev.position) > 0 ? glm::normalize(ev.position)
                                                            : glm::vec3(0, 0, -1);
        auto burst = [&](PK kind, glm::vec4 colour, float size, float duration, glm::vec3 at, int salt) {
            EmitterState s{kind,
                           colour,
                           size,
                           duration,
                           false,
                           a.shownAt,
                           ev.serial * 7 + static_cast<std::uint64_t>(salt)};
            if (realNow - a.shownAt >= duration) return;
            ParticleSystem::emit(
                s, realNow, at, up, [at](double) { return at; }, out);
        };
        switch (ev.kind) {
            case Kind::Collected: {
                // At the lamp, which stands a unit over the station's foot.
                const glm::vec3 lamp = ev.position + up * assets::kStationBeaconHeight;
                burst(PK::Fireworks, {1.0f, 0.85f, 0.3f, 1}, 1.6f, 0.9f, lamp, 1);
                burst(PK::Ring, {1.0f, 0.9f, 0.4f, 0.9f}, 2.6f, 0.5f, lamp, 2);
                break;
            }
            case Kind::Hit:
                burst(PK::Sparks, {1.0f, 0.6f, 0.2f, 1}, 1.4f, 0.6f, ev.position, 1);
                burst(PK::Explosion, {1.0f, 0.45f, 0.2f, 1}, 0.9f, 0.5f, ev.position, 2);
                break;
            case Kind::Destroyed:
                burst(PK::Explosion, {1.0f, 0.7f, 0.3f, 1}, 3.2f, 1.4f, ev.position, 1);
                burst(PK::Ring, {1.0f, 0.85f, 0.6f, 1}, 9.0f, 0.9f, ev.position, 2);
                burst(PK::Sparks, {1.0f, 0.75f, 0.35f, 1}, 3.0f, 1.8f, ev.position, 3);
                burst(PK::Fireworks, {0.8f, 0.82f, 0.86f, 1}, 2.4f, 2.2f, ev.position, 4);
                break;
            case Kind::Upgraded:
                // Sparks round the model and a ring running out over the pedestal.
                burst(PK::Fireworks, {0.45f, 0.9f, 1.0f, 1}, 3.2f, 1.1f, ev.position, 1);
                burst(PK::Sparks, {1.0f, 0.85f, 0.35f, 1}, 2.4f, 0.9f, ev.position, 2);
                burst(PK::Ring, {0.4f, 0.85f, 1.0f, 1}, 7.0f, 0.8f, ev.position - up * kStageDrop, 3);
                break;
            case Kind::CityPassed:
                // At the marker, in its colour, with a ring running out over the city.
                burst(PK::Fireworks, {1.0f, 0.45f, 0.3f, 1}, 2.2f, 1.0f, ev.position, 1);
                burst(PK::Ring, {1.0f, 0.8f, 0.4f, 0.9f}, 4.0f, 0.6f, ev.position, 2);
                break;
            case Kind::Finished:
                // Over the finish gate while the race stands still: fireworks of every colour.
                burst(PK::Fireworks, {1.0f, 0.85f, 0.3f, 1}, 3.4f, 1.8f, ev.position, 1);
                burst(PK::Fireworks, {0.4f, 0.9f, 1.0f, 1}, 2.8f, 1.6f, ev.position + up * 0.8f, 2);
                burst(PK::Fireworks, {1.0f, 0.4f, 0.7f, 1}, 2.4f, 1.7f, ev.position - up * 0.3f, 3);
                burst(PK::Ring, {1.0f, 0.95f, 0.7f, 1}, 8.0f, 0.9f, ev.position, 4);
                break;
        }
    }
}

glm::vec2 FeedbackLayer::edgePoint(glm::vec2 from, glm::vec2 dir, float width, float height, float inset) {
    // In a window narrower than two insets the far side falls back to the near one, so the clamps
    // keep their lower bound no higher than the upper.
    const float x0 = inset, x1 = std::max(inset, width - inset), y0 = inset,
                y1 = std::max(inset, height - inset);
    from = glm::clamp(from, glm::vec2(x0, y0), glm::vec2(x1, y1));
    const float len = glm::length(dir);
    // Without a direction the answer is the top edge, straight above the start.
    if (len < 1e-6f) return {from.x, y0};
    dir /= len;
    float t = 1e30f;
    // The smallest distance to a side ahead is where the ray leaves. In 1280x720 with inset 20,
    // from (640, 360) along (1, 1), the bottom comes first, at (980, 700). Components near zero
    // are skipped, as they never reach their sides.
    if (dir.x > 1e-6f) t = std::min(t, (x1 - from.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (x0 - from.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (y1 - from.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (y0 - from.y) / dir.y);
    return glm::clamp(from + dir * t, glm::vec2(x0, y0), glm::vec2(x1, y1));
}

float FeedbackLayer::footBand(engine::Engine& e, float height) {
    engine::GameObject* strip = e.find("rankStrip");
    if (!strip || !engine::Ui::visible(*strip)) return 0;
    const auto* r = strip->getComponent<engine::UIRect>();
    return r ? std::clamp(height - r->screenRect().y, 0.0f, height) : 0;
}

long long FeedbackLayer::tally(long long target, double elapsed, double length) {
    if (length <= 0 || elapsed >= length) return target;
    if (elapsed <= 0) return 0;
    const double t = elapsed / length;
    // A cubic ease out: halfway through, 1 - 0.125 = 0.875, so a target of 100 shows 87.
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    return static_cast<long long>(std::floor(static_cast<double>(target) * eased));
}

void FeedbackLayer::overlay(engine::Engine& e, const Screen& s, double realNow, const SpriteAtlas& atlas,
                            TextCache* text, std::vector<BatchVertex>& out) {
    const float w = s.width, h = s.height, unit = std::min(w, h) / 720.0f;
    const SpriteRegion& plain = atlas.plain();
    if (s.dim > 0) {
        const glm::vec2 p[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const glm::vec4 c(0, 0, 0, s.dim);
        const glm::vec4 cs[4] = {c, c, c, c};
        quad(out, p, cs, plain, QuadBatch::kSolid);
    }

    // Hits and the destruction colour the edges; the destruction first whitens the whole screen.
    float red = 0, white = 0;
    for (const Active& a : active_) {
        const double age = realNow - a.shownAt;
        if (a.event.kind == Kind::Hit) red = std::max(red, static_cast<float>(std::max(0.0, 1 - age / 0.5)));
        if (a.event.kind == Kind::Destroyed) {
            red = std::max(red, static_cast<float>(std::max(0.0, 1 - age / 1.2)));
            white = std::max(white, static_cast<float>(std::max(0.0, 1 - age / 0.3)));
        }
    }
    if (red > 0) edgeGlow(out, plain, w, h, 150 * unit, {0.95f, 0.08f, 0.05f, 0.7f * red});
    if (white > 0) {
        const glm::vec2 p[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const glm::vec4 c(1.0f, 0.93f, 0.8f, 0.5f * white * white);
        const glm::vec4 cs[4] = {c, c, c, c};
        quad(out, p, cs, plain, QuadBatch::kSolid);
    }

    // Rockets closing in: a pulsing arrow at the edge on the side they come from.
    // A threat's shape, never a goal's: the player tells a rocket from a station by its outline.
    const SpriteRegion* pointer = atlas.find(assets::kSpritePointerThreat);
    const SpriteRegion* glow = atlas.find(assets::kSpriteGlow);
    engine::GameObject* cam = e.findWithTag("MainCamera");
    engine::FixedJoint* rig = cam ? cam->getComponent<engine::FixedJoint>() : nullptr;
    engine::GameObject* satellite = rig ? rig->connectedBody : nullptr;
    glm::vec2 satScreen(w * 0.5f, h * 0.5f);
    // Not while the game stands still (a panel over a stopped run).
    if (satellite && satellite->activeInHierarchy() && pointer && e.time().timeScale > 0 &&
        s.warningAlpha > 0) {
        const engine::Transform& st = satellite->transform();
        project(s.viewProj, st.position(), w, h, satScreen);
        for (engine::GameObject* rocket : e.findGameObjectsWithTag("racket")) {
            const glm::vec3 p = rocket->transform().position();
            const float z = st.inverseTransformPoint(p).z;
            if (z >= kWarnDepth) continue;
            glm::vec2 at;
            glm::vec2 dir;
            if (project(s.viewProj, p, w, h, at))
                dir = at - satScreen;
            else  // behind the camera: the side it lies to
                dir = glm::vec2(glm::dot(p - st.position(), s.cameraRight),
                                -glm::dot(p - st.position(), s.cameraUp));
            const float near = std::clamp((kWarnDepth - z) / kWarnDepth, 0.0f, 1.0f);
            const float pulse =
                0.65f + 0.35f * std::sin(static_cast<float>(std::fmod(realNow, 100.0)) * 14.0f);
            const float size = (44 + 28 * near) * unit;
            // On the edges of the window below the HUD's top row, and above a strip along the foot.
            const float band = std::min(kHudBand * unit, h * 0.4f);
            const float foot = std::min(footBand(e, h), h * 0.4f);
            glm::vec2 c = edgePoint(satScreen - glm::vec2(0, band), dir, w, h - band - foot, size * 0.75f) +
                          glm::vec2(0, band);
            // The arrow's picture points up (−y on screen): turn it toward the rocket.
            const float angle = std::atan2(dir.x, -dir.y);
            if (glow)
                sprite(out, *glow, c, size * 2.2f, 0,
                       {1.0f, 0.2f, 0.1f, 0.9f * pulse * (0.5f + 0.5f * near) * s.warningAlpha}, true);
            sprite(out, *pointer, c, size, angle,
                   {1.0f, 0.3f, 0.2f, (0.75f + 0.25f * pulse) * s.warningAlpha});
        }
    }

    // A taken station: the gain rises from it, and its coin flies to the counter.
    engine::GameObject* icon = e.find("coinIcon");
    glm::vec2 iconAt(0, 0);
    float iconSize = 40 * unit;
    if (icon)
        if (auto* ur = icon->getComponent<engine::UIRect>()) {
            const auto r = ur->screenRect();
            iconAt = glm::vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
            iconSize = r.w;
        }
    const SpriteRegion* coin = atlas.find(assets::kSpriteCoin);
    for (const Active& a : active_) {
        if (a.event.kind != Kind::Collected) continue;
        const float age = static_cast<float>(realNow - a.shownAt);
        const glm::vec3 up = glm::normalize(a.event.position);
        glm::vec2 at;
        if (!project(s.viewProj, a.event.position + up * (assets::kStationBeaconHeight + 0.6f), w, h, at))
            continue;
        const float life = static_cast<float>(kCollectLife);
        const float fade = std::clamp((life - age) / (life * 0.4f), 0.0f, 1.0f);
        const float pop = age < 0.15f ? 0.7f + 2.0f * age : 1.0f;
        // Appended rather than "+" + text: GCC 12 sees a false overlap in that form.
        std::string gain = "+";
        gain += std::to_string(a.event.amount);
        // Above the lamp and rising, clear of the satellite that has just flown over it.
        const glm::vec2 rise = at - glm::vec2(0, (50 + 80 * std::sqrt(age / life)) * unit);
        line(out, text, gain, rise, static_cast<int>(std::lround(46 * unit * pop)),
             {1.0f, 0.86f, 0.3f, fade});
        if (a.event.multiplier > 1)
            line(out, text, "×" + std::to_string(a.event.multiplier), rise + glm::vec2(0, 40 * unit),
                 static_cast<int>(std::lround(28 * unit * pop)), {1.0f, 1.0f, 1.0f, fade});
        if (icon && coin && age < kCoinFlight) {
            const float t = age / static_cast<float>(kCoinFlight);
            const float k = t * t * (3 - 2 * t);
            // An arc up and over to the counter.
            const glm::vec2 mid = (at + iconAt) * 0.5f + glm::vec2(0, -120 * unit);
            const glm::vec2 p = (1 - k) * (1 - k) * at + 2 * (1 - k) * k * mid + k * k * iconAt;
            const float size = glm::mix(44 * unit, iconSize, k);
            sprite(out, *coin, p, size, 0, {1.0f, 0.83f, 0.3f, 1});
            if (glow) sprite(out, *glow, p, size * 1.8f, 0, {1.0f, 0.8f, 0.3f, 0.45f * (1 - k)}, true);
        }
    }

    // An upgrade: the part's new level rises over the model on the stage.
    for (const Active& a : active_) {
        if (a.event.kind != Kind::Upgraded || a.event.label.empty()) continue;
        const float age = static_cast<float>(realNow - a.shownAt), life = static_cast<float>(kUpgradeLife);
        glm::vec2 at;
        // Starting over the model's antennas, so the model stays in view under it.
        if (!project(s.viewProj, a.event.position + glm::vec3(0, kStageDrop, 0), w, h, at)) continue;
        const float fade = std::clamp((life - age) / (life * 0.35f), 0.0f, 1.0f);
        const float pop = age < 0.18f ? 0.6f + 2.2f * age : 1.0f;
        const glm::vec2 rise = at - glm::vec2(0, 50 * std::sqrt(age / life) * unit);
        line(out, text, a.event.label, rise, static_cast<int>(std::lround(40 * unit * pop)),
             {0.55f, 0.92f, 1.0f, fade});
    }
}

}  // namespace render
