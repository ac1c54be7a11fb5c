#include "app/BotPilots.h"

#include <pthread.h>
#include <time.h>

#include <chrono>

#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/core/SceneNames.h"
#include "game/online/GameOnlineManager.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "platform/EnetNetwork.h"
#include "platform/EnetRoomService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace app {

namespace {

platform::EnetRoomServiceConfig serviceConfig(const BotPilotsConfig& c) {
    platform::EnetRoomServiceConfig s;
    s.host = c.host;
    s.port = c.port;
    s.bot = true;
    return s;
}

}  // namespace

struct BotPilots::Pilot {
    Pilot(const BotPilotsConfig& config, const std::string& nickname,
          std::shared_ptr<platform::EnetNetwork> network)
        : room(serviceConfig(config), std::move(network)) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", nickname);
        e.setService<platform::RoomService>(&room);
        e.registerScene(game::kOnlineLobbyScene, game::buildLobyScene);
        e.registerScene(game::kOnlineScene, game::buildOnlineScene);
        // A pilot has no menu: where the game would go there, the pilot goes back to the lobby.
        e.registerScene(game::kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(game::kOnlineLobbyScene);
        game::Autopilot::setBot(e, true);
    }

    bool idle() const { return ticket == 0 && !joining && !room.inRoom(); }

    platform::EnetRoomService room;  // outlives the engine, which unhooks the scenes from it
    platform::Services services;
    engine::Engine e;
    std::uint64_t ticket = 0;  // the seat to join once connected
    bool joining = false;      // a join went out and has not been answered
    int joinSteps = 0;
};

BotPilots::BotPilots(BotPilotsConfig config)
    : config_(std::move(config)), network_(std::make_shared<platform::EnetNetwork>()) {
    std::uint64_t seed = config_.seed;
    if (seed == 0) seed = std::random_device{}();
    numbers_.seed(seed);
}

BotPilots::~BotPilots() {
    stop();
}

void BotPilots::start(std::uint16_t port) {
    if (thread_.joinable()) return;
    config_.port = port;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

void BotPilots::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    pilots_.clear();
    flying_ = 0;
}

double BotPilots::cpuSeconds() {
    double cpu = network_->cpuSeconds();
    clockid_t id;
    timespec ts{};
    if (thread_.joinable() && pthread_getcpuclockid(thread_.native_handle(), &id) == 0 &&
        clock_gettime(id, &ts) == 0)
        cpu += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    return cpu;
}

std::uint64_t BotPilots::networkWakeups() const {
    return network_->wakeups();
}

void BotPilots::call(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    calls_.push_back(ticket);
}

void BotPilots::run() {
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(config_.stepSeconds));
    auto next = Clock::now();
    while (!stop_) {
        step();
        next += period;
        const auto now = Clock::now();
        // Behind by more than a step (a slow machine): the pilots skip ahead instead of catching up.
        if (next < now - period) next = now;
        std::this_thread::sleep_until(next);
    }
}

void BotPilots::step() {
    std::vector<std::uint64_t> calls;
    {
        std::lock_guard lock(mutex_);
        calls.swap(calls_);
    }
    for (std::uint64_t ticket : calls) {
        Pilot* free = nullptr;
        for (auto& p : pilots_)
            if (p->idle()) {
                free = p.get();
                break;
            }
        if (!free && static_cast<int>(pilots_.size()) < config_.maxBots) {
            // Named as the game names a player who has not chosen a name.
            const std::string nick = "Sputnik" + std::to_string(1 + numbers_() % 99999);
            pilots_.push_back(std::make_unique<Pilot>(config_, nick, network_));
            free = pilots_.back().get();
        }
        // No pilot free: the seat lapses on the server and is offered again.
        if (free) free->ticket = ticket;
    }

    int flying = 0;
    const float dt = static_cast<float>(config_.stepSeconds);
    // What the pilots send this step wakes their network thread once, when the last one has stepped.
    platform::EnetNetwork::Batch batch(*network_);
    for (auto& p : pilots_) {
        if (p->ticket != 0 && p->room.isConnected() && !p->room.inRoom() &&
            p->e.activeScene() == game::kOnlineLobbyScene) {
            p->room.joinSeat(std::exchange(p->ticket, 0));
            p->joining = true;
            p->joinSteps = 0;
        }
        if (p->room.inRoom()) {
            p->joining = false;
            ++flying;
            // A pilot whose run is over makes its seat free again.
            const auto* gm = game::GameOnlineManager::instance(p->e);
            if (gm && gm->isEndGame) p->room.leaveRoom();
        } else if (p->joining && ++p->joinSteps > 250) {
            p->joining = false;  // no answer in 5 s
        }
        if (!p->room.inRoom() && !p->joining && p->e.activeScene() != game::kOnlineLobbyScene) {
            p->e.time().timeScale = 1.0f;
            p->e.time().fixedDeltaTime = 0.02f;
            p->e.loadScene(game::kOnlineLobbyScene);
        }
        p->e.frame(dt);
    }
    flying_ = flying;
}

}  // namespace app
