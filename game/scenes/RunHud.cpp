// The run scenes' shared HUD pieces.
#include "game/scenes/RunHud.h"

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Visual.h"
#include "game/core/UiBuilder.h"
#include "game/hud/BataryScript.h"
#include "game/hud/TuningHud.h"
#include "game/run/SatellitePresenter.h"
#include "game/run/detectorCursor.h"
#include "game/scenes/MenuLook.h"

namespace game::runhud {

namespace {
// The satellite is drawn larger than its model: its pointers and hit markers are drawn that much
// farther out than their pivots put them, in world units at the satellite.
constexpr float kPointerClearance = 1.2f;
constexpr float kMarkerClearance = 0.4f;
}  // namespace

// The picture hangs on a child raised by `radius`, so turning the pivot about z swings it round
// the satellite and keeps it facing outward. The child stays the pivot's first, and hitMarkers
// relies on that to find it.
engine::GameObject& pivotWithSprite(engine::Engine& e, const std::string& name, engine::GameObject& parent,
                                    const std::string& sprite, engine::Vec4 colour, float radius,
                                    engine::Vec2 size, engine::SpriteRenderer** out) {
    engine::GameObject& p = e.createObject(name, "", &parent);
    engine::GameObject& s = e.createObject(name + "_sprite", "", &p);
    s.transform().setLocalPosition(engine::Vec3(0, radius, 0));
    auto& sr = s.addComponent<engine::SpriteRenderer>();
    sr.sprite = sprite;
    sr.color = colour;
    sr.size = size;
    // The sprite's name decides the extra clearance, and one that matches neither case keeps the
    // renderer's defaults. The offset moves only the drawing: a hit marker's child stays at its
    // radius of 0.9 while its picture is drawn 0.4 farther out.
    if (sprite == assets::kSpritePointer || sprite == assets::kSpritePointerGoal ||
        sprite == assets::kSpritePointerThreat) {
        // Clear of the model, with a soft light of its colour round the arrow.
        sr.offset = engine::Vec3(0, kPointerClearance, 0);
        sr.glow = 1.7f;
    } else if (sprite == assets::kSpriteMarkerHit) {
        sr.offset = engine::Vec3(0, kMarkerClearance, 0);
    }
    if (out) *out = &sr;
    // Switching off the pivot hides the picture with it, so whoever shows the marker has to
    // activate the pivot, not the child.
    p.setActive(false);
    return p;
}

// Each source gets an object of its own, so one parent can carry several sounds, as the gauge does
// with its two.
engine::AudioSource& sound(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           const std::string& clip, bool loop, float volume) {
    engine::GameObject& g = e.createObject(name, "", parent);
    auto& a = g.addComponent<engine::AudioSource>();
    a.clip = clip;
    a.loop = loop;
    a.volume = volume;
    return a;
}

BataryScript& batteryGauge(UiBuilder& b, engine::Engine& e, engine::GameObject& canvas) {
    const engine::Vec2 topRight(1, 0);
    engine::GameObject& gauge =
        b.placed("batary", canvas, topRight, topRight, engine::Vec2(-116, 18), engine::Vec2(52, 110));
    auto& bs = gauge.addComponent<BataryScript>();
    // Index 0 is the frame, on the gauge itself; the segments take 1 to 5, so the loop below
    // starts at 1.
    bs.batary[0] = &UiBuilder::image(gauge, assets::kSpriteBattery, BataryScript::kGreen);
    // Offsets grow downward, so the first segment is the lowest: segment 1 sits at 38.5, segment 2
    // at 19.5 and segment 5 at -37.5. A step of 19 with a height of 15 leaves a gap of 4.
    for (int i = 1; i <= 5; ++i) {
        engine::GameObject& seg =
            b.box("segment" + std::to_string(i), gauge,
                  engine::Vec2(0, 38.5f - 19.0f * static_cast<float>(i - 1)), engine::Vec2(34, 15));
        bs.batary[static_cast<std::size_t>(i)] =
            &UiBuilder::image(seg, assets::kSpriteRounded, BataryScript::kGreen, 3);
    }
    // The warning repeats until it is stopped, while the empty sound plays through once.
    bs.audioDanger = &sound(e, "audioDanger", &gauge, assets::kClipBatteryWarning, true, 0.6f);
    bs.audioStop = &sound(e, "audioStop", &gauge, assets::kClipBatteryEmpty, false, 0.9f);
    return bs;
}

void tuningSlots(UiBuilder& b, engine::GameObject& canvas, hud::TuningHud& hud) {
    const engine::Vec2 topLeft(0, 0);
    // Slot 0 starts at 160 and slot 1 at 252: the step of 92 leaves 16 between slots 76 high.
    for (int i = 0; i < hud::TuningHud::kTunSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        engine::GameObject& slot =
            b.placed("tunElement" + std::to_string(i), canvas, topLeft, topLeft,
                     engine::Vec2(24, 160 + 92.0f * static_cast<float>(i)), engine::Vec2(76, 76));
        UiBuilder::image(slot, assets::kSpriteCircle, kHudBack);
        engine::GameObject& ring = b.box("tunTimeline", slot, engine::Vec2(0), engine::Vec2(76, 76));
        auto& ringImg = UiBuilder::image(ring, assets::kSpriteRing, engine::Vec4(0.4f, 0.9f, 1.0f, 1));
        // A radial fill lets the HUD shorten the ring by changing one amount, with no need to
        // resize or swap the picture.
        ringImg.fillMethod = engine::UIImage::Fill::Radial360;
        engine::GameObject& icon = b.box("tunImage", slot, engine::Vec2(0), engine::Vec2(48, 48));
        // The slot, its ring and its icon share the index k, so the HUD's three arrays have to
        // stay in step.
        hud.tunElement[k] = &slot;
        hud.tunTimeline[k] = &ringImg;
        // The icon starts with the picture of kind 0; the table filled below holds those of the
        // other kinds.
        hud.tunImage[k] = &UiBuilder::image(icon, assets::tuningSprite(0), engine::Vec4(1, 1, 1, 1));
        slot.setActive(false);
    }
    // This table is indexed by kind and not by slot, hence a loop of its own: any slot can then
    // show any kind.
    for (int t = 0; t < assets::kTuningKinds; ++t)
        hud.tunSprite[static_cast<std::size_t>(t)] = assets::tuningSprite(t);
}

// Without `rounded` the button face and text wrapping stay at the style's defaults; the focus hook
// is set either way.
UiStyle runStyle(bool rounded) {
    UiStyle st;
    if (rounded) {
        st.buttonSprite = assets::kSpriteRounded;
        st.wrapText = false;
    }
    // The hook captures nothing, so the style can be copied and kept after this call returns. The
    // pointer handler is added ahead of the detector on the same control.
    st.beforeClick = [](engine::GameObject& g) {
        g.addComponent<engine::UIPointerHandler>();
        g.addComponent<detectorCursor>();
    };
    return st;
}

void hitMarkers(engine::Engine& e, engine::GameObject& sp, SatellitePresenter& ball) {
    // Builds one colour's three markers and stores them by index in the presenter's array for that
    // colour. They all start at the same unturned bearing, so each must be turned before it shows
    // where a hit came from.
    auto colour = [&](const char* prefix, engine::Vec4 c, std::array<engine::GameObject*, 3>& out) {
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& m =
                pivotWithSprite(e, prefix + std::to_string(i), sp, assets::kSpriteMarkerHit, c, 0.9f,
                                engine::Vec2(0.9f, 0.6f));
            // The ring goes on the picture's child, not on the pivot, so it bursts out at the
            // marker and swings round with it. front() needs that child to exist, which
            // pivotWithSprite ensures.
            auto& ring =
                m.transform().children().front()->gameObject().addComponent<engine::ParticleEffect>();
            ring.kind = engine::ParticleEffect::Kind::Ring;
            ring.color = c;
            // One burst at a time, and none merely because the marker is activated: it has to be
            // played explicitly.
            ring.loop = false;
            ring.playOnAwake = false;
            ring.size = 0.8f;
            out[static_cast<std::size_t>(i)] = &m;
        }
    };
    colour("cvw", assets::kRocketWhite, ball.cvw);
    colour("cvY", assets::kRocketYellow, ball.cvY);
    colour("cvR", assets::kRocketRed, ball.cvR);
}

