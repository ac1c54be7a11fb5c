/*
 * Builds a static display of the game's look: a 3D world of models and effects behind a canvas of
 * sample interface elements. buildWorld lays the models out in three rows in front of the camera,
 * mostly through showcase, which hangs a tilted model under a turning stand. buildUi places
 * panels, buttons, fields and a mock HUD by fixed canvas coordinates, with made-up values. After
 * building, movement comes from GallerySpin, which derives its pose from the engine clock, and
 * from the looping effects. GalleryPoser acts once, on its first update, to put one button and one
 * field into their active looks.
 */
#include "game/scenes/galleryScene.h"

#include <cmath>
#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Visual.h"
#include "game/core/UiBuilder.h"

namespace game {

namespace a = assets;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Align = engine::UIText::Align;

namespace {

// Turns its object about a world axis, or carries it round a small circle (rockets drawing their
// trails), so the models show all their sides.
class GallerySpin : public engine::Component {
public:
    // Read in the parent's space, because the turn is applied on top of base_. Orbiting ignores
    // it.
    Vec3 axis{0, 1, 0};
    // Used by both modes. An orbit needs a positive value for the nose to lead, since the tangent
    // in update points toward growing angles.
    float degreesPerSecond = 20.0f;
    // Orbiting: centre and radius in the view plane (radius 0: spin in place).
    Vec3 centre{0};
    // Any value above 0 switches update to orbiting, which then overwrites the position and
    // rotation the object was created with.
    float radius = 0;
    // Starting angle of the orbit in radians, unlike degreesPerSecond.
    float phase = 0;

    // Works out the pose from the total elapsed time instead of adding a step each frame, so the
    // speed does not depend on the frame rate and no error builds up.
    void update() override {
        const float t = static_cast<float>(engine().time().time);
        if (radius > 0) {
            const float ang = phase + glm::radians(degreesPerSecond) * t;
            const Vec3 dir(std::cos(ang), std::sin(ang), 0);
            const Vec3 tangent(-std::sin(ang), std::cos(ang), 0);
            transform().setLocalPosition(centre + dir * radius);
            // Nose along the motion (+y), top (−z) toward the camera.
            const Vec3 z(0, 0, 1), y = tangent, x = glm::cross(y, z);
            // The columns are the object's axes in its parent's space. With y the tangent and z
            // fixed, x comes out as the outward direction, so the matrix is a pure rotation. At
            // angle 0 the object sits at centre + (radius, 0, 0) with y straight up, which is no
            // rotation at all.
            transform().setLocalRotation(glm::quat_cast(glm::mat3(x, y, z)));
            return;
        }
        // Multiplying from the left applies the starting rotation first and the turn second, so a
        // tilted object keeps its tilt while it goes round.
        transform().setLocalRotation(engine::angleAxisDeg(degreesPerSecond * t, axis) * base_);
    }
    // Takes the rotation the builder set, so that rotation has to be in place before the component
    // starts. A later change to it would be overwritten by update.
    void start() override { base_ = transform().localRotation(); }

private:
    // Identity until start has run; orbiting never reads it.
    engine::Quat base_{1, 0, 0, 0};
};

// Presses the sample button and focuses the sample field once, so their looks show without a player.
class GalleryPoser : public engine::Component {
public:
    // Either pointer may be null, which skips that pose. A button given here must carry a UIRect,
    // as its rectangle is read without a check.
    GameObject* pressedButton = nullptr;
    GameObject* field = nullptr;

