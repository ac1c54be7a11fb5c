// Time per frame of the game's window at 1280 × 720 for a scene the size of a solo run: the globe,
// the satellite with its pointers, 18 rockets with trails, the saucer, 20 stations, 2 pick-ups,
// 40 noose loops, 30 debris pieces, a few effects and a full HUD of 40 elements; with `panel`, the
// game-over card over it on a dimmed screen; with `effects`, the solo run's lens and looks and a
// storm of flight feedback (pick-ups, hits, destructions, rocket warnings). Run it under Xvfb with Mesa's
// software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/.../bench/render_frame
// Reported per frame: the drawing thread's CPU time (swap excluded), the whole process's CPU time
// (Mesa's raster threads included) and the wall time of a full frame, each as median and p99.
// `--shots DIR` also saves each case's last frame there as a PNG, to compare looks across builds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "bench/Brief.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "render/FrameStats.h"
#include "render/FrontEnd.h"

namespace a = assets;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Carries a body round the globe's centre about a fixed axis, keeping its frame (z to the centre).
class Orbit : public engine::Component {
public:
    Vec3 axis{0, 1, 0};
    float degreesPerSecond = 15;
    void update() override {
        transform().rotateAround(Vec3(0), axis, degreesPerSecond * engine().time().deltaTime);
    }
};

// The HUD clock: a text that changes once a second, as the run's timer does.
class Clock : public engine::Component {
public:
    engine::UIText* text = nullptr;
    void update() override {
        int s = static_cast<int>(engine().time().time);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60 % 100, s % 60);
        text->text = buf;
    }
};

// A body on the flight sphere at (lat, lon) heading along `heading` degrees, z toward the centre.
GameObject& body(engine::Engine& e, const std::string& name, float lat, float lon, float heading,
                 float radius = a::kFlightRadius) {
    GameObject& g = e.createObject(name);
    Vec3 p = a::latLonToPosition(lat, lon, radius);
    Vec3 z = -glm::normalize(p);
    Vec3 north = glm::normalize(a::latLonToPosition(lat + 0.5f, lon, radius) - p);
    Vec3 east = glm::normalize(glm::cross(north, z));  // right of north, seen from above
    Vec3 y = glm::normalize(north * std::cos(glm::radians(heading)) + east * std::sin(glm::radians(heading)));
    Vec3 x = glm::cross(y, z);
    g.transform().setLocalPosition(p);
    g.transform().setLocalRotation(glm::quat_cast(glm::mat3(x, y, z)));
    return g;
}

void orbit(GameObject& g, float speed) {
    auto& o = g.addComponent<Orbit>();
    o.axis = glm::normalize(glm::cross(g.transform().position(), g.transform().up()));
    o.degreesPerSecond = speed;
}

GameObject& mesh(engine::Engine& e, GameObject* parent, const std::string& name, const char* id,
                 Vec4 colour = Vec4(1)) {
    GameObject& g = e.createObject(name, "", parent);
    auto& mr = g.addComponent<engine::MeshRenderer>();
    mr.mesh = id;
    mr.color = colour;
    return g;
}

