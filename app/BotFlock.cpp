#include "app/BotFlock.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/automation/PilotStyle.h"
#include "game/core/SceneNames.h"
#include "game/online/GameOnlineManager.h"
#include "game/run/RunHost.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace app {

struct BotFlock::Pilot {
    Pilot(std::unique_ptr<platform::RoomClient> client, const std::string& nickname,
          const game::PilotStyle& style)
        : room(std::move(client)) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", nickname);
        e.setService<platform::RoomService>(room.get());
        e.registerScene(game::kOnlineLobbyScene, game::buildLobyScene);
        e.registerScene(game::kOnlineScene, game::buildOnlineScene);
        // A pilot has no menu: where the game would go there, the pilot goes back to the lobby.
        e.registerScene(game::kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(game::kOnlineLobbyScene);
        game::Autopilot::setBot(e, true);
        // Each pilot flies in a way of its own, or two of them would fly one path from the spawn.
        if (auto* g = e.findIncludingInactive("autopilot"))
            if (auto* pilot = g->getComponent<game::Autopilot>()) pilot->style = style;
    }

    bool idle() const { return ticket == 0 && !joining && !room->inRoom(); }

    std::unique_ptr<platform::RoomClient> room;  // outlives the engine, which unhooks the scenes from it
    platform::Services services;
    engine::Engine e;
    std::uint64_t ticket = 0;  // the seat to join once connected
    bool joining = false;      // a join went out and has not been answered
    int joinSteps = 0;
};

BotFlock::BotFlock(int maxBots, std::uint64_t seed, MakeClient make)
    : maxBots_(maxBots), make_(std::move(make)) {
    if (seed == 0) seed = std::random_device{}();
    numbers_.seed(seed);
}

BotFlock::~BotFlock() = default;

void BotFlock::call(std::uint64_t ticket) {
    calls_.push_back(ticket);
}

void BotFlock::clear() {
    pilots_.clear();
    calls_.clear();
    flying_ = 0;
}

void BotFlock::step(float dt) {
    for (std::uint64_t ticket : std::exchange(calls_, {})) {
        Pilot* free = nullptr;
        for (auto& p : pilots_)
            if (p->idle()) {
                free = p.get();
                break;
            }
        if (!free && static_cast<int>(pilots_.size()) < maxBots_) {
            platform::RoomClientConfig config;
            config.bot = true;
            // Named as the game names a player who has not chosen a name.
            const std::string nick = "Sputnik" + std::to_string(1 + numbers_() % 99999);
            const auto style = game::PilotStyle::draw(numbers_(), static_cast<int>(pilots_.size()));
            pilots_.push_back(std::make_unique<Pilot>(make_(config), nick, style));
            free = pilots_.back().get();
        }
        // No pilot free: the seat lapses on the server and is offered again.
        if (free) free->ticket = ticket;
    }

    int flying = 0;
    // About 5 s of steps at the physics rate.
    const int joinSteps = static_cast<int>(5.0f / std::max(dt, 0.001f));
    for (auto& p : pilots_) {
        if (p->ticket != 0 && p->room->isConnected() && !p->room->inRoom() &&
            p->e.activeScene() == game::kOnlineLobbyScene) {
            p->room->joinSeat(std::exchange(p->ticket, 0));
            p->joining = true;
            p->joinSteps = 0;
        }
        if (p->room->inRoom()) {
            p->joining = false;
            ++flying;
            // A pilot whose run is over makes its seat free again.
            const auto* gm = game::RunHost::of<game::GameOnlineManager>(p->e);
            if (gm && gm->isEndGame) p->room->leaveRoom();
        } else if (p->joining && ++p->joinSteps > joinSteps) {
            p->joining = false;  // no answer in 5 s
        }
        if (!p->room->inRoom() && !p->joining && p->e.activeScene() != game::kOnlineLobbyScene) {
            p->e.time().timeScale = 1.0f;
            p->e.time().fixedDeltaTime = 0.02f;
            p->e.loadScene(game::kOnlineLobbyScene);
        }
        p->e.frame(dt);
    }
    flying_ = flying;
}

}  // namespace app
