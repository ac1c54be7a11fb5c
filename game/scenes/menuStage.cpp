// The menu's 3D set.
#include "game/scenes/menuStage.h"

#include <cstdint>
#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Visual.h"
#include "game/core/SputnikModels.h"
#include "game/menu/PortraitPose.h"
#include "game/menu/SpinObject.h"
#include "game/menu/StartManager.h"
#include "game/scenes/MenuLook.h"

namespace game {

namespace {

namespace as = assets;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The garage stage, to the left of the screen's centre; upright over the parts' rows (framed against
// the garage's canvas once it is built).
constexpr Vec3 kStagePos{-8.2f, -0.3f, -47.0f};
constexpr Vec3 kStagePosPortrait{0.0f, 3.2f, -47.0f};
constexpr float kPedestalRaisePortrait = 0.55f;

}  // namespace

void buildMenuStage(engine::Engine& e, StartManager& sm) {
    MenuLook::buildSky(e);

    // A fixed star field behind the Earth, from a tiny generator of its own: the game's shared one is
    // reseeded by the runs and must not be disturbed by the menu.
    GameObject& sky = e.createObject("stars");
    std::uint32_t seed = 0x2545F491u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 160; ++i) {
        GameObject& s = e.createObject("star", "", &sky);
        s.transform().setLocalPosition(
            Vec3((next() - 0.5f) * 560.0f, (next() - 0.5f) * 320.0f, 220.0f + next() * 60.0f));
        auto& sr = s.addComponent<engine::SpriteRenderer>();
        sr.sprite = as::kSpriteGlow;
        sr.billboard = true;
        const float size = 0.8f + 2.2f * next() * next();
        sr.size = Vec2(size);
        sr.color = Vec4(0.85f, 0.9f, 1.0f, 0.35f + 0.65f * next());
    }

    // The Earth, in front of the stars.
    sm.startScreen.zemlya = &MenuLook::buildEarth(e);

    // The garage stage: a platform with a lit ring, the three models and the shape of a locked one.
    GameObject& stage = e.createObject("cube");
    stage.transform().setLocalPosition(kStagePos);
    auto& pose = stage.addComponent<PortraitPose>();
    pose.landscape = kStagePos;
    pose.portrait = kStagePosPortrait;
    // Upright the stage stands above the eye: it leans further toward it, so the pedestal is seen from
    // a little above rather than edge-on.
    pose.landscapeEuler = Vec3(-4.0f, 0.0f, 0.0f);
    pose.portraitEuler = Vec3(-17.0f, 0.0f, 0.0f);
    stage.transform().setLocalEulerAngles(*pose.landscapeEuler);
    // Upright the pedestal stands closer under the model, clear of its antennas as it turns.
    const auto uprightCloser = [](GameObject& g, Vec3 at) {
        auto& p = g.addComponent<PortraitPose>();
        p.landscape = at;
        p.portrait = at + Vec3(0, kPedestalRaisePortrait, 0);
        g.transform().setLocalPosition(at);
    };
    GameObject& platform = e.createObject("stagePlatform", "", &stage);
    uprightCloser(platform, Vec3(0, -2.95f, 0));
    platform.transform().setLocalScale(Vec3(6.6f, 0.7f, 6.6f));
    auto& pedestal = platform.addComponent<engine::MeshRenderer>();
    pedestal.mesh = as::kMeshSphere;  // flattened into a round pedestal
    pedestal.color = Vec4(0.2f, 0.25f, 0.4f, 1);
    GameObject& ring = e.createObject("stageRing", "", &stage);
    uprightCloser(ring, Vec3(0, -2.58f, 0));
    ring.transform().setLocalEulerAngles(Vec3(90.0f, 0, 0));
    ring.transform().setLocalScale(Vec3(5.8f));
    auto& ringMesh = ring.addComponent<engine::MeshRenderer>();
    ringMesh.mesh = as::kMeshRing;
    ringMesh.unlit = true;
    ringMesh.color = Vec4(0.2f, 0.55f, 0.9f, 1);
    ringMesh.emission = Vec3(0.1f, 0.35f, 0.7f);

    // Models fly nose along +y and top along -z; on the stage the top is up and the nose points right.
    const engine::Quat onStage = glm::quat_cast(glm::mat3(Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, -1, 0)));
    const char* meshes[] = {as::kMeshSputnik0, as::kMeshSputnik1, as::kMeshSputnik2};
    const float scales[] = {4.5f, 3.0f, 4.0f};
    // The turntable leans toward the camera, so the models show their tops (and Sputnik 2 its wings).
    GameObject& pivot = e.createObject("modelPivot", "", &stage);
    pivot.transform().setLocalEulerAngles(Vec3(-24.0f, 0.0f, 0.0f));
    for (int m = 0; m < SputnikModels::kModelCount; ++m) {
        GameObject& model = e.createObject("sputnik" + std::to_string(m), "", &pivot);
        model.transform().setLocalPosition(Vec3(0, 0.3f, 0));
        model.transform().setLocalRotation(onStage);
        model.transform().setLocalScale(Vec3(scales[m]));
        model.addComponent<engine::MeshRenderer>().mesh = meshes[m];
        auto& turn = model.addComponent<SpinObject>();
        turn.degreesPerSecond = 30.0f;
        if (m == 1) {
            for (int w = 0; w < as::kSputnik1Wings; ++w)
                for (int p = 0; p < as::kSputnik1PiecesPerWing; ++p) {
                    GameObject& piece =
                        e.createObject("panel" + std::to_string(w) + std::to_string(p), "", &model);
                    piece.transform().setLocalPosition(as::sputnik1PanelOffset(w, p));
                    piece.addComponent<engine::MeshRenderer>().mesh = as::kMeshSputnik1Panel;
                }
        }
        model.setActive(false);
        sm.garage.sputnik[static_cast<std::size_t>(m)] = &model;
    }
    GameObject& shape = e.createObject("secret", "", &stage);
    shape.transform().setLocalPosition(Vec3(0, 0.3f, 0));
    shape.transform().setLocalScale(Vec3(3.4f));
    auto& shapeMesh = shape.addComponent<engine::MeshRenderer>();
    shapeMesh.mesh = as::kMeshSphere;
    shapeMesh.unlit = true;
    shapeMesh.color = Vec4(0.04f, 0.05f, 0.09f, 1);
    shape.setActive(false);
    sm.garage.secret = &shape;

    stage.setActive(false);
    sm.garage.cube = &stage;
}

}  // namespace game
