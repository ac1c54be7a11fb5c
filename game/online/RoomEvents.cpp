// Payload reading and the shared questions of the world controllers.
#include "game/online/RoomEvents.h"

#include "engine/Engine.h"
#include "game/online/GameOnlineManager.h"

namespace game::roomEvents {

std::optional<std::int32_t> readInt(const platform::NetValues& payload) {
    if (payload.size() != 1) return std::nullopt;
    if (const auto* v = std::get_if<std::int32_t>(&payload[0])) return *v;
    return std::nullopt;
}

// The two ints travel as one array element, so the payload's size is 1 and the array's is 2. Two
// separate ints are refused.
std::optional<std::array<std::int32_t, 2>> readPair(const platform::NetValues& payload) {
    if (payload.size() != 1) return std::nullopt;
    const auto* v = std::get_if<std::vector<std::int32_t>>(&payload[0]);
    if (!v || v->size() != 2) return std::nullopt;
    return std::array<std::int32_t, 2>{(*v)[0], (*v)[1]};
}

platform::NetValues pair(std::int32_t a, std::int32_t b) {
    // The inner vector becomes a single payload element: pair(3, 1) gives one element holding {3,
    // 1}, which readPair accepts and readInt rejects.
    return {std::vector<std::int32_t>{a, b}};
}

bool runUnderWay(const engine::Engine& e) {
    const GameOnlineManager* gm = RunHost::of<GameOnlineManager>(e);
    // False before the start, after the end and when there is no run manager.
    return gm && gm->isStartGame && !gm->isEndGame;
}

bool isMaster(const engine::Engine& e) {
    const platform::RoomService* s = e.service<platform::RoomService>();
    return s && s->isMasterClient();
}

double serverTime(const engine::Engine& e) {
    const platform::RoomService* s = e.service<platform::RoomService>();
    return s ? s->serverTime() : 0.0;
}

// Searches by id without touching any stored pointer, so callers can test a target that may
// already be freed. An object marked destroyed counts as gone even while it is still listed.
engine::GameObject* liveObject(const engine::Engine& e, std::uint64_t instanceId) {
    if (instanceId == 0) return nullptr;
    for (const auto& g : e.objects())
        if (g->instanceId() == instanceId) return g->isDestroyed() ? nullptr : g.get();
    return nullptr;
}

}  // namespace game::roomEvents
