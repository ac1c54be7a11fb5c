// The power-up pick-ups: spawning and expiry of the two pick-ups, the kind display, taking a pick-up
// by contact or by the magnet, the nine kinds through the satellite and the HUD slots.
#include <gtest/gtest.h>

#include <functional>

#include "assets/Assets.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/StationTable.h"
#include "game/flight/udavkaScript.h"
#include "tests/game/solo/TuningHelpers.h"

namespace game {
namespace {

using engine::Vec3;
using test::fromSatellite;
using test::SoloWorld;

// Model 1 never drains its battery while its wings are whole: long flights stay in the air.
void sputnik2(platform::MemorySettingsStore& s) {
    // The stored number counts models from 0: 1 here is the second model, just as 2 is Sputnik 3
    // in the battery test below.
    s.setInt("tipeSputnik", 1);
}

// The satellite touches nothing (hull and wings), so the pool's own rules alone act on the pick-ups.
void untouchable(SoloWorld& w) {
    // Only the satellite's colliders go off. The pick-ups keep theirs, and they still show and
    // hide by the pool's rules.
    for (auto* col : w.ball().gameObject().getComponentsInChildren<engine::Collider>(true))
        col->enabled = false;
}

// --- spawning and expiry

TEST(SoloTunScript, BothPickUpsComeOutJustOverASecondIntoTheRunWithTheirKinds) {
    SoloWorld w;
    tunScript& pool = test::tunings(w);
    // Two seconds is longer than the pool's one-second delay, so a pool that started counting
    // before the tap would already have put something out.
    w.fly(2);
    EXPECT_EQ(pool.sost[0] + pool.sost[1], 0) << "the pool waits for the first tap";
    w.tap();
    w.calm();
    // A step is 0.02 s, so these 49 steps reach 0.98 s, just short of the second.
    for (int i = 0; i < 49; ++i) {
        w.frames(1);
        ASSERT_EQ(pool.sost[0] + pool.sost[1], 0) << "out before a second had passed, step " << i;
    }
    // The 50th step lands at about 1.00 s, where float rounding decides. The 51st, at 1.02 s, is
    // clearly past it.
    w.frames(2);
    const StationTable& table = StationTable::instance();
    for (int k = 0; k < 2; ++k) {
        const auto s = static_cast<std::size_t>(k);
        ASSERT_EQ(pool.sost[s], 1) << "pick-up " << k;
        EXPECT_TRUE(pool.g[s]->activeSelf());
        EXPECT_FLOAT_EQ(pool.timeStart[s], pool.timeStart[0]) << "both in the same step";
        EXPECT_GT(pool.timeStart[s], 1.0f);
        const Vec3 at = pool.g[s]->transform().position(), row = table.position(pool.position[s]);
        EXPECT_LT(glm::distance(at, row), 1e-4f);
        const int kind = pool.gTuningScript[s]->tipe;
        // The kinds are split between the two pick-ups: number 0 draws from 0 to 4, number 1 from
        // 5 to 8. The later tests choose the pick-up by the same split.
        EXPECT_GE(kind, k == 0 ? 0 : 5);
        EXPECT_LE(kind, k == 0 ? 4 : 8);
        EXPECT_EQ(pool.gTuningScript[s]->sp1->sprite, assets::tuningSprite(kind));
        EXPECT_EQ(pool.gTuningScript[s]->sp2->sprite, assets::tuningSprite(kind));
    }
    // This compares as doubles, so the last tick must hold practically the same number as the
    // spawn time. A gap of ordinary float rounding would fail.
    EXPECT_DOUBLE_EQ(pool.lastTickTime, pool.timeStart[1]);
}

TEST(SoloTunScript, ATakenPickUpIsReplacedOneSecondAfterTheLastSpawnNotBefore) {
    SoloWorld w(sputnik2);
    w.tap();
    w.calm();
    untouchable(w);
    tunScript& pool = test::tunings(w);
    w.fly(1.1f);
    ASSERT_EQ(pool.sost[0], 1);
    const double spawned = pool.lastTickTime;
    const float otherStart = pool.timeStart[1];
    // The pause separates the spawn from the taking. If the second were counted from the taking,
    // the replacement would come about 0.3 s late and miss the upper bound below.
    w.fly(0.3f);
    // Hiding the object is all the pool needs to see. At its next step it finds the pick-up
    // inactive and sets the state back to 0.
    pool.g[0]->setActive(false);  // taken
    w.frames(1);
    EXPECT_EQ(pool.sost[0], 0);
    // The loop stops one step short of the limit. With a spawn at 1.02 it ends once the timer is
    // about to pass 2.02, and the single step after it must bring the new pick-up.
    while (pool.timer + 0.02f <= spawned + 1) {
        w.frames(1);
        ASSERT_EQ(pool.sost[0], 0) << "at " << pool.timer;
    }
    w.frames(1);
    EXPECT_EQ(pool.sost[0], 1);
    EXPECT_GT(pool.timeStart[0], spawned + 1);
    // The bound is one second plus one step of 0.02 s, with 0.001 left for rounding.
    EXPECT_LE(pool.timeStart[0], spawned + 1.021);
    EXPECT_LE(pool.gTuningScript[0]->tipe, 4);
    EXPECT_EQ(pool.timeStart[1], otherStart) << "pick-up 1 stays where it is";
}

TEST(SoloTunScript, APickUpLeftUntouchedFor30SecondsIsReplaced) {
    SoloWorld w(sputnik2);
    w.tap();
    w.calm();
    untouchable(w);
    tunScript& pool = test::tunings(w);
    w.fly(1.1f);
    const float first = pool.timeStart[1];
    const int firstRow = pool.position[1];
    // The reference stays good through the whole test because the pool hides and shows this same
    // object instead of making a new one.
    engine::GameObject& pu = *pool.g[1];
    // Hidden by its age alone, and out again at the next step: the last spawn is long past.
    int steps = 0;
    // The cap of 2000 steps is 40 s, well over the 30 s lifetime, so a pick-up that never expires
    // fails the test instead of hanging it.
    while (pu.activeSelf() && steps < 2000) {
        w.frames(1);
        ++steps;
    }
    ASSERT_FALSE(pu.activeSelf());
    EXPECT_EQ(pool.sost[1], 0);
    EXPECT_GE(pool.timer - first, 30.0f);
    EXPECT_LT(pool.timer - first, 30.03f);
    w.frames(1);
    EXPECT_EQ(pool.sost[1], 1);
    EXPECT_TRUE(pu.activeSelf());
    EXPECT_FLOAT_EQ(pool.timeStart[1], pool.timer);
    EXPECT_GE(pool.gTuningScript[1]->tipe, 5);
    // A fresh draw could repeat the old row, so this holds for the fixed seed. A change in the
    // number or order of earlier random draws can upset it.
    EXPECT_NE(pool.position[1], firstRow) << "a fresh draw (this seed draws another row)";
}

TEST(SoloTunScript, KindDisplayShowsTheKindsIconAndIgnoresABadKind) {
    SoloWorld w;
    tuningOnlineScript& d = *test::tunings(w).gTuningScript[1];
    d.setTipe(7);
    EXPECT_EQ(d.tipe, 7);
    EXPECT_EQ(d.sp1->sprite, assets::tuningSprite(7));
    EXPECT_EQ(d.sp2->sprite, assets::tuningSprite(7));
    // -1 and 9 lie just outside the valid range 0 to 8. Each must leave both the kind and the icon
    // of the earlier 7 in place.
    for (int bad : {-1, 9, 1000}) {
        d.setTipe(bad);
        EXPECT_EQ(d.tipe, 7);
        EXPECT_EQ(d.sp1->sprite, assets::tuningSprite(7));
    }
    // A pick-up row from outside the table is clamped, a pick-up number outside 0..1 ignored.
    tunScript& pool = test::tunings(w);
    // Row 5000 must end up at row 812, the last one the clamp allows.
    pool.setPosVishka(0, 5000, 2);
    EXPECT_LT(glm::distance(pool.g[0]->transform().position(), StationTable::instance().position(812)),
              1e-4f);
    // No expectation follows these two calls: they pass by returning normally.
    pool.setPosVishka(2, 3, 2);
    pool.setPosVishka(-1, 3, 2);
}

// --- the nine kinds through the satellite and the HUD

struct KindCase {
    int kind;
    float time;  // 0: takes no slot
    // Left empty for kinds with no check of their own. The test asks whether it is set before each
    // call, since calling an empty std::function throws.
    std::function<bool(BallController&)> effect;
};

// The fixture holds no state and only carries the parameter. Each case builds its own SoloWorld,
// so nothing runs over from one kind to the next.
class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, TouchedPickUpGrantsTheKindWithItsSlotAndEffectUntilItRunsOut) {
    const KindCase& c = GetParam();
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    GameManager& gm = w.gm();
    // Gives the repair, kind 4, something to clear. The other kinds don't look at it here.
    b.damage = 20;
    engine::GameObject& pu = test::putOut(w, c.kind <= 4 ? 0 : 1, c.kind, fromSatellite(w, Vec3(0, 0.5f, 1)));
    test::touch(w, pu);
    EXPECT_FALSE(pu.activeSelf());
    EXPECT_TRUE(b.forTun[c.kind <= 4 ? 0 : 1]->activeSelf()) << "collect effect";
    // The repair acts at once and has no running time, so neither counter moves and the slot
    // checks below don't apply.
    if (c.time == 0) {
        EXPECT_EQ(b.damage, 0);
        EXPECT_EQ(b.countTuning, 0);
        EXPECT_EQ(gm.countTuning, 0);
        return;
    }
    EXPECT_FLOAT_EQ(b.tuningTime(c.kind), c.time == 1 ? b.bataryTime : c.time);
    EXPECT_EQ(b.countTuning, 1);
    ASSERT_EQ(gm.countTuning, 1);
    EXPECT_EQ(gm.tunTipe[0], c.kind);
    EXPECT_TRUE(gm.tunElement[0]->activeSelf());
    EXPECT_EQ(gm.tunImage[0]->sprite, assets::tuningSprite(c.kind));
    EXPECT_FLOAT_EQ(gm.tunTimeline[0]->fillAmount, 1);
    if (c.effect) {
        EXPECT_TRUE(c.effect(b));
    }
    // After one second a 30 s kind stands near 29/30, about 0.967. One step of lag is 0.02/30,
    // about 0.0007, which fits the tolerance of 0.002.
    w.fly(1);
    // The HUD runs before the satellite in a step: its fill is one step behind.
    EXPECT_NEAR(gm.tunTimeline[0]->fillAmount, gm.getProcTuning(c.kind), 0.002f);
    // The comparison above would also pass if both values stuck at 1, so this shows that the time
    // really runs down.
    EXPECT_LT(gm.tunTimeline[0]->fillAmount, 1);
    // Run it out.
    b.bronya = b.uskorenie = b.doubleBattary = b.manevr = b.magnit = b.tolchok = b.doubleMnoj = b.udavka =
        0.01f;
    // One step of 0.02 s outlasts the 0.01 s left, so it ends whichever kind is running. The time
    // must then read exactly 0, not -0.01.
    w.frames(1);
    EXPECT_EQ(b.tuningTime(c.kind), 0);
    EXPECT_EQ(b.countTuning, 0);
    EXPECT_EQ(gm.countTuning, 0);
    EXPECT_FALSE(gm.tunElement[0]->activeSelf());
    if (c.effect) {
        EXPECT_FALSE(c.effect(b));
    }
}

// time 1 stands for the model's battery time.
INSTANTIATE_TEST_SUITE_P(
    Solo, Kinds,
    ::testing::Values(
        KindCase{0, 30, [](BallController& b) { return b.bronyaEffect[0]->activeSelf(); }},
        KindCase{1, 30, {}}, KindCase{2, 1, {}}, KindCase{3, 30, {}}, KindCase{4, 0, {}},
        KindCase{5, 30, [](BallController& b) { return b.magnitEffect->activeSelf(); }},
        KindCase{6, 30, [](BallController& b) { return b.tolchokEffect->activeSelf(); }},
        KindCase{7, 30, [](BallController& b) { return GameManager::instance(b.engine())->doubleMnoj; }},
        KindCase{8, 30, [](BallController& b) { return b.udavkaEffect->isStart; }}),
    [](const auto& p) { return "Kind" + std::to_string(p.param.kind); });

// Three kinds taken by touch, as a player would.
void takeThree(SoloWorld& w, int a, int b, int c) {
    // Kinds on the same side of the split reuse one pick-up object, so each has to be taken before
    // the next is put out.
    for (int kind : {a, b, c})
        test::touch(w, test::putOut(w, kind <= 4 ? 0 : 1, kind, fromSatellite(w, Vec3(0, 0.5f, 1))));
    // A failed ASSERT leaves only this helper. The calling test carries on, so its later failures
    // may just follow from this one.
    ASSERT_EQ(w.ball().countTuning, 3);
    ASSERT_EQ(w.gm().countTuning, 3);
}

TEST(SoloTuningTake, WithThreeRunningARepairIsTakenAndAnyOtherTouchedPickUpStaysOut) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    takeThree(w, 0, 1, 3);
    engine::GameObject& magnet = test::putOut(w, 1, 5, fromSatellite(w, Vec3(0, 0.5f, 1)));
    test::touch(w, magnet);
    EXPECT_TRUE(magnet.activeSelf());
    EXPECT_FALSE(b.tunMagnit);
    EXPECT_EQ(b.countTuning, 3);
    b.damage = 60;
    engine::GameObject& repair = test::putOut(w, 0, 4, fromSatellite(w, Vec3(0, 0.5f, 1)));
    test::touch(w, repair);
    EXPECT_FALSE(repair.activeSelf());
    EXPECT_EQ(b.damage, 0);
    // The limit of three counts running kinds. A repair never takes a slot, so it works at the
    // limit and leaves the count alone.
    EXPECT_EQ(b.countTuning, 3);
    EXPECT_EQ(w.gm().countTuning, 3);
}

