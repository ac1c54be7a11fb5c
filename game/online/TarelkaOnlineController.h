// TarelkaOnlineController: the room's saucer. It belongs to the room, not to a player, so it outlives
// whoever spawned it; the master client's copy drives it: twice a second it re-aims at the satellite
// nearest to it, steers onto that satellite's great circle and writes its turn to the others, whose
// copies follow its pose and spin its model the same way. Every copy hums by the local satellite's
// depth. A copy that arrives on a client registers itself as that client's saucer.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"
#include "platform/RoomService.h"

namespace game {

class NetView;
class tarelkaScript;

class TarelkaOnlineController : public engine::Component, public platform::RoomListener {
public:
    // The master re-aims this often (seconds).
    static constexpr float kChoiceInterval = 0.5f;

    NetView* netView = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::GameObject* air = nullptr;  // the spinning model
    engine::Transform* trAir = nullptr;
    tarelkaScript* script = nullptr;       // the model's spin; its sign follows the turn
    engine::AudioSource* audio = nullptr;  // the hum

    engine::GameObject* sputnik = nullptr;
    engine::Transform* trSputnik = nullptr;
    std::uint64_t sputnikId = 0;
    engine::Transform* trOrigSputnik = nullptr;  // the local player's own satellite

    float audioVolum = 0.0f;
    int naprP = 0;  // turn: -1, 0 or +1; written by the master, read by the others
    float speed = 5.0f;
    float rotateSpeed = 150.0f;
    float timer = 0.0f;  // since the last target choice
    // Scratch of the target choice.
    int size = 0;
    int index = -1;
    std::uint64_t spId = 0;
    float z = 0.0f;

    bool isMine() const;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // One physics step of the run on this client.
    void step(float dt);
    // Master: the satellite in the run manager's list least deep in the saucer's frame, the first of
    // equals; null with an empty list.
    engine::GameObject* nearest();

    void onStream(std::uint32_t id, const platform::NetValues& values) override;

private:
    void chooseTarget();
    void steer(float dt);
    void spinWith(int turn);
    void hum();

    platform::RoomService* service_ = nullptr;
};

}  // namespace game