    // Runs the pose once only. Repeating it would press the button and take the focus again on
    // each frame, leaving the player no control of the page.
    void update() override {
        if (done_) return;
        done_ = true;
        engine::Input& in = engine().input();
        if (pressedButton) {
            // A finger resting on the button: held until the player lifts a real one.
            auto r = pressedButton->getComponent<engine::UIRect>()->screenRect();
            // The pointer is moved to the button's centre only for the one processInput call, then
            // put back, so the interface sees the press there while the real pointer position
            // survives. The mouse button itself stays down on purpose: releasing it here would end
            // the pressed look.
            Vec2 saved = in.mousePosition;
            in.mousePosition = Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
            in.setMouseButton(0, true);
            engine().ui().processInput();
            in.mousePosition = saved;
        }
        // Comes after the press and goes straight to the field, without using the pointer
        // position.
        if (field) engine().ui().click(*field);
    }

private:
    bool done_ = false;
};

// --- world helpers

GameObject& model(engine::Engine& e, const std::string& name, const char* mesh, Vec3 pos,
                  Vec3 euler = Vec3(0), float scale = 1.0f, GameObject* parent = nullptr) {
    // Position, angles and scale are all local, so with a parent they add to the parent's own
    // placing; without one they are world values.
    GameObject& g = e.createObject(name, "", parent);
    g.transform().setLocalPosition(pos);
    g.transform().setLocalEulerAngles(euler);
    g.transform().setLocalScale(Vec3(scale));
    auto& mr = g.addComponent<engine::MeshRenderer>();
    mr.mesh = mesh;
    return g;
}

// A pivot that spins about the vertical, holding a model at a presenting tilt.
GameObject& showcase(engine::Engine& e, const std::string& name, const char* mesh, Vec3 pos, Vec3 tilt,
                     float scale, float spin = 22.0f) {
    // Tilt and scale go on the child and the spin on the stand, so the turn stays about the
    // vertical whatever the tilt. The stand is returned, not the model: callers that need the
    // model take the stand's first child, so the model has to remain the first thing attached to
    // it.
    GameObject& pivot = e.createObject(name + " stand");
    pivot.transform().setLocalPosition(pos);
    auto& s = pivot.addComponent<GallerySpin>();
    s.degreesPerSecond = spin;
    model(e, name, mesh, Vec3(0), tilt, scale, &pivot);
    return pivot;
}

// Stands free of any model, so captions keep still while the models above them turn.
void label(engine::Engine& e, const std::string& text, Vec3 pos) {
    GameObject& g = e.createObject("label " + text);
    g.transform().setLocalPosition(pos);
    auto& ft = g.addComponent<engine::FloatingText>();
    ft.text = text;
    ft.size = 0.2f;
    ft.color = Vec4(0.82f, 0.9f, 1.0f, 0.95f);
}

// Looping is forced on, so that even a brief burst such as the explosion keeps replaying for as
// long as the page is open.
void effect(engine::Engine& e, const std::string& name, engine::ParticleEffect::Kind kind, Vec3 pos,
            float size, float duration, Vec4 colour = Vec4(1)) {
    GameObject& g = e.createObject(name);
    g.transform().setLocalPosition(pos);
    auto& fx = g.addComponent<engine::ParticleEffect>();
    fx.kind = kind;
    fx.size = size;
    fx.duration = duration;
    fx.color = colour;
    fx.loop = true;
}

// The roll turns the sprite about its local z. Pass billboard as false where the sprite must
// follow a parent's rotation, as the pointers do, and true where it should face the camera on a
// turning parent, as the beacon's halo does.
GameObject& sprite(engine::Engine& e, const std::string& name, const std::string& id, Vec3 pos, Vec2 size,
                   Vec4 colour, bool billboard, GameObject* parent = nullptr, float rollDeg = 0) {
    GameObject& g = e.createObject(name, "", parent);
    g.transform().setLocalPosition(pos);
    g.transform().setLocalEulerAngles(Vec3(0, 0, rollDeg));
    auto& s = g.addComponent<engine::SpriteRenderer>();
    s.sprite = id;
    s.size = size;
    s.color = colour;
    s.billboard = billboard;
    return g;
}

// --- UI: positions in canvas units from the parent's top left.

// A rounded button with a caption; a click plays `clip` through `sound`.
GameObject& captionButton(UiBuilder& b, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                          const std::string& caption, Vec4 colour, engine::AudioSource* sound,
                          bool interactable = true, const char* clip = a::kClipClick) {
    GameObject& g = b.topLeft(name, parent, pos, size);
    UiBuilder::image(g, a::kSpriteRounded, colour, 14, true);
    // The handler keeps the raw source pointer and the clip pointer, not copies of what they point
    // to, so both must outlive the button. A null source makes the button silent.
    b.onClick(g, [sound, clip] {
        if (sound) sound->playOneShot(clip);
    });
    // Fetched without a null check, so the calls above must already have put a UIButton on the
    // object.
    g.getComponent<engine::UIButton>()->interactable = interactable;
    b.label(g, caption, 19, Vec4(1), true);
    return g;
}

// Partly transparent, so the world behind still shows through the panels.
const Vec4 kPanel(0.04f, 0.07f, 0.15f, 0.82f);
const Vec4 kPanelEdge(0.35f, 0.6f, 1.0f, 0.9f);
const Vec4 kInk(0.92f, 0.95f, 1.0f, 1.0f);
const Vec4 kMuted(0.6f, 0.72f, 0.9f, 1.0f);
const Vec4 kBlue(0.16f, 0.47f, 0.95f, 1.0f);
const Vec4 kGreen(0.1f, 0.7f, 0.2f, 1.0f);

void buildWorld(engine::Engine& e) {
    GameObject& cam = e.createObject("Main Camera", "MainCamera");
    // The display rows stand at z = -37.5, 12.5 units in front of the camera, and the Earth at z =
    // 14, 64 units away and well inside the far clip of 400.
    cam.transform().setLocalPosition(Vec3(0, 0, -50));
    auto& c = cam.addComponent<engine::Camera>();
    c.fieldOfView = 45;
    c.farClip = 400;
    c.clearColor = Vec4(0.008f, 0.012f, 0.035f, 1);

    GameObject& sun = e.createObject("Directional Light");
    // Turns the light's forward axis (+z) onto the wanted direction, which runs sideways, downward
    // and away from the camera, so the sides facing the viewer are lit.
    sun.transform().setRotation(
        engine::rotationBetween(Vec3(0, 0, 1), glm::normalize(Vec3(0.6f, -0.42f, 0.68f))));
    auto& l = sun.addComponent<engine::Light>();
    l.color = Vec3(1.0f, 0.97f, 0.92f);
    l.intensity = 1.1f;
    l.ambient = 0.3f;

    // The Earth behind the display, Greenwich toward the camera, turning slowly.
    GameObject& earth = model(e, "Earth", a::kMeshGlobe, Vec3(16, -2, 14), Vec3(-12, 8, 0));
    // The tilt given to the model is kept by GallerySpin as its base rotation. At 2 degrees a
    // second a full turn takes three minutes.
    auto& spin = earth.addComponent<GallerySpin>();
    spin.degreesPerSecond = -2.0f;

    // The rows share one depth, so equal sizes look equal. Columns run from col(0) = -3 to col(7)
    // = 8.2, off centre to leave room for the side panel, and each caption sits 0.8 below its row.
    const float z = -37.5f;
    const float rowA = 2.75f, rowB = 0.55f, rowC = -1.7f;
    const float x0 = -3.0f, dx = 1.6f;
    auto col = [&](int i) { return x0 + dx * static_cast<float>(i); };
    const Vec3 flyTilt(24, 0, 0), standTilt(-14, 0, 0);

    // Row A: the three satellites, the saucer, the rockets, the noose loop.
    GameObject& s0 = showcase(e, "Sputnik 1", a::kMeshSputnik0, Vec3(col(0), rowA, z), flyTilt, 1.0f);
    label(e, "Sputnik 1", Vec3(col(0), rowA - 0.8f, z));
    (void)s0;
    GameObject& s1 = showcase(e, "Sputnik 2", a::kMeshSputnik1, Vec3(col(1), rowA, z), flyTilt, 1.0f);
    // The first child of the stand is the satellite's body. The panels are attached to it and not
    // to the stand, because their offsets are in the body's frame and have to take its tilt as
    // well.
    GameObject* s1Model = &s1.transform().children().front()->gameObject();
    for (int w = 0; w < a::kSputnik1Wings; ++w)
        for (int p = 0; p < a::kSputnik1PiecesPerWing; ++p)
            model(e, "panel " + std::to_string(w) + "." + std::to_string(p), a::kMeshSputnik1Panel,
                  a::sputnik1PanelOffset(w, p), Vec3(0), 1.0f, s1Model);
    label(e, "Sputnik 2", Vec3(col(1), rowA - 0.8f, z));
    showcase(e, "Sputnik 3", a::kMeshSputnik2, Vec3(col(2), rowA, z), flyTilt, 1.0f);
    label(e, "Sputnik 3", Vec3(col(2), rowA - 0.8f, z));
    showcase(e, "Saucer", a::kMeshSaucer, Vec3(col(3), rowA, z), Vec3(68, 0, 0), 0.72f, 40.0f);
    label(e, "Saucer", Vec3(col(3), rowA - 0.8f, z));
    // Counts from 1 because the number is also the rocket type passed to the colour lookups; types
    // 1 to 3 land in columns 4 to 6.
    for (int tipe = 1; tipe <= 3; ++tipe) {
        Vec3 centre(col(3 + tipe), rowA, z);
        GameObject& r = model(e, "rocket " + std::to_string(tipe), a::kMeshRocket, centre);
        r.getComponent<engine::MeshRenderer>()->color = a::rocketColor(tipe);
        auto& orbit = r.addComponent<GallerySpin>();
        // Has to repeat the model's position: the orbit places the rocket from its own centre,
        // which would otherwise be the world origin.
        orbit.centre = centre;
        orbit.radius = 0.55f;
        orbit.degreesPerSecond = 150.0f;
        // Steps of 2.1 radians are close to a third of a turn (2.094), so the three rockets are
        // spread evenly round their circles instead of moving in step. At 150 degrees a second a
        // lap takes 2.4 seconds.
        orbit.phase = static_cast<float>(tipe) * 2.1f;
        auto& trail = r.addComponent<engine::TrailRenderer>();
        trail.time = 0.9f;
        trail.width = 0.22f;
        trail.color = a::rocketTrailColor(tipe);
        label(e, tipe == 1 ? "White rocket" : (tipe == 2 ? "Yellow rocket" : "Red rocket"),
              Vec3(col(3 + tipe), rowA - 0.8f, z));
    }
    showcase(e, "Noose", a::kMeshPetlya, Vec3(col(7), rowA, z), Vec3(-25, 0, 0), 0.9f, 30.0f);
    label(e, "Noose loop", Vec3(col(7), rowA - 0.8f, z));

    // Row B: debris, a lit station, a pick-up, the city marker and the race gates.
    const char* debris[] = {a::kMeshDebris0, a::kMeshDebris1, a::kMeshDebris2};
    // Object names count from 0 and captions from 1, so "Debris 0" stands over the caption "Debris
    // 1". The second tilt angle grows by 30 degrees per piece, so the three start out showing
    // different sides.
    for (int i = 0; i < 3; ++i) {
        showcase(e, "Debris " + std::to_string(i), debris[i], Vec3(col(i), rowB, z), Vec3(20, 30 * i, 10),
                 1.2f, 35.0f);
        label(e, "Debris " + std::to_string(i + 1), Vec3(col(i), rowB - 0.8f, z));
    }
    GameObject& tower =
        showcase(e, "Station", a::kMeshStation, Vec3(col(3), rowB - 0.5f, z), standTilt, 0.95f, 15.0f);
    // Beacon and halo hang on the tower model itself, so its tilt, its 0.95 scale and the spin
    // carry them along and they stay on its top.
    GameObject& towerModel = tower.transform().children().front()->gameObject();
    GameObject& beacon =
        model(e, "Beacon", a::kMeshBeacon, Vec3(0, a::kStationBeaconHeight, 0), Vec3(0), 1.0f, &towerModel);
    beacon.getComponent<engine::MeshRenderer>()->color = Vec4(1.0f, 0.82f, 0.2f, 1);
    beacon.getComponent<engine::MeshRenderer>()->emission = Vec3(0.5f, 0.35f, 0.05f);
    // Sits 0.05 above the beacon's origin and faces the camera, so the glow looks the same from
    // any side of the turning tower.
    sprite(e, "Beacon halo", a::kSpriteGlow, Vec3(0, a::kStationBeaconHeight + 0.05f, 0), Vec2(0.9f),
           Vec4(1.0f, 0.75f, 0.2f, 0.8f), true, &towerModel);
    label(e, "Lit station", Vec3(col(3), rowB - 0.8f, z));
    GameObject& pick =
        showcase(e, "Pick-up", a::kMeshPickup, Vec3(col(4), rowB - 0.1f, z), standTilt, 1.0f, 45.0f);
    (void)pick;
    // Has no parent, so the icon hovers still above the turning pick-up. Index 5 is the one the
    // bottom strip names "Magnet".
    sprite(e, "Pick-up icon", a::tuningSprite(5), Vec3(col(4), rowB + 0.55f, z), Vec2(0.5f), Vec4(1), true);
    label(e, "Pick-up", Vec3(col(4), rowB - 0.8f, z));
    showcase(e, "City", a::kMeshCity, Vec3(col(5), rowB - 0.4f, z), standTilt, 1.0f, 60.0f);
    label(e, "City marker", Vec3(col(5), rowB - 0.8f, z));
    showcase(e, "Start gate", a::kMeshGateStart, Vec3(col(6), rowB, z), Vec3(90, 0, 0), 0.62f, 18.0f);
    label(e, "Start", Vec3(col(6), rowB - 0.8f, z));
    showcase(e, "Finish gate", a::kMeshGateFinish, Vec3(col(7), rowB, z), Vec3(90, 0, 0), 0.62f, -18.0f);
    label(e, "Finish", Vec3(col(7), rowB - 0.8f, z));

    // Row C: the six effects, the generic shapes, and a satellite with its pointers and a hit marker.
    using K = engine::ParticleEffect::Kind;
    // Row C has its own, narrower spacing of 1.25. The effects take places 0 to 5, the shapes
    // stand around place 6, and the pointer demo is centred at ecol(8) + 0.3 = 7.2.
    const float ex0 = -3.1f, edx = 1.25f;
    auto ecol = [&](int i) { return ex0 + edx * static_cast<float>(i); };
    effect(e, "Smoke", K::Smoke, Vec3(ecol(0), rowC - 0.45f, z), 0.7f, 2.0f);
    label(e, "Smoke", Vec3(ecol(0), rowC - 0.8f, z));
    effect(e, "Fire", K::Fire, Vec3(ecol(1), rowC - 0.4f, z), 0.7f, 1.0f);
    label(e, "Fire", Vec3(ecol(1), rowC - 0.8f, z));
    effect(e, "Explosion", K::Explosion, Vec3(ecol(2), rowC, z), 0.5f, 1.6f);
    label(e, "Explosion", Vec3(ecol(2), rowC - 0.8f, z));
    effect(e, "Fireworks", K::Fireworks, Vec3(ecol(3), rowC - 0.25f, z), 0.55f, 1.6f);
    label(e, "Fireworks", Vec3(ecol(3), rowC - 0.8f, z));
    effect(e, "Sparks", K::Sparks, Vec3(ecol(4), rowC - 0.4f, z), 0.7f, 1.0f);
    label(e, "Sparks", Vec3(ecol(4), rowC - 0.8f, z));
    effect(e, "Ring", K::Ring, Vec3(ecol(5), rowC, z), 0.6f, 1.2f, Vec4(1.0f, 0.45f, 0.3f, 1));
    label(e, "Ring", Vec3(ecol(5), rowC - 0.8f, z));

    const char* shapes[] = {a::kMeshCube, a::kMeshSphere, a::kMeshQuad, a::kMeshRing};
    const Vec4 shapeColours[] = {Vec4(0.9f, 0.5f, 0.2f, 1), Vec4(0.3f, 0.7f, 1.0f, 1),
                                 Vec4(0.7f, 0.9f, 0.4f, 1), Vec4(0.95f, 0.85f, 0.3f, 1)};
    for (int i = 0; i < 4; ++i) {
        // Lays the four shapes out two by two: the remainder picks the column and the integer
        // quotient the row. Shape 3, for instance, gets x = 4.4 + 0.6 - 0.25 = 4.75 and y = -1.7 +
        // 0.32 - 0.62 = -2.0.
        float x = ecol(6) + 0.6f * static_cast<float>(i % 2) - 0.25f;
        float y = rowC + 0.32f - 0.62f * static_cast<float>(i / 2);
        GameObject& st = showcase(e, shapes[i], shapes[i], Vec3(x, y, z), Vec3(25, 0, 15), 0.42f, 30.0f);
        // The colour goes on the model, the stand's first child, as the stand has no renderer.
        st.transform().children().front()->gameObject().getComponent<engine::MeshRenderer>()->color =
            shapeColours[i];
    }
    label(e, "Shapes", Vec3(ecol(6) + 0.05f, rowC - 0.8f, z));

    // A satellite seen from above with its edge pointers (goals: station yellow, pick-up green; the
    // threat: rocket red)
    // and a red hit marker, as the run shows them.
    GameObject& hub = e.createObject("Pointer demo");
    // An unscaled, unturned centre for the satellite, the pointers and the hit marker. The
    // satellite's 0.7 scale is on its own object, so it does not shrink the distances of the
    // markers around it.
    hub.transform().setLocalPosition(Vec3(ecol(8) + 0.3f, rowC + 0.05f, z));
    model(e, "Pointer satellite", a::kMeshSputnik0, Vec3(0), Vec3(0, 0, 30), 0.7f, &hub);
    const struct {
        float angle;
        Vec4 colour;
        const char* shape;
    } pointers[] = {{40, Vec4(1, 1, 0, 0.95f), a::kSpritePointerGoal},
                    {150, Vec4(0, 1, 0, 0.95f), a::kSpritePointerGoal},
                    {250, Vec4(1, 0, 0, 0.95f), a::kSpritePointerThreat}};
    for (const auto& p : pointers) {
        // An empty arm at the hub does the aiming: turning it by the angle swings the sprite round
        // a circle of radius 0.62 and turns it by the same amount, so its local up always points
        // away from the satellite. At 40 degrees the pointer sits 40 degrees off the hub's
        // vertical.
        GameObject& arm = e.createObject("pointer arm", "", &hub);
        arm.transform().setLocalEulerAngles(Vec3(0, 0, p.angle));
        sprite(e, "pointer", p.shape, Vec3(0, 0.62f, 0), Vec2(0.26f), p.colour, false, &arm);
    }
    // The same arm arrangement at 0.42, which puts the hit marker inside the ring of pointers.
    GameObject& hitArm = e.createObject("hit arm", "", &hub);
    hitArm.transform().setLocalEulerAngles(Vec3(0, 0, -40));
    sprite(e, "hit marker", a::kSpriteMarkerHit, Vec3(0, 0.42f, 0), Vec2(0.5f), Vec4(1, 0.2f, 0.15f, 0.95f),
           false, &hitArm);
    label(e, "Pointers", Vec3(ecol(8) + 0.3f, rowC - 0.8f, z));
}

void buildUi(engine::Engine& e) {
    UiBuilder b(e);
    // Space hum under everything, and a source for the buttons' sounds.
    GameObject& sound = e.createObject("Gallery sound");
    // Two sources share one object: this one is taken up by the looping hum at its low volume, the
    // second plays the clicks, so neither changes the other's clip or volume.
    auto& ambience = sound.addComponent<engine::AudioSource>();
    ambience.clip = a::kClipSpaceAmbience;
    ambience.loop = true;
    ambience.volume = 0.35f;
    ambience.playOnAwake = true;
    // The button handlers hold this pointer, so the sound object must stay alive as long as the
    // buttons.
    engine::AudioSource* ui = &sound.addComponent<engine::AudioSource>();

    GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::UICanvas>();
    GameObject& root = canvasObj;

    // Left panel: titles, the two languages, buttons and the input field.
    auto& panel = UiBuilder::image(b.topLeft("Side panel", root, Vec2(16, 16), Vec2(360, 688)),
                                   a::kSpriteRounded, kPanel, 22);
    // Children are placed from the panel's corner, not the canvas corner: the panel is at (16,
    // 16), so the title at (20, 14) appears at (36, 30) on the canvas.
    GameObject& side = panel.gameObject();
    UiBuilder::image(b.topLeft("Accent", side, Vec2(20, 84), Vec2(96, 4)), a::kSpriteRounded, kPanelEdge, 2);
    b.label(b.topLeft("Title", side, Vec2(20, 14), Vec2(320, 48)), "ZORVEX", 42, kInk, true, Align::Left);
    b.label(b.topLeft("Subtitle", side, Vec2(150, 22), Vec2(190, 40)), "gallery", 22, kMuted, false,
            Align::Right);
    b.label(b.topLeft("englishLine", side, Vec2(16, 94), Vec2(328, 40)), kGalleryEnglishText, 21, kInk, false,
            Align::Left);
    // The Russian line sits on the canvas itself, so its rectangle is the documented one.
    b.label(b.topLeft("russianLine", root, Vec2(kGalleryRussianLine.x, kGalleryRussianLine.y),
                      Vec2(kGalleryRussianLine.w, kGalleryRussianLine.h)),
            kGalleryRussianText, 22, Vec4(1.0f, 0.9f, 0.55f, 1), false, Align::Left);

    b.label(b.topLeft("Buttons caption", side, Vec2(16, 212), Vec2(328, 24)), "BUTTONS", 15, kMuted, true,
            Align::Left);
    // The content column is 328 wide from x = 16. Three buttons of 104 with gaps of 8 fill it
    // exactly, and so do the two of 160 below with one gap of 8.
    captionButton(b, side, "Play button", Vec2(16, 240), Vec2(104, 48), "PLAY", kBlue, ui, true,
                  a::kClipReward);
    // Kept because GalleryPoser presses this button on the first update.
    GameObject& pressed =
        captionButton(b, side, "Pressed button", Vec2(128, 240), Vec2(104, 48), "PRESSED", kBlue, ui);
    // Gets its click handler like the others; only the interactable flag differs.
    captionButton(b, side, "Locked button", Vec2(240, 240), Vec2(104, 48), "LOCKED", kBlue, ui, false);
    captionButton(b, side, "Start button", Vec2(16, 298), Vec2(160, 52), "START",
                  Vec4(0.12f, 0.68f, 0.32f, 1), ui, true, a::kClipCountdownGo);
    captionButton(b, side, "Shop button", Vec2(184, 298), Vec2(160, 52), "SHOP", Vec4(0.95f, 0.55f, 0.12f, 1),
                  ui, true, a::kClipCollect);

    b.label(b.topLeft("Field caption", side, Vec2(16, 362), Vec2(328, 24)), "NICKNAME", 15, kMuted, true,
            Align::Left);
    auto& fieldBg = UiBuilder::image(b.topLeft("Nickname field", side, Vec2(16, 390), Vec2(328, 50)),
                                     a::kSpriteRounded, Vec4(0.93f, 0.95f, 1.0f, 1), 12, true);
    auto& field = fieldBg.gameObject().addComponent<engine::UIInputField>();
    field.text = "Gagarin_61";
    field.placeholder = "Your name";
    // The sample name is 10 characters long, within the limit.
    field.characterLimit = 16;
    b.label(fieldBg.gameObject(), "", 22, Vec4(0.1f, 0.12f, 0.2f, 1), false, Align::Left);
    auto& empty = UiBuilder::image(b.topLeft("Empty field", side, Vec2(16, 448), Vec2(328, 44)),
                                   a::kSpriteRounded, Vec4(0.16f, 0.2f, 0.32f, 1), 12);
    // Given only a placeholder, to show the unfilled look next to the filled field above.
    auto& emptyField = empty.gameObject().addComponent<engine::UIInputField>();
    emptyField.placeholder = "Search a room…";
    b.label(empty.gameObject(), "", 19, Vec4(0.85f, 0.9f, 1.0f, 1));

    // Icon buttons.
    b.label(b.topLeft("Icons caption", side, Vec2(16, 504), Vec2(328, 24)), "ICONS", 15, kMuted, true,
            Align::Left);
    const char* icons[] = {a::kSpritePause,      a::kSpritePlay,       a::kSpriteSoundOn,
                           a::kSpriteSoundOff,   a::kSpriteSettings,   a::kSpriteClose,
                           a::kSpriteBack,       a::kSpriteVideo,      a::kSpriteCheck,
                           a::kSpriteLock,       a::kSpriteArrowLeft,  a::kSpriteArrowRight,
                           a::kSpriteGift,       a::kSpriteTicket,     a::kSpriteTrophy,
                           a::kSpriteFinishFlag, a::kSpriteRocketIcon, a::kSpriteSatelliteIcon,
                           a::kSpriteDamage,     a::kSpriteStar,       a::kSpriteCoin};
    // The count must match the icons array. Seven to a row: icon 9 is column 2 of row 1, at x = 16
    // + 94 = 110 and y = 532 + 48 = 580. The last row ends at 670, inside the panel's 688.
    for (int i = 0; i < 21; ++i) {
        float x = 16.0f + 47.0f * static_cast<float>(i % 7), y = 532.0f + 48.0f * static_cast<float>(i / 7);
        UiBuilder::image(b.topLeft(std::string("icon bg ") + icons[i], side, Vec2(x, y), Vec2(42, 42)),
                         a::kSpriteCircle, Vec4(0.14f, 0.2f, 0.36f, 1));
        // An inset of 7 centres the 28-unit icon in its 42-unit circle.
        UiBuilder::image(b.topLeft(std::string("icon ") + icons[i], side, Vec2(x + 7, y + 7), Vec2(28, 28)),
                         icons[i], Vec4(1));
    }
    // The flags are children of the canvas, so their positions do not include the side panel's
    // offset of 16.
    UiBuilder::image(b.topLeft("Flag en", root, Vec2(300, 34), Vec2(30, 15)), a::kSpriteFlagEn, Vec4(1));
    UiBuilder::image(b.topLeft("Flag ru", root, Vec2(336, 34), Vec2(30, 15)), a::kSpriteFlagRu, Vec4(1));

    // Top bar: the run's HUD.
    auto& bar = UiBuilder::image(b.topLeft("HUD bar", root, Vec2(392, 12), Vec2(872, 64)), a::kSpriteRounded,
                                 kPanel, 18);
    GameObject& hud = bar.gameObject();
    UiBuilder::image(b.topLeft("Coin", hud, Vec2(14, 12), Vec2(40, 40)), a::kSpriteCoin, Vec4(1));
    b.label(b.topLeft("Coins", hud, Vec2(60, 8), Vec2(120, 48)), "1 250", 30, Vec4(1.0f, 0.88f, 0.4f, 1),
            true, Align::Left);
    b.label(b.topLeft("Multiplier", hud, Vec2(178, 6), Vec2(60, 34)), "×3", 26, kInk, true, Align::Left);
    UiBuilder::image(b.topLeft("Multiplier track", hud, Vec2(178, 42), Vec2(110, 10)), a::kSpriteRounded,
                     Vec4(1, 1, 1, 0.15f), 5);
    // Has the same rectangle as the track, so the part left unfilled shows the track: 0.65 of 110
    // units is 71.5 units of bar.
    auto& mult = UiBuilder::image(b.topLeft("Multiplier time", hud, Vec2(178, 42), Vec2(110, 10)),
                                  a::kSpriteRounded, Vec4(0.3f, 0.85f, 1.0f, 1), 5);
    mult.fillMethod = engine::UIImage::Fill::Horizontal;
    mult.fillAmount = 0.65f;
    b.label(b.topLeft("Damage caption", hud, Vec2(306, 6), Vec2(120, 30)), "DAMAGE", 14, kMuted, true,
            Align::Left);
    UiBuilder::image(b.topLeft("Damage track", hud, Vec2(306, 34), Vec2(150, 14)), a::kSpriteRounded,
                     Vec4(1, 1, 1, 0.15f), 7);
    auto& dmg = UiBuilder::image(b.topLeft("Damage", hud, Vec2(306, 34), Vec2(150, 14)), a::kSpriteRounded,
                                 Vec4(1, 1, 0, 1), 7);
    dmg.fillMethod = engine::UIImage::Fill::Horizontal;
    dmg.fillAmount = 0.55f;
    // Three power-up slots with their time as a clock wipe.
    const float fills[] = {0.9f, 0.6f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        // Slots are 52 wide at a step of 56, leaving gaps of 4: x = 478, 534 and 590.
        float x = 478.0f + 56.0f * static_cast<float>(i);
        UiBuilder::image(b.topLeft("Slot bg " + std::to_string(i), hud, Vec2(x, 6), Vec2(52, 52)),
                         a::kSpriteCircle, Vec4(0, 0, 0, 0.45f));
        auto& wipe =
            UiBuilder::image(b.topLeft("Slot time " + std::to_string(i), hud, Vec2(x, 6), Vec2(52, 52)),
                             a::kSpriteRing, Vec4(0.45f, 0.95f, 1.0f, 1));
        wipe.fillMethod = engine::UIImage::Fill::Radial360;
        wipe.fillAmount = fills[i];
        // The formula picks kinds 1, 4 and 7, which the bottom strip names "Speed", "Repair" and
        // "Coins ×2". The inset of 8 centres a 36-unit icon in the 52-unit slot.
        UiBuilder::image(b.topLeft("Slot icon " + std::to_string(i), hud, Vec2(x + 8, 14), Vec2(36, 36)),
                         a::tuningSprite(i * 3 + 1), Vec4(1));
    }
    // Battery gauge: frame and five segments, the top two empty (the band's colour at alpha 0).
    UiBuilder::image(b.topLeft("Battery", hud, Vec2(662, 5), Vec2(27, 54)), a::kSpriteBattery, kGreen);
    // Canvas y grows downward, so segment 0 is the lowest at y = 49 and each next one is 8.4
    // higher, up to 15.4. With a height of 6.2 that leaves gaps of 2.2.
    for (int s = 0; s < 5; ++s) {
        Vec4 c = s < 3 ? kGreen : Vec4(kGreen.x, kGreen.y, kGreen.z, 0);
        UiBuilder::image(b.topLeft("Battery " + std::to_string(s + 1), hud,
                                   Vec2(667, 49 - 8.4f * static_cast<float>(s)), Vec2(17, 6.2f)),
                         a::kSpriteRounded, c, 2);
    }
    b.label(b.topLeft("Timer", hud, Vec2(700, 8), Vec2(100, 48)), "01:42", 26, kInk, true, Align::Center);
    auto& pauseBtn = UiBuilder::image(b.topLeft("Pause button", hud, Vec2(814, 8), Vec2(48, 48)),
                                      a::kSpriteCircle, Vec4(1, 1, 1, 0.12f), 0, true);
    // The handler is empty, as the gallery has no run to pause.
    b.onClick(pauseBtn.gameObject(), {});
    UiBuilder::image(b.topLeft("Pause icon", pauseBtn.gameObject(), Vec2(12, 12), Vec2(24, 24)),
                     a::kSpritePause, Vec4(1));

    // Bottom strip: the nine power-ups, pointers and markers.
    auto& strip = UiBuilder::image(b.topLeft("Power-up strip", root, Vec2(392, 612), Vec2(872, 96)),
                                   a::kSpriteRounded, kPanel, 18);
    GameObject& pu = strip.gameObject();
    // Indexed by power-up kind, in step with tuningSprite. The loop runs to kTuningKinds, so a new
    // kind needs a name here, or the read goes past the end of the array.
    const char* names[] = {"Armour", "Speed", "Battery ×2", "Turns", "Repair",
                           "Magnet", "Push",  "Coins ×2",   "Noose"};
    for (int k = 0; k < a::kTuningKinds; ++k) {
        // Icon and name share the centre line x + 39: the icon is 56 wide from x + 11, the name 86
        // wide from x - 4. The last of the nine names ends at 718, where the pointers begin.
        float x = 12.0f + 78.0f * static_cast<float>(k);
        UiBuilder::image(b.topLeft("Tuning " + std::to_string(k), pu, Vec2(x + 11, 8), Vec2(56, 56)),
                         a::tuningSprite(k), Vec4(1));
        b.label(b.topLeft(std::string("Tuning name ") + names[k], pu, Vec2(x - 4, 66), Vec2(86, 22)),
                names[k], 14, kMuted, false, Align::Center);
    }
    const Vec4 pointerColours[] = {Vec4(1, 0, 0, 1), Vec4(1, 1, 0, 1), Vec4(0, 1, 0, 1)};
    // The first entry is the threat and takes its own shape; the other two are goals that differ
    // in colour alone, matching the pointer demo in the world.
    for (int i = 0; i < 3; ++i)
        UiBuilder::image(b.topLeft("UI pointer " + std::to_string(i), pu,
                                   Vec2(718.0f + 34.0f * static_cast<float>(i), 14), Vec2(30, 30)),
                         i == 0 ? a::kSpritePointerThreat : a::kSpritePointerGoal, pointerColours[i]);
    UiBuilder::image(b.topLeft("UI hit marker", pu, Vec2(822, 10), Vec2(40, 40)), a::kSpriteMarkerHit,
                     Vec4(1, 0.25f, 0.2f, 1));
    b.label(b.topLeft("Pointer names", pu, Vec2(712, 66), Vec2(150, 22)), "pointers · hit", 14, kMuted, false,
            Align::Center);

    // Made last, when the button and the field it points to already exist. It keeps their
    // addresses, so both must still be there at its first update.
    GameObject& poserObj = e.createObject("Gallery poser");
    auto& poser = poserObj.addComponent<GalleryPoser>();
    poser.pressedButton = &pressed;
    poser.field = &fieldBg.gameObject();
}

}  // namespace

// The two halves share nothing but the engine: the interface never refers to an object of the
// world, so either can be changed alone.
void buildGalleryScene(engine::Engine& engine) {
    buildWorld(engine);
    buildUi(engine);
}

}  // namespace game