TEST(SoloTuningTake, WithThreeRunningOneDrawnByTheMagnetIsLostButARepairStillWorks) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    // Kind 5 is the magnet itself and has to be among the three, or the scan below would draw
    // nothing in.
    takeThree(w, 5, 0, 1);
    w.fly(1);  // the collect effects of those three have flown in
    // Taking kind 5 switched this effect on. It must be off again, or finding it on after the scan
    // would prove nothing.
    ASSERT_FALSE(b.forTun[1]->activeSelf());
    engine::GameObject& push = test::putOut(w, 1, 6, fromSatellite(w, Vec3(1, 0, 1)));
    b.scanProximity();
    EXPECT_FALSE(push.activeSelf()) << "lost";
    EXPECT_FALSE(b.tunTolchok);
    EXPECT_EQ(b.countTuning, 3);
    EXPECT_TRUE(b.forTun[1]->activeSelf());
    b.damage = 45;
    engine::GameObject& repair = test::putOut(w, 0, 4, fromSatellite(w, Vec3(-1, 0, 1)));
    b.scanProximity();
    EXPECT_FALSE(repair.activeSelf());
    EXPECT_EQ(b.damage, 0);
    EXPECT_EQ(w.gm().countTuning, 3);
}

TEST(SoloTuningTake, TheMagnetGrantsAPickUpItDrawsIn) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    // The satellite's addTuning leaves its own count and the HUD slot to the caller, so the next
    // two lines do what taking a pick-up would do.
    ASSERT_TRUE(b.addTuning(5));
    ++b.countTuning;
    w.gm().addTuning(5);
    // This one is about 1.80 away (1.5 down, 1 along) and is drawn in, while the one at 2.24
    // stays: the magnet's reach lies between the two.
    engine::GameObject& noose = test::putOut(w, 1, 8, fromSatellite(w, Vec3(0, -1.5f, 1)));
    engine::GameObject& far = test::putOut(w, 0, 3, fromSatellite(w, Vec3(0, 2, 1)));  // 2.24 away
    b.scanProximity();
    EXPECT_FALSE(noose.activeSelf());
    EXPECT_TRUE(b.tunUdavka);
    EXPECT_TRUE(b.udavkaEffect->isStart);
    EXPECT_EQ(w.gm().tunTipe[1], 8);
    EXPECT_EQ(b.countTuning, 2);
    EXPECT_TRUE(far.activeSelf());
    EXPECT_FALSE(b.tunManevr);
    // The effect comes in from behind (bearing -90, turned 180).
    EXPECT_NEAR(b.forTun[1]->transform().localEulerAngles().z, 180, 1e-3f);
}

