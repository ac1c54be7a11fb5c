// Spawning and leaving in the room, and the room's objects as they come and go.
#include "game/online/OnlineManager.h"

#include "game/core/PrefsKeys.h"
#include "platform/SettingsStore.h"

namespace game {

void OnlineManager::awake() {
    isInstance_ = claimInstance();
    if (!isInstance_) return;
    registry_ = std::make_unique<NetRegistry>(engine());
    registry_->add(PlayerTemplate);
    registry_->add(TarelkaTemplate);
    service_ = engine().service<platform::RoomService>();
    if (service_)
        service_->addListener(this);
    else
        engine().log().warning("room: no room service: the room scene runs alone");
}

void OnlineManager::start() {
    if (!isInstance_ || !service_) return;
    // What the room held before this scene was here to hear of it.
    const std::optional<platform::NetPlayer> me = service_->localPlayer();
    registry_->sync(*service_, me ? me->actor : 0);
}

void OnlineManager::onDestroy() {
    if (!isInstance_) return;
    // Only while the engine still has it: at the end of the program the service may be gone first.
    if (service_ && service_ == engine().service<platform::RoomService>()) service_->removeListener(this);
    releaseInstance();
}

engine::GameObject* OnlineManager::createSputnic() {
    const platform::SettingsStore* s = engine().service<platform::SettingsStore>();
    const auto log = [this](const std::string& line) { engine().log().warning(line); };
    const std::int32_t model = s ? PrefsKeys::readTipeSputnik(*s, log) : 0;
    return spawnOwn(PlayerTemplate, kSputnikSpawn, false, {model});
}

engine::GameObject* OnlineManager::createTarelka() {
    return spawnOwn(TarelkaTemplate, kTarelkaSpawn, true, {});
}

engine::GameObject* OnlineManager::spawnOwn(const NetTemplate& t, const platform::NetPose& pose,
                                            bool roomObject, const platform::NetValues& data) {
    platform::NetObject o;
    o.templateKey = t.name;
    o.pose = pose;
    o.group = kGroup;
    o.data = data;
    o.isMine = true;
    if (service_) {
        o.id = roomObject ? service_->instantiateRoomObject(t.name, pose, kGroup, data)
                          : service_->instantiate(t.name, pose, kGroup, data);
        if (const std::optional<platform::NetPlayer> me = service_->localPlayer()) {
            o.owner = roomObject ? 0 : me->actor;
            o.ownerNickname = roomObject ? "" : me->nickname;
        }
    }
    // Outside a room the object still exists here, so the player is not left without a satellite.
    if (o.id == 0) engine().log().warning("room: \"" + t.name + "\" spawned outside a room: only here");
    return registry_ ? registry_->spawn(o) : nullptr;
}

void OnlineManager::LeaveRoom() {
    if (service_) service_->leaveRoom();
}

void OnlineManager::onLeftRoom() {
    engine().time().timeScale = kLeftTimeScale;
    engine().time().fixedDeltaTime = kLeftFixedDeltaTime;
}

void OnlineManager::onPlayerEnteredRoom(const platform::NetPlayer& player) {
    engine().log().info("Player " + player.nickname + " entered room ");
}

void OnlineManager::onPlayerLeftRoom(const platform::NetPlayer& player) {
    engine().log().info("Player " + player.nickname + " left room ");
}

void OnlineManager::onObjectSpawned(const platform::NetObject& object) {
    if (registry_) registry_->spawn(object);
}

void OnlineManager::onObjectRemoved(std::uint32_t id) {
    if (registry_) registry_->remove(id);
}

void OnlineManager::onOwnershipChanged(std::uint32_t id, bool isMine) {
    if (registry_) registry_->setMine(id, isMine);
}

}  // namespace game
