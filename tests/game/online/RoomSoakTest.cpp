// A soak of the room: autopilot players join and leave, by the back key, at the end of their run or by
// vanishing, while their copies on the others carry effects, a noose and their name labels. In simulated
// time over the real room client and core on a simulated network, for a bounded number of steps; every
// client's objects are checked at each step, so an object left under a freed one, or one that outlives its
// removed copy, shows at once (and reads freed memory under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/core/SceneNames.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/NetView.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/RoomClient.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/game/online/SimulatedRoomHub.h"

namespace game {
namespace {

constexpr int kSteps = 2500;       // 50 s of room time at 50 frames a second
constexpr int kEventEvery = 25;    // frames between two joins, leaves or power-ups
constexpr int kRemovalFrames = 5;  // a leaver's copies are gone from every client within these frames
constexpr std::size_t kMaxPilots = 5;

struct Pilot {
    Pilot(test::SimulatedRoomHub& hub, const std::string& name) : room(hub.client()), nick(name) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", name);
        e.setService<platform::RoomService>(&room);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(kOnlineLobbyScene);
        Autopilot::setBot(e, true);
    }
    GameOnlineManager* gm() const { return GameOnlineManager::instance(e); }
    BallControllerOnline* own() const { return gm() ? gm()->ballController : nullptr; }
    // Room ids of the copies of other players' satellites on this client.
    std::set<std::uint32_t> copies() const {
        std::set<std::uint32_t> out;
        for (const auto& g : e.objects()) {
            const auto* b = g->getComponent<BallControllerOnline>();
            const auto* v = g->getComponent<NetView>();
            if (b && v && !g->isDestroyed() && !b->isMine()) out.insert(v->id);
        }
        return out;
    }

    platform::RoomClient& room;
    std::string nick;
    int lobbyFrames = 0;
    platform::Services services;
    engine::Engine e;
};

// Every parent an object points at is a living object of the same engine.
::testing::AssertionResult wholeHierarchy(engine::Engine& e) {
    std::vector<const engine::Transform*> live;
    live.reserve(e.objects().size());
    for (const auto& o : e.objects())
        if (!o->isDestroyed()) live.push_back(&o->transform());
    std::sort(live.begin(), live.end());
    for (const auto& o : e.objects()) {
        if (o->isDestroyed()) continue;
        const engine::Transform* p = o->transform().parent();
        if (p && !std::binary_search(live.begin(), live.end(), p))
            return ::testing::AssertionFailure() << o->name << " hangs from a freed object";
    }
    return ::testing::AssertionSuccess();
}

TEST(RoomSoak, PilotsJoinAndLeaveWhileTheirCopiesCarryEffectsAndLabels) {
    test::SimulatedRoomHub hub;
    std::vector<std::unique_ptr<Pilot>> pilots;
    std::mt19937 rng(25);
    int named = 0, joins = 0, leaves = 0, vanishes = 0, runEnds = 0, grants = 0;
    // Copies a leaver had, to be gone from every client by the given step.
    struct Gone {
        std::uint32_t id;
        int by;
    };
    std::vector<Gone> gone;

    const auto join = [&] {
        pilots.push_back(std::make_unique<Pilot>(hub, "Pilot" + std::to_string(++named)));
        ++joins;
    };
    const auto dropOut = [&](std::size_t i, int step) {
        if (BallControllerOnline* own = pilots[i]->own(); own && own->netView)
            gone.push_back({own->netView->id, step + kRemovalFrames});
        pilots[i]->room.leaveRoom();
        pilots.erase(pilots.begin() + static_cast<std::ptrdiff_t>(i));
    };

    for (int step = 0; step < kSteps; ++step) {
        if (step % kEventEvery == 0) {
            const int what = static_cast<int>(rng() % 4);
            if (pilots.size() < 2 || (what == 0 && pilots.size() < kMaxPilots)) {
                join();
            } else if (what == 1) {
                // Gone at once: it leaves the room and its engine goes with it.
                ++vanishes;
                dropOut(rng() % pilots.size(), step);
            } else if (what == 2) {
                // The back key: the run's own way out of the room, then the pilot is done.
                Pilot& p = *pilots[rng() % pilots.size()];
                if (p.own()) {
                    ++leaves;
                    p.e.input().setKey(engine::Key::Back, true);
                }
            } else {
                // A power-up on a flying pilot, so its copies show it when they are removed.
                static constexpr int kKinds[] = {0, 5, 6, 8};
                Pilot& p = *pilots[rng() % pilots.size()];
                if (BallControllerOnline* own = p.own(); own && !own->stop) {
                    own->addTuning(kKinds[rng() % 4]);
                    ++grants;
                }
            }
        }

        for (auto& p : pilots) {
            // A pilot in the lobby asks for a room with the start button, once it is connected.
            if (!p->room.inRoom() && p->e.activeScene() == kOnlineLobbyScene && p->lobbyFrames++ % 50 == 3)
                if (engine::GameObject* start = p->e.find("butStart")) p->e.ui().click(*start);
            p->e.frame(0.02f);
            p->e.input().setKey(engine::Key::Back, false);
        }
        hub.advance(0.02);
        // Pilots whose run is over (or who pressed back) leave; the rest are checked.
        for (std::size_t i = pilots.size(); i-- > 0;) {
            Pilot& p = *pilots[i];
            const GameOnlineManager* gm = p.gm();
            if ((gm && gm->isEndGame) || (!p.room.inRoom() && p.e.activeScene() == kOnlineScene)) {
                if (gm && gm->isEndGame) ++runEnds;
                dropOut(i, step);
                continue;
            }
            ASSERT_TRUE(wholeHierarchy(p.e)) << p.nick << " at step " << step;
            for (const Gone& g : gone) {
                if (step < g.by) continue;
                ASSERT_EQ(p.copies().count(g.id), 0u) << p.nick << " at step " << step;
            }
        }
        std::erase_if(gone, [&](const Gone& g) { return step >= g.by; });
    }

    // It did what it is for: players came and went, some with live effects on their copies.
    EXPECT_GE(joins, 10);
    EXPECT_GE(vanishes + leaves + runEnds, 8);
    EXPECT_GE(grants, 5);
    for (auto& p : pilots)
        for (const std::string& line : p->e.log().recent())
            EXPECT_EQ(line.find("destroyed parent"), std::string::npos) << p->nick << ": " << line;
}

}  // namespace
}  // namespace game