TEST(SoloTuningTake, RemovingTheMiddleSlotMovesTheThirdIntoIt) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    GameManager& gm = w.gm();
    takeThree(w, 0, 1, 3);
    b.uskorenie = 0.01f;
    w.frames(1);
    ASSERT_EQ(gm.countTuning, 2);
    EXPECT_EQ(gm.tunTipe[0], 0);
    EXPECT_EQ(gm.tunTipe[1], 3);
    EXPECT_EQ(gm.tunImage[1]->sprite, assets::tuningSprite(3));
    // The tolerance is far below the HUD's usual lag of one step, about 0.0007, so the moved slot
    // needs a bar set from the current time.
    EXPECT_NEAR(gm.tunTimeline[1]->fillAmount, b.manevr / 30, 1e-6f);
    EXPECT_TRUE(gm.tunElement[1]->activeSelf());
    EXPECT_FALSE(gm.tunElement[2]->activeSelf());
    EXPECT_EQ(b.countTuning, 2);
}

TEST(SoloTuningTake, ASecondPickUpOfARunningKindRefreshesItsTimeWithoutANewSlot) {
    SoloWorld w;
    w.tap();
    w.calm();
    BallController& b = w.ball();
    test::touch(w, test::putOut(w, 1, 6, fromSatellite(w, Vec3(0, 0.5f, 1))));
    w.fly(5);
    EXPECT_NEAR(b.tolchok, 25, 0.03f);
    test::touch(w, test::putOut(w, 1, 6, fromSatellite(w, Vec3(0, 0.5f, 1))));
    // The time goes back to 30 and is not added to the 25 left, which would give 55.
    EXPECT_FLOAT_EQ(b.tolchok, 30);
    EXPECT_EQ(b.countTuning, 1);
    EXPECT_EQ(w.gm().countTuning, 1);
    EXPECT_FALSE(w.gm().tunElement[1]->activeSelf());
}

