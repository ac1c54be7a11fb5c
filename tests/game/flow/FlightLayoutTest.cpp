// The flight's screens in the three modes at the shapes a player meets (a 720p window, an upright
// phone, a tall notched one), in both languages: the move hints and the tap hint fit on the screen,
// no two controls overlap, nothing runs into anything, and no hint lies over the player's satellite
// or a ghost beside it, where the finger's owner needs to look.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/SceneNames.h"
#include "game/online/GameOnlineManager.h"
#include "game/race/GameGonkiManager.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/onlineScene.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Services.h"
#include "tests/game/flow/LayoutCheck.h"
#include "tests/game/race/GonkiWorld.h"
#include "tests/platform/ScriptedRoom.h"

namespace game {
namespace {

using testing::Window;

const Window kFlightWindows[] = {
    {"1280x720", 1280, 720, {}},
    {"720x1280", 720, 1280, {}},
    {"1080x2340 with a notch", 1080, 2340, {0, 110, 0, 60}},
};

// How far a flown satellite's picture reaches from its centre, in world units: the model is drawn
// three times its size, Sputnik 2's wings reaching farthest.
constexpr float kDrawnReach = 1.2f;

// The box on the window that a body's picture covers, as the main camera's lens sees it; none when it
// lies behind the camera.
std::optional<engine::UIRect::Rect> onScreen(engine::Engine& e, engine::Vec3 world, float reach) {
    const engine::GameObject* cam = e.findWithTag("MainCamera");
    if (!cam) return std::nullopt;
    const auto& c = *cam->getComponent<engine::Camera>();
    const float w = static_cast<float>(e.input().screenWidth), h = static_cast<float>(e.input().screenHeight);
    const engine::Camera::Frame f = c.frame(w / h);
    const engine::Vec3 at = cam->transform().inverseTransformPoint(world);
    if (at.z <= 0.5f) return std::nullopt;
    // The lens: tangents over the look to window pixels, y down.
    const float perTan = h / (f.top - f.bottom);
    const float x = w * 0.5f + at.x / at.z * perTan, y = (f.top - at.y / at.z) * perTan;
    const float r = reach / at.z * perTan;
    return engine::UIRect::Rect{x - r, y - r, 2 * r, 2 * r};
}

// A hint shown over a body the player watches, one line each.
std::vector<std::string> hintsOverBodies(
    engine::Engine& e, const std::vector<std::string>& hints,
    const std::vector<std::pair<std::string, engine::GameObject*>>& bodies) {
    std::vector<std::string> out;
    for (const std::string& name : hints) {
        engine::GameObject* hint = e.findIncludingInactive(name);
        if (!hint || !engine::Ui::visible(*hint)) continue;
        const auto box = hint->getComponent<engine::UIRect>()->screenRect();
        for (const auto& [what, body] : bodies) {
            if (!body || !body->activeInHierarchy()) continue;
            const auto seen = onScreen(e, body->transform().position(), kDrawnReach);
            if (seen && testing::rectsOverlap(box, *seen)) out.push_back(name + " lies over " + what);
        }
    }
    return out;
}

// Every fault of the screen as it stands, at each window shape.
void checkFlight(engine::Engine& e, const std::function<void()>& frame, const std::string& what,
                 const std::vector<std::string>& hints,
                 const std::function<std::vector<std::pair<std::string, engine::GameObject*>>()>& bodies) {
    for (const Window& w : kFlightWindows) {
        testing::useWindow(e, w);
        frame();
        std::vector<std::string> faults = testing::layoutFaults(e);
        for (const std::string& f : hintsOverBodies(e, hints, bodies())) faults.push_back(f);
        for (const std::string& f : faults) ADD_FAILURE() << what << " at " << w.name << ": " << f;
    }
}

// The player's satellite: what the camera rides on.
engine::GameObject* riddenBody(engine::Engine& e) {
    engine::GameObject* cam = e.findWithTag("MainCamera");
    auto* rig = cam ? cam->getComponent<engine::FixedJoint>() : nullptr;
    return rig ? rig->connectedBody : nullptr;
}

class FlightLayout : public ::testing::TestWithParam<int> {};

TEST_P(FlightLayout, SoloHintsAroundTheFirstTap) {
    platform::Services services(
        platform::Services::InMemory{*platform::Clock::parseIso("2026-12-23T10:00:00Z")});
    engine::Engine e;
    e.log().setEcho(false);
    services.install(e);
    registerScenes(e);
    services.memoryStore()->setInt("lang", GetParam());
    e.loadSceneNow(kSoloScene);
    const auto frames = [&e](int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    };
    frames(6);
    // A first run's hints, all at once: the tap hint, what to fly into and avoid, the move hints.
    for (const char* name : {"podskTap", "podskHints", "podskLeft", "podskRight"})
        e.findIncludingInactive(name)->setActive(true);
    const std::vector<std::string> hints{"podskTap", "podskHints", "podskLeft", "podskRight"};
    const auto bodies = [&e] {
        return std::vector<std::pair<std::string, engine::GameObject*>>{{"the satellite", riddenBody(e)}};
    };
    checkFlight(
        e, [&] { frames(1); }, "solo around the first tap", hints, bodies);
}

TEST_P(FlightLayout, RaceHintsAtTheCountdownClearOfTheGhosts) {
    const int lang = GetParam();
    test::GonkiWorld w(test::Options()
                           .with([lang](platform::MemorySettingsStore& s) { s.setInt("lang", lang); })
                           .against({test::opponentRun("Vega", 95000), test::opponentRun("Orion", 99000),
                                     test::opponentRun("Lyra", 101000)}));
    GameGonkiManager& gm = w.gm();
    ASSERT_TRUE(gm.isZagruzka);
    const auto bodies = [&w, &gm] {
        std::vector<std::pair<std::string, engine::GameObject*>> out{{"the satellite", riddenBody(w.e)}};
        for (engine::GameObject* g : gm.prizrakSp) out.emplace_back("a ghost", g);
        return out;
    };
    checkFlight(
        w.e, [&] { w.frames(1); }, "race before the tap", {"tapToStart"}, bodies);
    w.tap();
    ASSERT_TRUE(gm.otschet);
    // Half a second in, the ghosts on their way to the start row beside the player.
    w.frames(25);
    // A frame of no time at each shape: the screen-space tags are laid out again, the ghosts stay put.
    checkFlight(
        w.e, [&w] { w.e.frame(0.0f); }, "race countdown", {"tapToLeft", "tapToRight"}, bodies);
}

TEST_P(FlightLayout, RoomHintsAtTheStart) {
    ::test::ScriptedRoom room{{0.005}};
    platform::Services services;
    engine::Engine e;
    e.log().setEcho(false);
    services.install(e);
    services.memoryStore()->setInt("lang", GetParam());
    e.setService<platform::RoomService>(&room.client());
    e.registerScene(kOnlineScene, buildOnlineScene);
    room.client().setNickname("Ace");
    room.roomState.master = 1;
    room.roomState.players = {{1, "Ace"}};
    platform::RoomClient& c = room.client();
    c.connectUsingSettings();
    const auto step = [&] {
        room.advance(0.02);
        c.deliver();
    };
    for (int i = 0; i < 50 && !c.isConnected(); ++i) step();
    c.createRoom({});
    for (int i = 0; i < 50 && !c.inRoom(); ++i) step();
    ASSERT_TRUE(c.inRoom());
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            room.advance(0.02);
            e.frame(0.02f);
        }
    };
    e.loadSceneNow(kOnlineScene);
    frames(10);
    ASSERT_NE(riddenBody(e), nullptr);
    const auto bodies = [&e] {
        return std::vector<std::pair<std::string, engine::GameObject*>>{{"the satellite", riddenBody(e)}};
    };
    checkFlight(
        e, [&] { frames(1); }, "room at the start", {"podskLeft", "podskRight"}, bodies);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FlightLayout, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param ? "Russian" : "English";
                         });

}  // namespace
}  // namespace game
