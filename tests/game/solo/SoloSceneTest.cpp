// The solo scene as built: texts in the stored or system language, the focus detector on controls,
// the camera rig, the layout of the panels, and the autopilot flying it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Physics.h"
#include "engine/Visual.h"
#include "game/automation/Autopilot.h"
#include "tests/game/solo/SoloWorld.h"

namespace game {
namespace {

using test::SoloOptions;
using test::SoloWorld;

// Reads inactive objects too, so labels on panels that are still hidden can be checked. A missing
// object or one without a UIText yields "<missing t_tap>" and the like instead of a null
// dereference, so the failed comparison names the label at fault.
std::string textOf(SoloWorld& w, const char* name) {
    engine::GameObject* g = w.e.findIncludingInactive(name);
    auto* t = g ? g->getComponent<engine::UIText>() : nullptr;
    return t ? t->text : "<missing " + std::string(name) + ">";
}

struct LangCase {
    const char* name;
    // Runs on the store before the scene is built; an empty one leaves the store as on a first
    // start.
    SoloWorld::Prep prep;
    int system;
    // The language the texts must show, 1 for Russian. It is kept apart from `stored` because the
    // two can differ: a stored 7 shows Russian yet stays 7 in the store.
    int lang;
    int stored;  // "lang" afterwards
};

class Language : public ::testing::TestWithParam<LangCase> {};

TEST_P(Language, WritesTheSceneInTheChosenLanguageAndStoresIt) {
    const LangCase& c = GetParam();
    SoloOptions opt;
    opt.systemLanguage = c.system;
    // The constructor runs the prep, sets the system language, then loads the scene, so the texts
    // and the stored value are already final on the next line.
    SoloWorld w(c.prep, opt);
    EXPECT_EQ(w.store.getInt("lang"), c.stored);
    const bool ru = c.lang == 1;
    EXPECT_EQ(textOf(w, "t_tap"), ru ? "НАЖМИ, ЧТОБЫ НАЧАТЬ" : "TAP TO START");
    EXPECT_EQ(textOf(w, "t_left"), ru ? "ДВИЖЕНИЕ НАЛЕВО" : "MOVE LEFT");
    EXPECT_EQ(textOf(w, "t_quit"), ru ? "Выйти из игры?" : "Quit the game?");
    EXPECT_EQ(textOf(w, "t_go_menu2"), ru ? "МЕНЮ" : "GO TO MENU");
    EXPECT_EQ(textOf(w, "t_restart"), ru ? "ПОВТОРИТЬ" : "RESTART");
    EXPECT_EQ(textOf(w, "t_pause2"), ru ? "ПАУЗА" : "PAUSE");
    EXPECT_EQ(textOf(w, "t_double"), ru ? "УДВОИТЬ" : "DOUBLE");
    EXPECT_EQ(textOf(w, "t_bonus2"), ru ? "Бонус" : "Bonus");
}

// Each row pits the stored value against the system language: with 0 stored and a system language
// of 1 the texts are English and 0 stays stored. The system language decides only when nothing is
// stored, and is then written back. The row's name becomes part of the test's name, so it must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Solo, Language,
    ::testing::Values(
        LangCase{"FirstStartRussianSystem", {}, 1, 1, 1}, LangCase{"FirstStartOtherSystem", {}, 0, 0, 0},
        LangCase{"StoredEnglishWins", [](platform::MemorySettingsStore& s) { s.setInt("lang", 0); }, 1, 0, 0},
        LangCase{"StoredRussian", [](platform::MemorySettingsStore& s) { s.setInt("lang", 1); }, 0, 1, 1},
        LangCase{"TamperedIsClamped", [](platform::MemorySettingsStore& s) { s.setInt("lang", 7); }, 0, 1,
                 7}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SoloScene, RussianTextsAreExact) {
    SoloOptions opt;
    opt.systemLanguage = 1;
    SoloWorld w({}, opt);
    EXPECT_EQ(w.store.getInt("lang"), 1);
    EXPECT_EQ(textOf(w, "t_tap"), "НАЖМИ, ЧТОБЫ НАЧАТЬ");
    EXPECT_EQ(textOf(w, "t_total"), "Итого монет:");
    EXPECT_EQ(textOf(w, "t_watch"), "реклама");
}

// Sets the input by hand because the world's tap() presses the middle of the screen, whereas this
// press has to land on the button.
TEST(SoloScene, APressOnThePauseButtonNeitherStartsNorSteers) {
    SoloWorld w;
    engine::GameObject* pause = w.e.findIncludingInactive("pauseButton");
    ASSERT_NE(pause, nullptr);
    pause->setActive(true);  // shown here before the run so the press can land on it
    const auto r = pause->getComponent<engine::UIRect>()->screenRect();
    // The centre of the button, taken from its screen rectangle because the pointer is in screen
    // coordinates too.
    w.e.input().mousePosition = engine::Vec2(r.x + r.w / 2, r.y + r.h / 2);
    w.e.input().setMouseButton(0, true);
    w.e.input().touchCount = 1;
    // The press is held over several frames, so a start that came a frame or two late would be
    // caught as well.
    w.frames(3);
    EXPECT_TRUE(w.gm().cursorFocus);
    EXPECT_FALSE(w.gm().isStartGame);
    w.e.input().setMouseButton(0, false);
    w.e.input().touchCount = 0;
    // One frame with the finger up must both drop the focus and deliver the click.
    w.frames(1);
    EXPECT_FALSE(w.gm().cursorFocus);
    EXPECT_EQ(w.gm().tipePanel, GameManager::kPanelPause);  // and the release clicked it
}

TEST(SoloScene, SatelliteFliesAtRadius21WithItsZTowardTheCentreAndTheRigOnIt) {
    SoloWorld w;
    engine::Transform& sat = w.ball().transform();
    EXPECT_NEAR(glm::length(sat.position()), 21.0f, 1e-4f);
    // The dot product of two unit vectors is 1 only when they point the same way, here from the
    // satellite straight to the centre.
    EXPECT_NEAR(glm::dot(sat.forward(), -glm::normalize(sat.position())), 1.0f, 1e-5f);
    engine::GameObject* cam = w.e.find("Main Camera");
    engine::GameObject* light = w.e.find("Directional Light");
    ASSERT_TRUE(cam && light);
    w.tap();
    // One second is 50 steps, so the rig is measured after the satellite has moved and must have
    // followed it.
    w.fly(1);
    const engine::Vec3 camLocal = sat.inverseTransformPoint(cam->transform().position());
    // In the satellite's frame +z points to the centre and +y along the heading, so the camera
    // sits 15 units behind and 29 further out.
    EXPECT_NEAR(glm::distance(camLocal, engine::Vec3(0, -15, -29)), 0.0f, 1e-3f);
    const engine::Vec3 look = glm::inverse(sat.rotation()) * cam->transform().forward();
    const engine::Vec3 up = glm::inverse(sat.rotation()) * cam->transform().up();
    // (0, sin 30°, cos 30°): the camera looks inward, tilted 30 degrees toward the heading. The up
    // vector below is the perpendicular in the same plane.
    EXPECT_NEAR(glm::distance(look, engine::Vec3(0, 0.5f, 0.866f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(up, engine::Vec3(0, 0.866f, -0.5f)), 0.0f, 1e-3f);
    const engine::Vec3 lightLocal = sat.inverseTransformPoint(light->transform().position());
    EXPECT_NEAR(glm::distance(lightLocal, engine::Vec3(0, 0, -19)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(light->transform().forward(), sat.forward()), 1.0f, 1e-4f);
}

TEST(SoloScene, Sputnik2HasTwoWingsOfFourPanelPieces) {
    // The satellite's type is read while the scene is built, so it has to be in the store
    // beforehand.
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    const auto panels = w.e.findGameObjectsWithTag("panel");
    ASSERT_EQ(panels.size(), 2u);
    for (auto* p : panels) EXPECT_EQ(p->transform().children().size(), 4u);
}

// The results' buttons close up round the middle when the offer to double is hidden.
TEST(SoloScene, ResultsButtonsStayCentredWhenTheDoubleOfferGoes) {
    SoloWorld w;
    engine::GameObject* p = w.e.findIncludingInactive("panelResults");
    ASSERT_NE(p, nullptr);
    p->setActive(true);
    engine::Transform* row = p->transform().find("card")->find("buttonRow");
    ASSERT_NE(row, nullptr);
    // Middle of the span covered by the shown buttons: a span from 400 to 880 gives 640. The
    // limits start reversed so that the first button replaces both; with no button shown the
    // result is 0, which fails the check.
    const auto centreOfShown = [row] {
        float left = 1e9f, right = -1e9f;
        for (auto* t : row->children()) {
            if (!t->gameObject().activeSelf()) continue;
            const auto r = t->gameObject().getComponent<engine::UIRect>()->canvasRect();
            left = std::min(left, r.x);
            right = std::max(right, r.x + r.w);
        }
        return (left + right) / 2;
    };
    for (bool offer : {true, false}) {
        row->find("doubleButton")->gameObject().setActive(offer);
        // No frame runs after the switch, so the row's layout must already be right when the
        // rectangles are read.
        EXPECT_NEAR(centreOfShown(), 640, 0.5f) << offer;
    }
}

// Every panel card lies inside the 1280 x 720 canvas and its buttons inside the card, apart.
TEST(SoloScene, PanelsAreCentredAndTheirButtonsDoNotOverlap) {
    SoloWorld w;
    for (const char* name : {"panelGameOver", "panelResults", "panelPause", "panelQuit"}) {
        engine::GameObject* p = w.e.findIncludingInactive(name);
        ASSERT_NE(p, nullptr) << name;
        p->setActive(true);
        engine::GameObject* card =
            p->transform().find("card") ? &p->transform().find("card")->gameObject() : nullptr;
        ASSERT_NE(card, nullptr);
        const auto c = card->getComponent<engine::UIRect>()->canvasRect();
        EXPECT_NEAR(c.x + c.w / 2, 640, 0.5f) << name;
        EXPECT_NEAR(c.y + c.h / 2, 360, 0.5f) << name;
        EXPECT_GE(c.y, 0) << name;
        EXPECT_LE(c.y + c.h, 720) << name;
        std::vector<engine::UIRect::Rect> buttons;
        // Looks at direct children only, which is why buttons held in a row need a second call on
        // that row.
        const auto collect = [&buttons](engine::Transform& parent) {
            for (auto* t : parent.children())
                if (t->gameObject().getComponent<engine::UIButton>() && t->gameObject().activeSelf())
                    buttons.push_back(t->gameObject().getComponent<engine::UIRect>()->canvasRect());
        };
        collect(card->transform());
        if (engine::Transform* row = card->transform().find("buttonRow")) collect(*row);
        // Guards the loops below, which would pass without checking anything if no buttons were
        // found.
        EXPECT_GE(buttons.size(), 2u) << name;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& b = buttons[i];
            EXPECT_GE(b.x, c.x) << name;
            EXPECT_LE(b.x + b.w, c.x + c.w) << name;
            EXPECT_GE(b.y, c.y) << name;
            EXPECT_LE(b.y + b.h, c.y + c.h) << name;
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const auto& o = buttons[j];
                // Two rectangles are apart if one ends before the other begins on either axis.
                // Touching edges count as apart: 100 to 200 beside 200 to 300 passes.
                const bool apart =
                    b.x + b.w <= o.x || o.x + o.w <= b.x || b.y + b.h <= o.y || o.y + o.h <= b.y;
                EXPECT_TRUE(apart) << name << " buttons " << i << " and " << j;
            }
        }
        // Hidden again so that only one of these panels is shown by the test at a time.
        p->setActive(false);
    }
}

TEST(SoloAutopilot, StartsTheRunAndTurnsTowardTheNearestLitStation) {
    SoloWorld w([](platform::MemorySettingsStore& s) { s.setInt("tipeSputnik", 1); });
    engine::GameObject& ap = w.e.createObject("autopilot");
    ap.addComponent<Autopilot>();
    // There is no tap here: the autopilot itself has to start the run.
    w.frames(3);
    ASSERT_TRUE(w.gm().isStartGame);
    // A lit station ahead and to the satellite's left (-x), on the globe.
    engine::Transform& sat = w.ball().transform();
    // The offset point lies about 21.75 from the centre and is scaled back to 20, leaving the
    // station some 3.7 units ahead, 3.7 to the left and 1.7 deeper than the satellite.
    const engine::Vec3 target = glm::normalize(sat.position() + sat.up() * 4.0f - sat.right() * 4.0f) * 20.0f;
    engine::GameObject& st = w.e.createObject("station", "vishka");
    st.transform().setLocalPosition(target);
    st.addComponent<engine::Collider>().radius = 0.6f;
    w.frames(2);
    EXPECT_EQ(w.ball().naprP, 1);
    // It reaches and takes the station.
    for (int i = 0; i < 600 && st.activeSelf(); ++i) w.frames(1);
    // The loop also ends after 600 frames, 12 seconds of game time, so this tells a station taken
    // from one missed.
    EXPECT_FALSE(st.activeSelf());
    EXPECT_EQ(w.gm().coinsP, 1);
}

TEST(SoloAutopilot, TurnChoice) {
    EXPECT_EQ(Autopilot::turnToward(-1, 1, 4), 1);  // ahead-left
    EXPECT_EQ(Autopilot::turnToward(1, 1, 4), -1);  // ahead-right
    // An offset of 0.01 at 5 ahead is about a tenth of a degree, too little to steer for.
    EXPECT_EQ(Autopilot::turnToward(0.01f, 5, 4), 0);
    // The ratio of the offsets is small here too, but the target is nearly 179 degrees off the
    // heading, so the side still decides the turn.
    EXPECT_EQ(Autopilot::turnToward(-0.1f, -5, 4), 1);  // behind: keep turning the short way
}

}  // namespace
}  // namespace game