TEST(SoloTuningTake, DoubleBatteryRefillsAndFreezesTheBatteryForTheModelsBatteryTime) {
    // Sputnik 3 at the top battery level: 45 s, not the 30 s of the other power-ups.
    SoloWorld w([](platform::MemorySettingsStore& s) {
        s.setInt("tipeSputnik", 2);
        s.setInt("timeBattary2", 19);
    });
    w.tap();
    w.calm();
    BallController& b = w.ball();
    ASSERT_FLOAT_EQ(b.bataryTime, 45);
    w.fly(10);
    // Ten seconds of flight leave about 35 of 45, so the refill checked next is a visible jump.
    ASSERT_LT(b.timerBatary, 36);
    test::touch(w, test::putOut(w, 0, 2, fromSatellite(w, Vec3(0, 0.5f, 1))));
    EXPECT_FLOAT_EQ(b.timerBatary, 45);
    EXPECT_FLOAT_EQ(b.doubleBattary, 45);
    // This stops 0.1 s before the end with the battery still full. The next 0.2 s crosses the end,
    // and the battery drains again for the last part.
    w.fly(44.9f);
    EXPECT_FLOAT_EQ(b.timerBatary, 45);
    EXPECT_TRUE(w.gm().tunElement[0]->activeSelf());
    w.fly(0.2f);
    EXPECT_FALSE(b.tunDBatt);
    EXPECT_EQ(w.gm().countTuning, 0);
    EXPECT_LT(b.timerBatary, 45);
}

TEST(SoloTuningTake, DoubleMultiplierShowsX6AndXXAndPaysTwice) {
    SoloWorld w;
    w.tap();
    w.calm();
    GameManager& gm = w.gm();
    gm.addCoinsVishka();  // now at x3
    test::touch(w, test::putOut(w, 1, 7, fromSatellite(w, Vec3(0, 0.5f, 1))));
    EXPECT_EQ(gm.tBonus->text, "×6");
    gm.addCoinsVishka();
    gm.addCoinsVishka();  // now at x5
    EXPECT_EQ(gm.tBonus->text, "×X");
    // The first call paid 1 before the doubling. The next two pay 2 × 3 = 6 each, 13 in all.
    EXPECT_EQ(gm.coinsP, 1 + 6 + 6);
    w.ball().doubleMnoj = 0.01f;
    w.frames(1);
    // Ending the doubling leaves the multiplier itself at 5. While doubled it read 2 × 5 = 10,
    // written as X.
    EXPECT_EQ(gm.tBonus->text, "×5");
}

}  // namespace
}  // namespace game
