// A race without its scene for the tests: a stand-in race manager that runs the race clock and the
// sampling as the real one does, a satellite held on its sphere, ghosts, and the cloud round trip of a
// record (its byte form and back).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/race/BallControllerGonki.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GonkiRace.h"

namespace game::test {

// The race manager's part the satellite and ghosts see: the clock, one sample per step when due, the
// ghosts told the sample number; and what the satellite called.
struct TestRace : engine::Component, GonkiRace {
    BallControllerGonki* ball = nullptr;
    std::vector<BallControllerPrizrak*> ghosts;
    TrassaRecorder counter;  // the sample count when no satellite flies (ghosts only)
    // The satellite's position at every step, by race clock: where the recorded run really was.
    std::vector<std::pair<double, engine::Vec3>> truth;
    int batteries = 0, wrecks = 0, coins = 0;
    std::vector<int> sounds;

    void fixedUpdate() override {
        if (!isStartGame || isEndGame) return;
        timer += engine().time().deltaTime;
        const bool due = ball ? ball->raceClock(timer) : counter.sampleDue(timer);
        if (ball) truth.emplace_back(timer, ball->transform().position());
        if (!due) return;
        for (BallControllerPrizrak* g : ghosts) g->pos = ball ? ball->indexPos : counter.indexPos;
    }
    void StopBatttary() override { ++batteries; }
    void StopDamageVzriv(bool) override { ++wrecks; }
    void addCoinsVishka() override { ++coins; }
    // The finish gate's call, when a test wants it.
    std::function<void()> onFinish;
    void finishTrassa() override {
        if (onFinish) onFinish();
    }
    void playAudio(int n) override { sounds.push_back(n); }
};

// Satellites and ghosts start where the race starts: 21 units out, local z toward the centre.
inline const engine::Vec3 kStart{0, 0, -21};

struct RaceRig {
    engine::Engine e;
    TestRace& race = e.createObject("GameGonkiManager").addComponent<TestRace>();

    RaceRig() {
        e.log().setEcho(false);
        e.setService<RunHost>(&race);
    }

    // The player's satellite with its three models (each with its hull collider), smoke, fire and arrow.
    BallControllerGonki& sputnik(int model) {
        engine::GameObject& g = e.createObject("sputnik", "sputnik");
        g.transform().setPosition(kStart);
        g.addComponent<engine::Rigidbody>();
        g.addComponent<engine::SphereJoint>();
        auto& b = g.addComponent<BallControllerGonki>();
        b.tipeApparat = model;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& m = e.createObject("apparat" + std::to_string(i), "", &g);
            b.apparat[static_cast<std::size_t>(i)] = &m;
            b.apparatCollider[static_cast<std::size_t>(i)] = &m.addComponent<engine::Collider>();
        }
        b.trail = &g.addComponent<engine::TrailRenderer>();
        b.damagePS = &e.createObject("damagePS", "", &g);
        b.damageFire = &e.createObject("damageFire", "", &g);
        b.damagePS->setActive(false);
        b.damageFire->setActive(false);
        b.tunUkazat = &e.createObject("tunUkazat", "", &g);
        b.audioSignal = &g.addComponent<engine::AudioSource>();
        race.ball = &b;
        return b;
    }

    BallControllerPrizrak& ghost() {
        engine::GameObject& g = e.createObject("prizrak");
        g.transform().setPosition(kStart);
        auto& p = g.addComponent<BallControllerPrizrak>();
        for (int i = 0; i < 3; ++i)
            p.apparat[static_cast<std::size_t>(i)] = &e.createObject("apparat" + std::to_string(i), "", &g);
        p.trail = &g.addComponent<engine::TrailRenderer>();
        p.damagePS = &e.createObject("damagePS", "", &g);
        p.damageFire = &e.createObject("damageFire", "", &g);
        p.damageFire->setActive(false);
        p.tName = &e.createObject("tName", "", &g).addComponent<engine::FloatingText>();
        race.ghosts.push_back(&p);
        return p;
    }

    // One physics step per frame, delayed calls included.
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    }
    void start() {
        frames(1);  // the components start
        race.isStartGame = true;
    }
    void turn(int dir) {
        e.input().setKey(engine::Key::Left, dir > 0);
        e.input().setKey(engine::Key::Right, dir < 0);
    }
};

// A record as the cloud store hands it back: its properties, and its path from the byte arrays alone.
inline trassaClass throughTheCloud(const trassaClass& sent) {
    trassaClass got;
    got.name = sent.name;
    got.tipeApparat = sent.tipeApparat;
    got.dead = sent.dead;
    got.time = sent.time;
    got.points = sent.points;
    got.score = sent.score;
    got.deserializePos(sent.dataPos);
    got.deserializeAngle(sent.dataAngle);
    return got;
}

}  // namespace game::test
