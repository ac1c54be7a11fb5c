// The flight core on its own, without a scene: what the three modes do differently (the race's soft
// start and missing power-ups, the online push and scan order), the turn command from the devices,
// and the rules every run shares (multiplier, flight-time bonus, HUD slots).
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/flight/CoinMultiplier.h"
#include "game/flight/FlightTimeBonus.h"
#include "game/flight/SputnikFlight.h"
#include "game/hud/TuningSlots.h"

namespace game::flight {
namespace {

// A satellite body on its own, and hooks that note what the step asked for.
struct Rig : FlightHooks {
    engine::Engine e;
    // The references below bind to objects the engine holds, so `e` must stay declared first, then
    // `sat`, then `body`: members initialise in that order.
    engine::GameObject& sat = e.createObject("sputnik");
    engine::Rigidbody& body = sat.addComponent<engine::Rigidbody>();
    std::vector<std::string> calls;
    float push = 1.0f;
    // The damage state as the last scan saw it; -1 means no scan has run with a flight set.
    int sostUprAtScan = -1;

    void tuningEnded(int kind) override { calls.push_back("end " + std::to_string(kind)); }
    void batteryEmpty() override { calls.push_back("battery"); }
    float thrustFactor() override { return push; }
    // Reads the flight in the middle of its step, which is what makes the order of scanning and
    // damage handling visible to a test.
    void scan() override {
        calls.push_back("scan");
        sostUprAtScan = flight ? flight->sostUpr : -1;
    }
    // Not owned. It must point at the flight being stepped before flightStep runs, because scan()
    // reads through it.
    SputnikFlight* flight = nullptr;

    // One step of 0.02 s with an unfrozen command and a half-width of 640. `time` stays at 1.0
    // from call to call unless the test passes another.
    void step(SputnikFlight& f, int turn = 0, double time = 1.0) {
        flight = &f;
        f.flightStep({turn, false, 640}, {&sat.transform(), &body, nullptr}, {0.02f, time}, e.random(),
                     *this);
    }
};

TEST(FlightCore, TheRaceStartsSoftlyAndHasNoPowerUps) {
    Rig rig;
    SputnikFlight f(FlightRules::gonki());
    f.speed = 5;
    f.grantTuning(1);  // acceleration, if anything granted it, is ignored in a race
    f.grantTuning(3);
    rig.step(f);
    // The first step runs at one step's share of the thrust: 2 %.
    EXPECT_FLOAT_EQ(f.poprUsk, 0.02f);
    // Speed 5 at a thrust share of 0.02 gives 0.1.
    EXPECT_NEAR(glm::length(rig.body.velocity), 0.1f, 1e-5f);
    // The grant of kind 3 would make this 2, as it does in the solo run below.
    EXPECT_EQ(f.poprUpr, 1);
    // At 0.02 a step the share is full after 50 steps; 61 in all leave a margin and show that it
    // stops at 1.
    for (int i = 0; i < 60; ++i) rig.step(f);
    EXPECT_FLOAT_EQ(f.poprUsk, 1.0f);
    EXPECT_NEAR(glm::length(rig.body.velocity), 5.0f, 1e-4f);
    // No countdown ran.
    EXPECT_FLOAT_EQ(f.uskorenie, 30.0f);
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "scan"), 61);
}

TEST(FlightCore, SoloPowerUpsDoubleTurnAndThrustAndEndThroughTheHooks) {
    Rig rig;
    SputnikFlight f;
    f.speed = 3;
    f.tuningLifeTime = 0.05f;
    EXPECT_TRUE(f.grantTuning(1));
    EXPECT_FALSE(f.grantTuning(1));  // a refresh, not a new one
    EXPECT_TRUE(f.grantTuning(3));
    // Set by hand to match the two grants; the zero expected below shows that each ending takes
    // one off.
    f.countTuning = 2;
    rig.step(f, 1);
    EXPECT_EQ(f.poprUpr, 2);
    EXPECT_FLOAT_EQ(f.poprUsk, 2.0f);
    EXPECT_NEAR(glm::length(rig.body.velocity), 6.0f, 1e-5f);
    rig.step(f, 1);
    rig.step(f, 1);  // 0.06 s: both ran out
    EXPECT_EQ(f.countTuning, 0);
    EXPECT_FALSE(f.tunManevr || f.tunUskorenie);
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "end 3"), 1);
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "end 1"), 1);
}

