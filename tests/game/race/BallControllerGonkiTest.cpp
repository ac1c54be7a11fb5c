// The race satellite and its recorder: a flown race recorded, sent through the records' byte form and
// replayed as a ghost on its path; the ends of a run (battery, wreck) and how their ghosts end; the
// pointer to the next city; towers; the buffer's end.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/Audio.h"
#include "tests/game/race/RaceRig.h"

namespace game {
namespace {

using test::RaceRig;

bool modelShown(const BallControllerGonki& b) {
    return b.apparat[static_cast<std::size_t>(b.tipeApparat)]->activeSelf();
}

bool ghostShown(const BallControllerPrizrak& g) {
    const engine::GameObject* m = g.apparat[static_cast<std::size_t>(g.tipeApparat)];
    return m && m->activeSelf();
}

// Flies the turns of `plan` (steps, direction) and returns the race clock at the end.
void fly(RaceRig& rig, std::initializer_list<std::pair<int, int>> plan) {
    for (const auto& [steps, dir] : plan) {
        rig.turn(dir);
        rig.frames(steps);
    }
    rig.turn(0);
}

// Replays `record` as a ghost for `steps` physics steps, calling `check` after each with the step index.
template <class Check>
void replay(const trassaClass& record, int steps, Check check) {
    RaceRig rig;
    BallControllerPrizrak& g = rig.ghost();
    rig.frames(1);
    g.setTrassa(record);
    rig.race.isStartGame = true;
    for (int j = 0; j < steps; ++j) {
        rig.frames(1);
        check(j, rig, g);
    }
}

TEST(BallControllerGonki, ARecordedRaceReplaysAsAGhostOnItsPath) {
    RaceRig rec;
    BallControllerGonki& b = rec.sputnik(0);
    rec.frames(5);
    EXPECT_EQ(b.transform().position(), test::kStart) << "nothing flies before the start";
    rec.start();
    fly(rec, {{60, 0}, {80, 1}, {50, -1}, {60, 0}, {70, 1}});
    const int n = b.indexPos;
    ASSERT_EQ(n, 64) << "320 steps of 0.02 s";
    // Sample k is where the satellite was at the step whose clock reads k × 0.1 s (steps 5, 10, ...),
    // though the summed steps fall a hair short of it.
    for (int k = 1; k <= n; ++k)
        ASSERT_EQ(b.position[static_cast<std::size_t>(k)],
                  rec.race.truth[static_cast<std::size_t>(5 * k - 1)].second)
            << k;

    const trassaClass sent = b.playerRecord("Vega", 0, 0, rec.race.timer, 4);
    EXPECT_TRUE(sent.isPlayer);
    EXPECT_EQ(sent.dead, 2);
    EXPECT_EQ(sent.time, static_cast<int>(rec.race.timer * 1000));
    EXPECT_EQ(sent.name, "Vega");
    EXPECT_EQ(sent.score, sent.time);
    ASSERT_EQ(sent.position->size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(sent.position->front(), glm::vec3(0));
    EXPECT_EQ(sent.angle->front(), glm::vec3(0));
    EXPECT_EQ(sent.dataPos->size(), 12u * static_cast<std::size_t>(n + 1));
    const trassaClass got = test::throughTheCloud(sent);

    float worst = 0;
    int compared = 0;
    const glm::vec3 first = (*got.position)[1];
    replay(got, static_cast<int>(rec.race.truth.size()), [&](int j, RaceRig& rig, BallControllerPrizrak& g) {
        ASSERT_DOUBLE_EQ(rig.race.timer, rec.race.truth[static_cast<std::size_t>(j)].first);
        const glm::vec3 at = g.transform().position();
        if (g.pos == 0) {
            // The first 0.1 s runs from the globe's centre, element 0, toward the first sample.
            EXPECT_NEAR(glm::length(glm::cross(at, first)), 0.0f, 1e-3f) << j;
            EXPECT_LE(glm::length(at), glm::length(first) + 1e-4f) << j;
            return;
        }
        if (g.pos >= n) return;
        worst = std::max(worst, glm::distance(at, rec.race.truth[static_cast<std::size_t>(j)].second));
        ++compared;
        EXPECT_FALSE(g.stop);
    });
    EXPECT_GT(compared, 5 * (n - 2));
    EXPECT_LT(worst, 0.05f) << "the ghost is where the run was at the same race time";
}

TEST(BallControllerGonki, AnEmptyBatteryEndsTheRunAndItsGhostVanishesAtItsTime) {
    RaceRig rec;
    BallControllerGonki& b = rec.sputnik(0);
    rec.start();
    fly(rec, {{300, 1}, {200, 0}});
    while (rec.race.batteries == 0 && rec.race.timer < 30) rec.frames(1);
    ASSERT_EQ(rec.race.batteries, 1);
    EXPECT_NEAR(rec.race.timer, b.bataryTime, 0.05);
    EXPECT_TRUE(b.stop);
    EXPECT_FALSE(modelShown(b));
    EXPECT_FALSE(b.tunUkazat->activeSelf());
    EXPECT_FALSE(b.trail->enabled);
    // The race manager ends the race a moment later; the samples go on till then.
    const int atStop = b.indexPos;
    b.damageBattary();
    rec.frames(10);
    EXPECT_EQ(b.indexPos, atStop + 2);
    const trassaClass got = test::throughTheCloud(b.playerRecord("Lyra", 0, 1, rec.race.timer, 2));
    EXPECT_EQ(got.dead, 1);
    EXPECT_EQ(got.score, 149999 - 2000);

    const double end = got.time / 1000.0;
    int vanishedAt = -1;
    replay(got, static_cast<int>(rec.race.truth.size()) + 20,
           [&](int j, RaceRig& rig, BallControllerPrizrak& g) {
               if (rig.race.timer < end) {
                   ASSERT_FALSE(g.stop) << j;
                   ASSERT_TRUE(ghostShown(g)) << j;
                   return;
               }
               if (vanishedAt < 0) vanishedAt = j;
               EXPECT_TRUE(g.stop);
               EXPECT_FALSE(ghostShown(g));
               EXPECT_FALSE(g.damageFire->activeSelf()) << "a flat battery does not burn";
               EXPECT_FALSE(g.damagePS->activeSelf());
           });
    EXPECT_EQ(vanishedAt, static_cast<int>(rec.race.truth.size()) - 1) << "at the first step of its time";
}

TEST(BallControllerGonki, DebrisWrecksTheSatelliteAndItsGhostExplodes) {
    RaceRig rec;
    BallControllerGonki& b = rec.sputnik(2);
    rec.start();
    fly(rec, {{40, -1}, {40, 0}});
    engine::GameObject& musor = rec.e.createObject("musor", "musor");
    musor.transform().setPosition(b.transform().position());
    musor.addComponent<engine::Collider>();
    rec.frames(1);
    ASSERT_EQ(rec.race.wrecks, 1);
    EXPECT_TRUE(b.stop);
    // The front end hears of it, to dress it and to fade the HUD before the panel.
    const auto told = rec.e.feedback().since(0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, engine::FeedbackEvent::Kind::Destroyed);
    EXPECT_TRUE(b.damageFire->activeSelf());
    EXPECT_FALSE(b.damagePS->activeSelf());
    EXPECT_TRUE(modelShown(b)) << "the model goes half a second later";
    rec.frames(23);
    EXPECT_TRUE(modelShown(b));
    rec.frames(3);
    EXPECT_FALSE(modelShown(b));
    EXPECT_FALSE(b.apparatCollider[2]->enabled);
    // The wrecked body coasts on, and is still recorded until the race manager ends the race (4 s).
    rec.frames(176);
    EXPECT_FALSE(b.damageFire->activeSelf());
    EXPECT_EQ(rec.race.wrecks, 1);
    EXPECT_GT(glm::distance(b.transform().position(), musor.transform().position()), 5.0f);
    const trassaClass got = test::throughTheCloud(b.playerRecord("Orion", 2, 2, rec.race.timer, 1));
    // Kept as a run that did not finish: ranked by its cities, behind every completed run.
    EXPECT_EQ(got.dead, 0);
    EXPECT_EQ(got.score, 148999);
    EXPECT_EQ(got.tipeApparat, 2);

    const double end = got.time / 1000.0;
    int explodedAt = -1;
    replay(got, static_cast<int>(rec.race.truth.size()) + 220,
           [&](int j, RaceRig& rig, BallControllerPrizrak& g) {
               if (rig.race.timer < end) {
                   ASSERT_TRUE(ghostShown(g) && !g.stop && !g.damageFire->activeSelf()) << j;
                   return;
               }
               if (explodedAt < 0) explodedAt = j;
               const int since = j - explodedAt;
               EXPECT_TRUE(g.stop);
               // Half a second to the model's end and 4 s to the fire's, give or take the step they land in.
               const bool nearModelEnd = since >= 24 && since <= 26,
                          nearFireEnd = since >= 199 && since <= 201;
               EXPECT_TRUE(nearModelEnd || ghostShown(g) == (since < 25)) << since;
               EXPECT_TRUE(nearFireEnd || g.damageFire->activeSelf() == (since < 200)) << since;
           });
    EXPECT_EQ(explodedAt, static_cast<int>(rec.race.truth.size()) - 1);
}

TEST(BallControllerGonki, TheArrowPointsAtTheNextCityAndTheSignalFollowsItsDepth) {
    struct Case {
        const char* what;
        std::optional<engine::Vec3> local;  // the city in the satellite's frame
        bool arrow;
        float c, r;
        bool signal;
    };
    const Case cases[] = {
        {"ahead, near", engine::Vec3(0, 3, 2), true, 0, 2, true},
        {"to the left", engine::Vec3(-3, 0, 8), true, 90, 8, false},
        {"to the right and behind", engine::Vec3(2, -2, 6), true, -135, 6, false},
        {"far away", engine::Vec3(0, 1, 30), true, 0, 12, false},
        {"in the plane", engine::Vec3(1, 1, 0.1f), false, -45, 0.1f, true},
        {"every city passed", std::nullopt, false, 0, 12, false},
    };
    for (const Case& k : cases) {
        RaceRig rig;
        BallControllerGonki& b = rig.sputnik(0);
        b.nextTchk = [&]() -> std::optional<engine::Vec3> {
            if (!k.local) return std::nullopt;
            return b.transform().transformPoint(*k.local);
        };
        rig.start();
        rig.frames(3);
        EXPECT_EQ(b.tunUkazat->activeSelf(), k.arrow) << k.what;
        if (k.local) {
            EXPECT_FLOAT_EQ(b.c, k.c) << k.what;
        }
        if (k.arrow) {
            const engine::Quat want = engine::eulerToQuat(engine::Vec3(0, 0, k.c));
            EXPECT_NEAR(std::abs(glm::dot(b.tunUkazat->transform().localRotation(), want)), 1.0f, 1e-5f)
                << k.what;
        }
        EXPECT_NEAR(b.r, k.r, 1e-4f) << k.what;
        EXPECT_EQ(b.audioSignal->isPlaying(), k.signal) << k.what;
        if (k.signal) {
            EXPECT_NEAR(b.audioSignal->volume, (5 - k.r) * 0.005f, 1e-5f) << k.what;
        }
    }
}

TEST(BallControllerGonki, ATowerRefillsTheBatteryOnce) {
    RaceRig rig;
    BallControllerGonki& b = rig.sputnik(0);
    rig.start();
    rig.frames(200);
    const float before = b.timerBatary;
    engine::GameObject& tower = rig.e.createObject("vishka", "vishka");
    tower.transform().setPosition(b.transform().position());
    tower.addComponent<engine::Collider>();
    rig.frames(1);
    EXPECT_LT(before, b.bataryTime - 3);
    EXPECT_FLOAT_EQ(b.timerBatary, b.bataryTime);
    EXPECT_FALSE(tower.activeSelf());
    // Back over its place: it is gone.
    tower.transform().setPosition(b.transform().position());
    rig.frames(5);
    EXPECT_EQ(rig.race.coins, 1);
    EXPECT_EQ(rig.race.sounds, std::vector<int>{3});
    EXPECT_FALSE(b.stop);
}

TEST(BallControllerGonki, PastTheBufferTheRecordingStopsAndTheRaceGoesOn) {
    RaceRig rig;
    // Sputnik 2's panels keep the battery full: it can fly past the buffer's 240 s.
    BallControllerGonki& b = rig.sputnik(1);
    BallControllerPrizrak& g = rig.ghost();
    rig.start();
    rig.frames(12300);  // 246 s
    EXPECT_FALSE(b.stop);
    EXPECT_FLOAT_EQ(b.timerBatary, b.bataryTime);
    EXPECT_EQ(b.indexPos, 2460);
    EXPECT_EQ(g.pos, 2460) << "the ghosts still advance";
    EXPECT_EQ(b.recordedCount(), TrassaRecorder::kMaxSamples);
    EXPECT_NE(b.position[2399], glm::vec3(0));
    const glm::vec3 there = b.transform().position();
    rig.frames(50);
    EXPECT_GT(glm::distance(there, b.transform().position()), 3.0f);
    b.getPosToTrassa(2400);  // past the buffer: nothing written, nothing broken
    b.getPosToTrassa(0);
    EXPECT_EQ(b.position[0], glm::vec3(0));

    const trassaClass sent = b.playerRecord("Deneb", 1, 0, rig.race.timer, 9);
    EXPECT_EQ(sent.position->size(), 2400u);
    EXPECT_EQ(sent.dataPos->size(), 28800u);
    EXPECT_EQ(sent.position->back(), b.position[2399]);
}

}  // namespace
}  // namespace game
