// dopOnlineScriptRacket: the rocket launcher the room's saucer carries, on every client. The master
// client paces the launches (one decision a second, red before yellow before white, slower while a
// satellite is alone in the room) and sends each as a room event to everyone, itself included; every
// client then launches its own copy of the rocket from the saucer at the satellite deepest in the
// saucer's frame. The master also ends rockets whose flight time is up.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "game/core/EngineFwd.h"
#include "game/flight/LaunchPace.h"
#include "platform/RoomService.h"

namespace game {

class RocketOnlineController;

class dopOnlineScriptRacket : public engine::Component,
                              public flight::LaunchPace,
                              public platform::RoomListener {
public:
    // The pool: white 0..5, yellow 6..9, red 10..11.
    static constexpr int kCountW = 6;
    static constexpr int kCountY = 4;
    static constexpr int kCountR = 2;
    static constexpr int kRockets = kCountW + kCountY + kCountR;
    static constexpr int kColours = 3;
    // The attempts' pace and the twelve headings are the launch pace's.

    engine::GameObject* tarelka = nullptr;  // the body rockets start from; the launcher's object when empty
    engine::Transform* transformTarelka = nullptr;
    std::array<engine::GameObject*, kRockets> g{};
    std::array<RocketOnlineController*, kRockets> gRC{};
    std::array<engine::Transform*, kRockets> gTr{};
    std::array<int, kCountW> sostW{};
    std::array<int, kCountY> sostY{};
    std::array<int, kCountR> sostR{};
    std::array<float, kCountW> timeStartW{};
    std::array<float, kCountY> timeStartY{};
    std::array<float, kCountR> timeStartR{};
    float liveTimeW = 15.0f;
    float liveTimeY = 12.0f;
    float liveTimeR = 10.0f;
    float timer = 0.0f;  // local launcher time, counted while the run is under way
    int napr = 0;        // direction of the launch being carried out
    int naprP = 0;       // direction drawn for the event sent
    float popr = 1.0f;
    int pos = -1;  // the chosen target's index in the satellite list
    float z = 0.0f;

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // One physics step of the run: the clock, then on the master client the pacing and flight limits.
    void step(float dt);
    // The pacing factor with n satellites in play at launcher time t.
    static float factor(int n, float t);
    // Master client: draws a direction and sends the launch to everyone.
    void sendEvent(int tipe);
    // Carries out a launch of colour `tipe` (1..3) in direction `napr`.
    void setPosRacket(int tipe);

    // A rocket has left flight: its state entry by colour and index within the colour.
    void freeSlot(int tipe, int index);
    RocketOnlineController* rocket(int tipe, int index) const;
    static int slotsOf(int tipe);
    static int poolIndex(int tipe, int index);
    int inFlight() const;

    void onEvent(std::uint8_t code, const platform::NetValues& payload, std::int32_t sender) override;

private:
    int* sost(int tipe, int index);
    float* timeStart(int tipe, int index);
    float liveTime(int tipe) const;
    void flightLimits();
    // The rockets from the run manager, once it has them.
    void takeRockets();

    platform::RoomService* service_ = nullptr;
};

}  // namespace game