TEST(FlightCore, OnlineThePushScalesThrustAndScansFollowTheDamageState) {
    Rig rig;
    SputnikFlight f(FlightRules::online());
    f.speed = 4;
    // The hook's factor multiplies the thrust: 4 × -0.5 = -2 along the satellite's up. The check
    // takes a dot product because a length would lose the sign.
    rig.push = -0.5f;  // a pusher 0.05 deep ahead drives it back at half speed
    rig.step(f);
    EXPECT_NEAR(glm::dot(rig.body.velocity, rig.sat.transform().up()), -2.0f, 1e-5f);
    // Online the scans see this step's damage state; in the solo run they come before it.
    f.damage = 40;
    rig.step(f);
    EXPECT_EQ(rig.sostUprAtScan, 1);
    SputnikFlight solo;
    solo.damage = 40;
    rig.step(solo);
    // The rig still held 1 from the online step, so a 0 proves that the solo step did scan, and
    // did so before it worked out the new state.
    EXPECT_EQ(rig.sostUprAtScan, 0);
    EXPECT_EQ(solo.sostUpr, 1);
}

TEST(FlightCore, AnEmptyBatteryEndsTheStepAndAFrozenCommandHolds) {
    Rig rig;
    SputnikFlight f;
    // Exactly one step's worth, so the first step drains it.
    f.timerBatary = 0.02f;
    rig.step(f, 1);
    EXPECT_TRUE(f.stop);
    // The battery hook is the only call: the step ends before the scan. The turn command was
    // already taken by then, hence naprP of 1.
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_EQ(rig.calls[0], "battery");
    EXPECT_EQ(f.naprP, 1);

    SputnikFlight g;
    // Rig::step can't pass a frozen command, so flightStep is called directly and the rig has to
    // be pointed at `g` by hand.
    rig.flight = &g;
    g.flightStep({-1, false, 640}, {&rig.sat.transform(), &rig.body, nullptr}, {0.02f, 1}, rig.e.random(),
                 rig);
    // Frozen, so neither the new turn nor the new half-width of 100 is taken; -1 and 640 stay from
    // the step before.
    g.flightStep({1, true, 100}, {&rig.sat.transform(), &rig.body, nullptr}, {0.02f, 1}, rig.e.random(), rig);
    EXPECT_EQ(g.naprP, -1);
    EXPECT_FLOAT_EQ(g.screnSize, 640.0f);
}

TEST(TurnCommand, FromTheDevices) {
    struct Case {
        const char* what;
        std::function<void(engine::Input&)> set;
        int turn;
    };
    // A turn of 1 is left and -1 is right. Where two devices are set they disagree, so the result
    // shows which one wins.
    const std::vector<Case> cases = {
        {"nothing", [](engine::Input&) {}, 0},
        {"left half",
         [](engine::Input& in) {
             in.setPointer({100, 300}, true);
         },
         1},
        {"right half",
         [](engine::Input& in) {
             in.setPointer({1000, 300}, true);
         },
         -1},
        {"the middle line",
         [](engine::Input& in) {
             // Exactly half of the width belongs to neither side.
             in.setPointer({640, 300}, true);
         },
         0},
        {"a lifted finger",
         [](engine::Input& in) {
             in.setPointer({100, 300}, false);
         },
         0},
        {"left arrow", [](engine::Input& in) { in.setKey(engine::Key::Left, true); }, 1},
        {"both arrows",
         [](engine::Input& in) {
             in.setKey(engine::Key::Left, true);
             in.setKey(engine::Key::Right, true);
         },
         0},
        {"a second finger hands over to the arrows",
         [](engine::Input& in) {
             // The pointer alone would give 1; with two touches it is passed over and the right
             // arrow decides.
             in.setPointer({100, 300}, true);
             in.touchCount = 2;
             in.touches.push_back({900, 300});
             in.setKey(engine::Key::Right, true);
         },
         -1},
        {"d-pad left", [](engine::Input& in) { in.setPadButton(engine::PadButton::DpadLeft, true); }, 1},
        {"both sides of the d-pad",
         [](engine::Input& in) {
             in.setPadButton(engine::PadButton::DpadLeft, true);
             in.setPadButton(engine::PadButton::DpadRight, true);
         },
         0},
        {"stick pushed right",
         [](engine::Input& in) {
             in.padStick = {0.8f, 0.4f};
         },
         -1},
        {"stick at the turning point",
         [](engine::Input& in) {
             // The threshold itself already counts as a turn.
             in.padStick = {-TurnCommand::kStickTurn, 0};
         },
         1},
        {"a thumb resting on the stick",
         [](engine::Input& in) {
             // 0.2 sideways is short of kStickTurn, and the strong vertical push plays no part.
             in.padStick = {0.2f, -0.9f};
         },
         0},
        {"the d-pad before the stick",
         [](engine::Input& in) {
             in.padStick = {-1, 0};
             in.setPadButton(engine::PadButton::DpadRight, true);
         },
         -1},
        {"the arrows before the controller",
         [](engine::Input& in) {
             in.setKey(engine::Key::Left, true);
             in.padStick = {1, 0};
         },
         1},
        {"a finger before the controller",
         [](engine::Input& in) {
             in.setPointer({1000, 300}, true);
             in.setPadButton(engine::PadButton::DpadLeft, true);
         },
         -1},
    };
    for (const Case& c : cases) {
        // A fresh input for each case, so no key or touch carries over.
        engine::Input in;
        c.set(in);
        EXPECT_EQ(TurnCommand::read(in, false).turn, c.turn) << c.what;
    }
    engine::Input narrow;
    // 721 / 2 is 360 in whole numbers, not 360.5.
    narrow.screenWidth = 721;  // the integer half
    EXPECT_FLOAT_EQ(TurnCommand::read(narrow, true).screnSize, 360.0f);
    EXPECT_TRUE(TurnCommand::read(narrow, true).frozen);
}

