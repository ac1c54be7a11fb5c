// The noose: laying its ring of 40 loops every 0.1 s, the loops' fade, and a rocket caught in a loop.
#include <gtest/gtest.h>

#include <array>

#include "assets/Assets.h"
#include "engine/Ui.h"
#include "game/flight/scaleScript.h"
#include "game/flight/udavkaScript.h"
#include "tests/game/solo/TuningHelpers.h"

namespace game {
namespace {

using engine::Vec3;
using test::SoloWorld;

void sputnik2(platform::MemorySettingsStore& s) {
    s.setInt("tipeSputnik", 1);
}

TEST(SoloUdavka, RunningFiveSecondsLaysAll40LoopsBehindTheSatelliteAndReusesTheFirst) {
    SoloWorld w(sputnik2);
    w.tap();
    w.calm();
    BallController& b = w.ball();
    udavkaScript& noose = *b.udavkaEffect;
    ASSERT_TRUE(b.addTuning(8));
    ASSERT_TRUE(noose.isStart);

    std::array<int, udavkaScript::kLoops> laid{};  // times each loop was laid
    std::array<Vec3, udavkaScript::kLoops> at{};
    Vec3 firstPlace(0);
    for (int f = 0; f < 250; ++f) {
        w.frames(1);
        for (int i = 0; i < udavkaScript::kLoops; ++i) {
            engine::GameObject& loop = *noose.g[static_cast<std::size_t>(i)];
            const Vec3 p = loop.transform().position();
            if (loop.activeSelf() && (laid[static_cast<std::size_t>(i)] == 0 ||
                                      glm::distance(p, at[static_cast<std::size_t>(i)]) > 1e-4f)) {
                ++laid[static_cast<std::size_t>(i)];
                at[static_cast<std::size_t>(i)] = p;
                if (i == 0 && laid[0] == 1) firstPlace = p;
                // Laid where the satellite is, lying flat on its sphere as the satellite does.
                EXPECT_LT(glm::distance(p, b.transform().position()), 1e-3f);
                EXPECT_GT(std::abs(glm::dot(loop.transform().rotation(), b.transform().rotation())), 0.9999f);
            }
        }
    }
    // A loop every five frames: 50 in 5 s, so the ring went round once and is at its eleventh loop.
    for (int i = 0; i < udavkaScript::kLoops; ++i)
        EXPECT_GE(laid[static_cast<std::size_t>(i)], 1) << "loop " << i;
    EXPECT_EQ(laid[0], 2);
    EXPECT_EQ(laid[10], 1);
    EXPECT_EQ(noose.index, 10);
    EXPECT_GT(glm::distance(noose.g[0]->transform().position(), firstPlace), 10.0f);
    // Neighbours lie one tenth of a second of flight apart.
    EXPECT_NEAR(glm::distance(noose.g[5]->transform().position(), noose.g[6]->transform().position()),
                b.speed * 0.1f, 0.01f);
}

TEST(SoloUdavka, LoopsFadeAndHideThemselvesOnceTheNooseEnds) {
    SoloWorld w(sputnik2);
    w.tap();
    w.calm();
    BallController& b = w.ball();
    udavkaScript& noose = *b.udavkaEffect;
    ASSERT_TRUE(b.addTuning(8));
    ++b.countTuning;
    w.gm().addTuning(8);
    w.fly(1);
    scaleScript& newest = *noose.g[7]->getComponent<scaleScript>();
    scaleScript& older = *noose.g[2]->getComponent<scaleScript>();
    EXPECT_LT(older.s, newest.s);
    EXPECT_LT(newest.s, 1.0f);
    EXPECT_FLOAT_EQ(older.transform().localScale().x, older.s);
    b.udavka = 0.01f;
    w.frames(1);
    EXPECT_FALSE(noose.isStart);
    const int next = noose.index;
    w.fly(1);
    EXPECT_EQ(noose.index, next) << "no loops once it has ended";
    w.fly(3.5f);
    for (engine::GameObject* loop : noose.g) {
        EXPECT_FALSE(loop->activeSelf());
        EXPECT_FLOAT_EQ(loop->getComponent<scaleScript>()->s, 1.0f) << "ready to be laid at full size";
    }
}

TEST(SoloUdavka, TheSatelliteMarksItsOwnFreshLoopAndNothingElseDoes) {
    SoloWorld w(sputnik2);
    w.tap();
    w.calm();
    BallController& b = w.ball();
    ASSERT_TRUE(b.addTuning(8));
    w.fly(0.2f);
    scaleScript& loop = *b.udavkaEffect->g[0]->getComponent<scaleScript>();
    EXPECT_TRUE(loop.activate);
    EXPECT_EQ(loop.id, b.gameObject().instanceId());
    // A rocket's touch does not mark; the loop keeps its first owner.
    engine::GameObject& other = w.e.createObject("other", "racket");
    auto& col = other.addComponent<engine::Collider>();
    loop.id = 7;
    loop.onTriggerEnter(col);
    EXPECT_EQ(loop.id, 7u);
}

TEST(SoloUdavka, ARocketCaughtInALoopExplodesAndPaysThreeCoinsOnTheNoosePopUp) {
    SoloWorld w(sputnik2);
    w.tap();
    w.calm();
    BallController& b = w.ball();
    GameManager& gm = w.gm();
    // A loop lying well off the satellite's way, and a rocket flying into it.
    engine::GameObject& loop = *b.udavkaEffect->g[4];
    const Vec3 place = glm::normalize(test::fromSatellite(w, Vec3(6, 0, 0))) * assets::kFlightRadius;
    loop.transform().setPosition(place);
    loop.setActive(true);
    RocketController& rc = test::rocketAt(w, 2, 1, place - b.transform().up() * 0.8f);
    const int before = gm.coinsB;
    for (int i = 0; i < 20 && !rc.stop; ++i) w.frames(1);
    EXPECT_TRUE(rc.stop);
    EXPECT_FALSE(loop.activeSelf());
    EXPECT_EQ(gm.coinsB - before, 3);
    EXPECT_TRUE(gm.bonusObgect[1]->activeSelf());
    EXPECT_EQ(gm.bonusText[1]->text, "+ 3");
    EXPECT_EQ(b.damage, 0);
}

}  // namespace
}  // namespace game