engine::UIRect& rect(GameObject& g, Vec2 pos, Vec2 size) {
    auto& r = g.addComponent<engine::UIRect>();
    r.anchorMin = r.anchorMax = r.pivot = Vec2(0, 0);
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

int uiElements = 0;
std::string shotsDir;

engine::UIImage& image(engine::Engine& e, GameObject& parent, Vec2 pos, Vec2 size, const std::string& sprite,
                       Vec4 c) {
    GameObject& g = e.createObject("hud image", "", &parent);
    rect(g, pos, size);
    auto& img = g.addComponent<engine::UIImage>();
    img.sprite = sprite;
    img.color = c;
    ++uiElements;
    return img;
}

engine::UIText& text(engine::Engine& e, GameObject& parent, Vec2 pos, Vec2 size, const std::string& s,
                     float fontSize) {
    GameObject& g = e.createObject("hud text", "", &parent);
    rect(g, pos, size);
    auto& t = g.addComponent<engine::UIText>();
    t.text = s;
    t.fontSize = fontSize;
    t.bold = true;
    ++uiElements;
    return t;
}

// The flight's feedback at a pace far above play: a station taken every 0.4 s, a hit every 1.2 s
// and the destruction every 3 s, at the satellite.
class FeedbackStorm : public engine::Component {
public:
    engine::Transform* at = nullptr;
    void update() override {
        const double t = engine().time().time;
        auto due = [&](double every) {
            return std::floor(t / every) != std::floor((t - engine().time().deltaTime) / every);
        };
        auto post = [&](engine::FeedbackEvent::Kind k) {
            engine::FeedbackEvent ev;
            ev.kind = k;
            ev.position = at->position() + at->up() * 1.5f;
            ev.amount = 5;
            ev.multiplier = 5;
            engine().feedback().post(ev, t);
        };
        if (due(0.4)) post(engine::FeedbackEvent::Kind::Collected);
        if (due(1.2)) post(engine::FeedbackEvent::Kind::Hit);
        if (due(3.0)) post(engine::FeedbackEvent::Kind::Destroyed);
    }
};

void buildSoloSizedScene(engine::Engine& e, bool effects) {
    std::mt19937 gen(813);
    std::uniform_real_distribution<float> lat(-70, 70), lon(-180, 180), head(0, 360), unit(0, 1);
    mesh(e, nullptr, "Earth", a::kMeshGlobe);

    // The satellite with its camera, light, trail, smoke and pointers.
    GameObject& ball = body(e, "ball", 20, 10, 30);
    orbit(ball, 9);
    GameObject& model = mesh(e, &ball, "sputnik", a::kMeshSputnik0);
    auto& trail = model.addComponent<engine::TrailRenderer>();
    trail.time = 1.2f;
    trail.width = 0.25f;
    GameObject& cam = e.createObject("camera", "MainCamera", &ball);
    cam.transform().setLocalPosition(Vec3(0, -15, -29));
    Vec3 look = glm::normalize(Vec3(0, 0.5f, 0.866f)), up(0, 0.866f, -0.5f);
    cam.transform().setLocalRotation(glm::quat_cast(glm::mat3(glm::cross(up, look), up, look)));
    // The solo rig's narrow lens: the globe fills most of the screen, as in flight.
    cam.addComponent<engine::Camera>().fieldOfView = effects ? 30.0f : 34.0f;
    if (effects) {
        // The solo run's looks: the long lens, the model drawn large with its edge light and outline,
        // the rig's joint (the rocket warnings find the satellite by it) and the feedback.
        auto& shown = *model.getComponent<engine::MeshRenderer>();
        shown.drawScale = 3.0f;
        shown.rim = Vec3(0.35f, 0.75f, 1.0f);
        shown.outline = Vec4(0.02f, 0.04f, 0.1f, 1);
        cam.addComponent<engine::FixedJoint>().connectedBody = &ball;
        ball.addComponent<FeedbackStorm>().at = &ball.transform();
        GameObject& icon = e.createObject("coinIcon");
        icon.addComponent<engine::UIRect>();
    }
    GameObject& light = e.createObject("light", "", &ball);
    light.transform().setLocalPosition(Vec3(0, 0, -19));
    light.addComponent<engine::Light>();
    GameObject& smoke = e.createObject("damage smoke", "", &ball);
    smoke.transform().setLocalEulerAngles(a::kEffectUpOnBody);
    auto& fx = smoke.addComponent<engine::ParticleEffect>();
    fx.kind = engine::ParticleEffect::Kind::Smoke;
    fx.size = 0.6f;
    fx.duration = 1.5f;
    for (int i = 0; i < 40; ++i) {
        // 20 station pointers, 18 rocket markers, 2 pick-up pointers; about half shown.
        GameObject& arm = e.createObject("pointer arm", "", &ball);
        arm.transform().setLocalEulerAngles(Vec3(0, 0, head(gen)));
        GameObject& p = e.createObject("pointer", "", &arm);
        p.transform().setLocalPosition(Vec3(0, 1.4f, 0));
        auto& s = p.addComponent<engine::SpriteRenderer>();
        s.sprite = a::kSpritePointer;
        s.size = Vec2(0.35f);
        s.color = i < 20 ? Vec4(1, 1, 0, 0.8f) : (i < 38 ? Vec4(1, 0, 0, 0.8f) : Vec4(0, 1, 0, 0.8f));
        arm.setActive(i % 2 == 0);
    }

    for (int i = 0; i < 18; ++i) {
        int tipe = i / 6 + 1;
        GameObject& r = body(e, "rocket", lat(gen), lon(gen), head(gen));
        orbit(r, 20 + 10 * unit(gen));
        GameObject& rb = mesh(e, &r, "rocket body", a::kMeshRocket, a::rocketColor(tipe));
        if (effects) {
            r.setTag("racket");
            auto& shown = *rb.getComponent<engine::MeshRenderer>();
            shown.rim = Vec3(a::rocketColor(tipe)) * 0.8f;
            shown.outline = Vec4(0.05f, 0.02f, 0.02f, 1);
        }
        auto& t = r.addComponent<engine::TrailRenderer>();
        t.time = 1.5f;
        t.width = 0.3f;
        t.color = a::rocketTrailColor(tipe);
    }
    for (int i = 0; i < 3; ++i) {
        GameObject& boom = body(e, "explosion", lat(gen), lon(gen), 0);
        auto& ex = boom.addComponent<engine::ParticleEffect>();
        ex.kind = engine::ParticleEffect::Kind::Explosion;
        ex.duration = 2.0f;
    }
    GameObject& saucer = body(e, "saucer", 25, 0, 90);
    orbit(saucer, 8);
    mesh(e, &saucer, "saucer model", a::kMeshSaucer);
    for (int i = 0; i < 20; ++i) {
        GameObject& st = body(e, "vishka", lat(gen), lon(gen), 0, a::kGlobeRadius);
        // Surface models stand along +y: turn the body frame (z down) so y points up.
        st.transform().rotateLocal(Vec3(1, 0, 0), 90);
        mesh(e, &st, "tower", a::kMeshStation);
        GameObject& b = mesh(e, &st, "beacon", a::kMeshBeacon, Vec4(1, 0.8f, 0.2f, 1));
        if (effects) {
            b.getComponent<engine::MeshRenderer>()->drawScale = 2.2f;
            auto& ring = b.addComponent<engine::SpriteRenderer>();
            ring.sprite = a::kSpriteRing;
            ring.size = Vec2(1.5f);
            ring.billboard = true;
            ring.glow = 1.5f;
            ring.fill = 0.3f + 0.035f * static_cast<float>(i);
        }
        b.transform().setLocalPosition(Vec3(0, a::kStationBeaconHeight, 0));
        b.setActive(i % 3 == 0);
    }
    for (int i = 0; i < 2; ++i) {
        GameObject& pu = body(e, "tuning", lat(gen), lon(gen), 0, a::kGlobeRadius + 0.5f);
        pu.transform().rotateLocal(Vec3(1, 0, 0), 90);
        mesh(e, &pu, "pick-up", a::kMeshPickup);
        GameObject& icon = e.createObject("icon", "", &pu);
        icon.transform().setLocalPosition(Vec3(0, 0.7f, 0));
        auto& s = icon.addComponent<engine::SpriteRenderer>();
        s.sprite = a::tuningSprite(i * 4);
        s.billboard = true;
        s.size = Vec2(0.6f);
    }
    for (int i = 0; i < 40; ++i) {
        GameObject& loop = body(e, "petlya", 20 + 0.4f * static_cast<float>(i % 8),
                                10 + 0.5f * static_cast<float>(i / 8), 30);
        mesh(e, &loop, "loop", a::kMeshPetlya);
    }
    const char* debris[] = {a::kMeshDebris0, a::kMeshDebris1, a::kMeshDebris2};
    for (int g = 0; g < 6; ++g) {
        float la = lat(gen), lo = lon(gen), h = head(gen);
        for (int i = 0; i < 5; ++i) {
            GameObject& d = body(e, "musor", la + unit(gen) * 3, lo + unit(gen) * 3, h);
            orbit(d, 4);
            mesh(e, &d, "debris", debris[(g + i) % 3]);
        }
    }

    // The HUD: 40 elements.
    GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::UICanvas>();
    image(e, canvas, {20, 16}, {44, 44}, a::kSpriteCoin, Vec4(1));
    text(e, canvas, {70, 12}, {160, 52}, "1 250", 34);
    text(e, canvas, {250, 12}, {80, 40}, "×3", 30);
    image(e, canvas, {250, 52}, {120, 10}, a::kSpriteRounded, Vec4(1, 1, 1, 0.2f));
    image(e, canvas, {250, 52}, {120, 10}, a::kSpriteRounded, Vec4(0.3f, 0.85f, 1, 1)).fillMethod =
        engine::UIImage::Fill::Horizontal;
    image(e, canvas, {400, 24}, {180, 14}, a::kSpriteRounded, Vec4(1, 1, 1, 0.2f));
    auto& damage = image(e, canvas, {400, 24}, {180, 14}, a::kSpriteRounded, Vec4(1, 1, 0, 1));
    damage.fillMethod = engine::UIImage::Fill::Horizontal;
    damage.fillAmount = 0.4f;
    for (int i = 0; i < 3; ++i) {
        float x = 620.0f + 64.0f * static_cast<float>(i);
        image(e, canvas, {x, 10}, {56, 56}, a::kSpriteCircle, Vec4(0, 0, 0, 0.45f));
        auto& wipe = image(e, canvas, {x, 10}, {56, 56}, a::kSpriteRing, Vec4(0.45f, 0.95f, 1, 1));
        wipe.fillMethod = engine::UIImage::Fill::Radial360;
        wipe.fillAmount = 0.3f + 0.3f * static_cast<float>(i);
        image(e, canvas, {x + 9, 19}, {38, 38}, a::tuningSprite(i * 2), Vec4(1));
    }
    image(e, canvas, {1210, 100}, {36, 72}, a::kSpriteBattery, Vec4(0.1f, 0.7f, 0.2f, 1));
    for (int s = 0; s < 5; ++s)
        image(e, canvas, {1216, 158.0f - 11.0f * static_cast<float>(s)}, {24, 8}, a::kSpriteRounded,
              Vec4(0.1f, 0.7f, 0.2f, s < 4 ? 1.0f : 0.0f));
    auto& clockText = text(e, canvas, {560, 660}, {160, 48}, "00:00", 30);
    canvas.addComponent<Clock>().text = &clockText;
    image(e, canvas, {1200, 12}, {56, 56}, a::kSpriteCircle, Vec4(1, 1, 1, 0.15f));
    image(e, canvas, {1214, 26}, {28, 28}, a::kSpritePause, Vec4(1));
    text(e, canvas, {40, 560}, {260, 40}, "MOVE LEFT", 26);
    text(e, canvas, {980, 560}, {260, 40}, "MOVE RIGHT", 26);
    image(e, canvas, {120, 610}, {60, 60}, a::kSpriteArrowLeft, Vec4(1, 1, 1, 0.7f));
    image(e, canvas, {1100, 610}, {60, 60}, a::kSpriteArrowRight, Vec4(1, 1, 1, 0.7f));
    text(e, canvas, {480, 120}, {320, 40}, "+ 3 ROCKET CLOSE", 24);
    text(e, canvas, {480, 164}, {320, 40}, "+ 3 SHOT DOWN A ROCKET", 24);
    text(e, canvas, {480, 208}, {320, 40}, "+ 8 30 SECONDS OF FLIGHT", 24);
    for (int i = 0; i < 4; ++i)
        image(e, canvas, {20.0f + 30.0f * static_cast<float>(i), 80}, {24, 24}, a::kSpriteHeart, Vec4(1));
    image(e, canvas, {20, 120}, {140, 34}, a::kSpriteRounded, Vec4(0, 0, 0, 0.4f));
    text(e, canvas, {20, 120}, {140, 34}, "TAP TO START", 18);
    text(e, canvas, {1150, 180}, {120, 30}, "SPUTNIK 1", 16);
    image(e, canvas, {400, 44}, {24, 24}, a::kSpriteMarkerHit, Vec4(1, 0, 0, 0.8f));
}

// The game-over card as the solo run shows it: the whole screen dimmed, a rounded card with its
// edge, an icon, a title and two buttons.
void addGameOverPanel(engine::Engine& e) {
    GameObject& canvas = e.createObject("panel canvas");
    canvas.addComponent<engine::UICanvas>().sortOrder = 10;
    GameObject& dim = e.createObject("panelGameOver", "", &canvas);
    dim.addComponent<engine::UIRect>().setStretch();
    dim.addComponent<engine::UIImage>().color = Vec4(0, 0, 0, 0.62f);
    auto rounded = [&](Vec2 pos, Vec2 size, Vec4 c, float corner) {
        auto& img = image(e, dim, pos, size, a::kSpriteRounded, c);
        img.cornerRadius = corner;
    };
    rounded({317, 137}, {646, 446}, Vec4(0.25f, 0.45f, 0.85f, 1), 27);
    rounded({320, 140}, {640, 440}, Vec4(0.07f, 0.09f, 0.17f, 0.96f), 24);
    image(e, dim, {580, 195}, {120, 120}, a::kSpriteBattery, Vec4(1));
    text(e, dim, {340, 338}, {600, 64}, "Energy is over", 46);
    rounded({340, 475}, {280, 80}, Vec4(0.13f, 0.62f, 0.32f, 1), 18);
    rounded({660, 475}, {280, 80}, Vec4(0.18f, 0.42f, 0.85f, 1), 18);
    text(e, dim, {380, 485}, {240, 60}, "watch ads", 30);
    text(e, dim, {670, 485}, {260, 60}, "OK", 34);
}

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void BM_RenderFrame(benchmark::State& state) {
    engine::Engine e;
    e.log().setEcho(false);
    uiElements = 0;
    buildSoloSizedScene(e, state.range(2) != 0);
    if (state.range(1)) addGameOverPanel(e);
    render::FrontEndOptions o;
    o.vsync = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    o.msaa = static_cast<int>(state.range(0));
    render::FrontEnd fe(e, o);
    std::string error;
    if (!fe.init(error)) {
        state.SkipWithError(("no window (" + error + "); run under xvfb-run").c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) fe.step();  // first use of meshes, text lines, trails filling up
    fe.clearStats();
    render::FrameStats process, wall;
    for (auto _ : state) {
        const double p0 = processCpuMs();
        const auto w0 = std::chrono::steady_clock::now();
        fe.step();
        wall.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
        process.add(processCpuMs() - p0);
    }
    if (!shotsDir.empty()) {
        fe.requestScreenshot(shotsDir + "/render_frame_msaa" + std::to_string(state.range(0)) + "_panel" +
                             std::to_string(state.range(1)) + "_effects" + std::to_string(state.range(2)) +
                             ".png");
        fe.step();
    }
    state.counters["objects"] = static_cast<double>(e.objectCount());
    state.counters["ui_elements"] = uiElements;
    state.counters["draw_calls"] = fe.drawCalls();
    state.counters["main_cpu_median_ms"] = fe.cpuStats().median();
    state.counters["main_cpu_p99_ms"] = fe.cpuStats().percentile(99);
    state.counters["process_cpu_median_ms"] = process.median();
    state.counters["process_cpu_p99_ms"] = process.percentile(99);
    state.counters["wall_median_ms"] = wall.median();
    state.counters["wall_p99_ms"] = wall.percentile(99);
}

}  // namespace

BENCHMARK(BM_RenderFrame)
    ->ArgNames({"msaa", "panel", "effects"})
    ->Args({0, 0, 0})
    ->Args({4, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Iterations(bench::iterations(600))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--shots" && i + 1 < argc)
            shotsDir = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    // Every case opens a window of its own; the display stays connected between them.
    if (std::string why; !render::FrontEnd::holdDisplay(why)) {
        std::fprintf(stderr, "render_frame: %s; run under xvfb-run\n", why.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