TEST(RunRules, TheMultiplierClimbsAndFalls) {
    CoinMultiplier m;
    std::vector<int> paid;
    for (int i = 0; i < 5; ++i) paid.push_back(m.takeVishka());
    // Each pick-up returns what it pays: the first 1, the next two 3, then 5, where it stays.
    EXPECT_EQ(paid, (std::vector<int>{1, 3, 3, 5, 5}));
    EXPECT_FLOAT_EQ(m.timerMnojitCoins, 10.0f);
    // The tick runs the timer out, and expireMnoj then drops one level, from five to three, and
    // refills the timer. A second expiry drops to one.
    m.tickMnoj(10.0f);
    EXPECT_EQ(m.expireMnoj(), CoinMultiplier::Drop::ToThree);
    EXPECT_FLOAT_EQ(m.mnojFill(), 1.0f);
    m.tickMnoj(15.0f);
    EXPECT_EQ(m.expireMnoj(), CoinMultiplier::Drop::ToOne);
    m.tickMnoj(3.0f);
    // At the lowest level nothing is left to expire, and the timer rests at 0 instead of going
    // negative.
    EXPECT_EQ(m.expireMnoj(), CoinMultiplier::Drop::None);
    EXPECT_FLOAT_EQ(m.timerMnojitCoins, 0.0f);
    // The flag doubles the number shown: 5 becomes ten, written as X, and 3 becomes 6.
    EXPECT_EQ(CoinMultiplier::mnojLabel(5, true), "×X");
    EXPECT_EQ(CoinMultiplier::mnojLabel(3, true), "×6");
    EXPECT_EQ(CoinMultiplier::mnojLabel(1, false), "×1");
}

TEST(RunRules, FlightTimeBonusesSoloAndOnline) {
    auto payments = [](FlightTimeBonus::Pay pay) {
        FlightTimeBonus b;
        std::vector<int> out;
        // 1500 steps of 0.02 s are 30 s, so the loop covers seven periods and collects seven
        // payments. tickBonus returns 0 on steps that pay nothing.
        for (int step = 0; step < 7 * 1500; ++step)
            if (int c = b.tickBonus(0.02f, pay)) out.push_back(c);
        return out;
    };
    // The bonus starts at 5 and is capped at 10. AfterCounting raises it before paying, so the
    // first payment is 6; BeforeCounting pays the 5 first and reaches the cap one payment later.
    EXPECT_EQ(payments(FlightTimeBonus::Pay::AfterCounting), (std::vector<int>{6, 7, 8, 9, 10, 10, 10}));
    EXPECT_EQ(payments(FlightTimeBonus::Pay::BeforeCounting), (std::vector<int>{5, 6, 7, 8, 9, 10, 10}));
}

TEST(RunRules, HudSlotsCloseUpFromTheRight) {
    hud::TuningSlots s;
    EXPECT_EQ(s.addSlot(5), 0);
    EXPECT_EQ(s.addSlot(7), 1);
    EXPECT_EQ(s.addSlot(8), 2);
    // Three slots are all there are; a fourth power-up gets -1 instead of an index.
    EXPECT_EQ(s.addSlot(1), -1);
    // The argument is the kind, not the slot index. Kind 8 shifts from slot 2 into slot 1, so only
    // moved[1] is set, and `hidden` names slot 2, the one left empty at the end.
    const hud::TuningSlots::Closed c = s.removeSlot(7);  // the middle one
    EXPECT_EQ(s.countTuning, 2);
    EXPECT_EQ(s.tunTipe[0], 5);
    EXPECT_EQ(s.tunTipe[1], 8);
    EXPECT_FALSE(c.moved[0]);
    EXPECT_TRUE(c.moved[1]);
    EXPECT_EQ(c.hidden, 2);
    EXPECT_EQ(s.removeSlot(5).hidden, 1);
    EXPECT_EQ(s.tunTipe[0], 8);
    EXPECT_EQ(s.removeSlot(8).hidden, 0);
    // The kind is no longer held, so no slot is hidden.
    EXPECT_EQ(s.removeSlot(8).hidden, -1);
}

}  // namespace
}  // namespace game::flight
