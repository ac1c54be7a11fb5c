// OnlineManager: the room scene's spawning and leaving ("OnlineScene"). It spawns the local player's
// satellite and, on the master client, the room's saucer; builds the objects the others spawn as they
// arrive and removes those the service takes away; slows the scene when the room is left; and logs
// players who come and go. The scene builder sets the templates.
#pragma once

#include <memory>

#include "engine/Engine.h"
#include "game/online/NetRegistry.h"
#include "platform/RoomService.h"

namespace game {

class OnlineManager : public engine::SceneSingleton<OnlineManager>, public platform::RoomListener {
public:
    // One unit above the globe, on its z and its y axis.
    static constexpr platform::NetPose kSputnikSpawn{{0.0F, 0.0F, -21.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};
    static constexpr platform::NetPose kTarelkaSpawn{{0.0F, -21.0F, 0.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};
    static constexpr std::uint8_t kGroup = 0;
    // After the room is left the scene runs on in slow motion behind the end panels.
    static constexpr float kLeftTimeScale = 0.1f;
    static constexpr float kLeftFixedDeltaTime = 0.002f;

    NetTemplate PlayerTemplate;
    NetTemplate vishkiTemplate;  // a station; no spawn uses it
    NetTemplate TarelkaTemplate;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The local player's satellite, spawned on every client of the room with the model as its data.
    engine::GameObject* createSputnic();
    // The room's saucer; only the master client calls it.
    engine::GameObject* createTarelka();
    // Leaves the room; the connection stays.
    void LeaveRoom();

    NetRegistry* registry() { return registry_.get(); }

    // --- the service's room callbacks
    void onLeftRoom() override;
    void onPlayerEnteredRoom(const platform::NetPlayer& player) override;
    void onPlayerLeftRoom(const platform::NetPlayer& player) override;
    void onObjectSpawned(const platform::NetObject& object) override;
    void onObjectRemoved(std::uint32_t id) override;
    void onOwnershipChanged(std::uint32_t id, bool isMine) override;

private:
    engine::GameObject* spawnOwn(const NetTemplate& t, const platform::NetPose& pose, bool roomObject,
                                 const platform::NetValues& data);

    platform::RoomService* service_ = nullptr;
    std::unique_ptr<NetRegistry> registry_;
    bool isInstance_ = false;
};

}  // namespace game