void armourShells(engine::Engine& e, engine::GameObject& sp, SatellitePresenter& ball) {
    // Shell m belongs to model m, so the index must follow the order of the presenter's models.
    for (int m = 0; m < 3; ++m) {
        engine::GameObject& b = e.createObject("bronyaEffect" + std::to_string(m), "", &sp);
        b.transform().setLocalScale(engine::Vec3(1.6f));
        auto& mr = b.addComponent<engine::MeshRenderer>();
        mr.mesh = assets::kMeshSphere;
        // An alpha of 0.3 keeps the model visible through the shell, and the emission gives it a
        // blue tint even on its unlit side.
        mr.color = engine::Vec4(0.35f, 0.75f, 1.0f, 0.3f);
        mr.emission = engine::Vec3(0.1f, 0.3f, 0.5f);
        b.setActive(false);
        ball.bronyaEffect[static_cast<std::size_t>(m)] = &b;
    }
}

engine::UIText& lobbyBack(UiBuilder& b, engine::GameObject& canvas, std::function<void()> cancel) {
    using engine::Vec2;
    engine::GameObject& back =
        b.placed("butCancel", canvas, Vec2(0, 0), Vec2(0, 0), Vec2(30, 24), Vec2(230, 64));
    UiBuilder::image(back, assets::kSpriteRounded, kGrey, 32, true);
    b.onClick(back, std::move(cancel));
    b.picture("butCancelIcon", back, Vec2(-82, 0), Vec2(36), assets::kSpriteBack);
    // Set 20 to the right to leave the left end to the icon: the text box spans -65 to 105 in a
    // face that reaches 115 each way.
    return b.text("t_cancel", back, Vec2(20, 0), Vec2(170, 56), 26, kText, true);
}

engine::UIImage& fillBar(UiBuilder& b, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 offset, engine::Vec2 size, engine::Vec4 colour, float radius) {
    engine::GameObject& bar = b.box(name, parent, offset, size);
    engine::UIImage& img = UiBuilder::image(bar, assets::kSpriteRounded, colour, radius);
    // Only the fill direction is set here; the caller drives the amount through the returned
    // image.
    img.fillMethod = engine::UIImage::Fill::Horizontal;
    return img;
}

}  // namespace game::runhud
