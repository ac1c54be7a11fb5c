// tunScript: the solo run's two power-up pick-ups. Pick-up 0 always carries one of the kinds 0..4 and
// pick-up 1 one of 5..8; each stands at a random row of the station table until it is taken or has
// been out `lifeTime` seconds, and a free one is put out again a little over a second after the last.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Random.h"
#include "game/core/EngineFwd.h"

namespace game {

class tuningOnlineScript;

class tunScript : public engine::Component {
public:
    static constexpr int kCount = 2;
    // Strictly more than this since the last spawn (seconds) before a free pick-up is put out.
    static constexpr float kPause = 1.0f;
    // The kinds each pick-up draws from, both ends included.
    static constexpr std::array<int, kCount> kKindMin{0, 5};
    static constexpr std::array<int, kCount> kKindMax{4, 8};

    // --- the pick-ups (the scene fills g; the displays and transforms are taken from g when left empty)
    std::array<engine::GameObject*, kCount> g{};
    std::array<tuningOnlineScript*, kCount> gTuningScript{};
    std::array<engine::Transform*, kCount> t{};
    // The places come from the shared station table (StationTable::instance()).

    std::array<int, kCount> sost{};         // 1 while out
    std::array<float, kCount> timeStart{};  // run time it was put out
    std::array<int, kCount> position{};     // its table row
    float timer = 0.0f;                     // run time seen by the pool
    double lastTickTime = 0.0;              // run time of the last spawn
    float lifeTime = 30.0f;                 // seconds a pick-up stays out untouched
    // Per-pick-up spawn settings. The pool compares them in a way that always holds, so a free
    // pick-up is replaced after the one-second gap alone; they hold nothing back.
    float onDeltaTime1 = 15.0f;
    float onDeltaTime2 = 30.0f;
    engine::Random rnd;  // pick-up places and kinds; seeded from the local clock at scene start
    int c = 0;           // row drawn last
    int tipe = 0;        // kind drawn last

    void start() override;
    void fixedUpdate() override;
    void dumpState(engine::StateDump& out) const override;

    // Puts pick-up indVishka at table row indPos with kind `tipe` and shows it. A pick-up number
    // outside 0..1 is ignored and a row outside the table clamped, both logged.
    void setPosVishka(int indVishka, int indPos, int tipe);

    // The spawn and expiry of one physics step.
    void step(float dt);
    // The solo run is under way and not ended.
    bool isRunning() const;
    // Which pick-up `obj` is, or -1.
    int indexOf(const engine::GameObject& obj) const;

private:
    void spawn(int k);
};

}  // namespace game
