// The race as the player sees it: name tags that never cover one another, the race board and its cues
// following a scripted race, the finish moment before the panel, the results' prize line, and city
// labels in the player's language while everything stored keeps the route table's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "engine/Visual.h"
#include "game/core/TextTable.h"
#include "game/hud/RaceHud.h"
#include "game/hud/TagStack.h"
#include "game/race/RacePresenter.h"
#include "game/race/RouteLabels.h"
#include "game/race/rotateScaleScript.h"
#include "game/race/routeSetup.h"
#include "platform/RecordsSchema.h"
#include "tests/game/flow/LayoutCheck.h"
#include "tests/game/race/GonkiWorld.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;
using platform::RecordField;
using test::GonkiWorld;
using test::Options;

// Must stay equal to the default of Options::route and to the route of test::opponentRun, because
// the tests here load that race without naming a route.
constexpr int kRoute = 1;

// A completed run whose path is `path` (0.1 s a sample), `ms` long.
std::vector<RecordField> runAlong(const std::string& name, const trassaClass::Path& path, std::int64_t ms) {
    const platform::RecordBytes pos = trassaClass::encode(path);
    return {{"name", name},
            {"tipe", std::int64_t{1}},
            {"dead", std::int64_t{2}},
            {"time", ms},
            {"day", std::int64_t{69}},
            {"year", std::int64_t{2026}},
            {"point", std::int64_t{14}},
            {"score", ms},
            {"pos", pos},
            {"angle", trassaClass::encode(trassaClass::Path(path.size(), Vec3(0)))}};
}

Vec3 start() {
    return constants::posStartSp()[kRoute];
}

// From the start to the first city in one second, then waiting there.
trassaClass::Path toFirstCity() {
    // Eleven samples cover the first second: the start, then ten steps of 0.1 s. A straight mix
    // between two points on the sphere dips toward the centre, so each sample is normalised and
    // scaled back to the flight radius.
    const Vec3 city = cityPosition(kRoute, 0, assets::kFlightRadius);
    trassaClass::Path p{start()};
    for (int i = 1; i <= 10; ++i)
        p.push_back(glm::normalize(glm::mix(start(), city, static_cast<float>(i) / 10)) *
                    assets::kFlightRadius);
    // Six more seconds at the city, longer than the scripted race below runs before its finish, so
    // Rush is still waiting there when the player overtakes.
    for (int i = 0; i < 60; ++i) p.push_back(city);
    return p;
}

using testing::kWindows;
using testing::Window;

TEST(TagStack, AClumpAtOnePointStacksWithoutOverlapAndKeepsClear) {
    const TagStack::Rect bounds{0, 0, 800, 1280};
    // The hint spans y 560 to 640 and x 100 to 700, so the shared point (400, 600) lies inside it
    // and no tag can stay where it was asked for.
    const TagStack::Rect hint{100, 560, 600, 80};
    std::vector<TagStack::Tag> tags(4, TagStack::Tag{Vec2(400, 600), Vec2(160, 32), 0});
    // The last tag in the list gets the higher priority and so is placed first, yet its rectangle
    // still comes back at index 3: results keep the order of the input.
    tags[3].priority = 1;
    const auto rects = TagStack::place(tags, bounds, {hint});
    ASSERT_EQ(rects.size(), 4u);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_FALSE(TagStack::overlap(rects[i], hint)) << i;
        EXPECT_GE(rects[i].y, bounds.y);
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(TagStack::overlap(rects[i], rects[j])) << i << j;
    }
    // The player's tag, placed first, takes the nearest free row above the hint.
    EXPECT_NEAR(rects[3].y + rects[3].h, hint.y, TagStack::kGap + 32 + 1);
}

// The race is not started, so the player and the three ghosts share one point and the start hint
// is still up: the tightest case for the tags.
TEST(RaceTags, TheStartClumpsTagsNeverOverlapAtAnySize) {
    for (int lang : {0, 1}) {
        GonkiWorld w(Options{}
                         .with([lang](platform::MemorySettingsStore& s) { s.setInt("lang", lang); })
                         .against({test::opponentRun("Alcor", 97000), test::opponentRun("Vega", 98000),
                                   test::opponentRun("A very long pilot name indeed", 99000)}));
        for (const Window& win : kWindows) {
            testing::useWindow(w.e, win);
            // Lets the layout and the tags settle for the new size before they are measured; the
            // same world goes through all the windows.
            w.frames(2);
            std::vector<engine::UIRect::Rect> rects;
            for (const char* name : {"playerTag", "ghostTag0", "ghostTag1", "ghostTag2"}) {
                // An assertion and not an expectation, since the lines below dereference the
                // object found by this name.
                ASSERT_TRUE(w.shown(name)) << name << " at " << win.w << "x" << win.h;
                rects.push_back(
                    w.e.findIncludingInactive(name)->getComponent<engine::UIRect>()->screenRect());
            }
            const auto tap =
                w.e.findIncludingInactive("tapToStart")->getComponent<engine::UIRect>()->screenRect();
            for (std::size_t i = 0; i < rects.size(); ++i) {
                const auto& r = rects[i];
                // Half a pixel of slack on each side allows for rounding: with a window 1000 wide
                // and a right inset of 40, a tag may end at 960.5.
                EXPECT_GE(r.x, win.safe.left - 0.5f);
                EXPECT_GE(r.y, win.safe.top - 0.5f);
                EXPECT_LE(r.x + r.w, static_cast<float>(win.w - win.safe.right) + 0.5f);
                EXPECT_LE(r.y + r.h, static_cast<float>(win.h - win.safe.bottom) + 0.5f);
                EXPECT_FALSE(TagStack::overlap(r, tap))
                    << i << " on the start hint at " << win.w << "x" << win.h;
                // Starting at i + 1 checks each pair once, six pairs for the four tags.
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(TagStack::overlap(r, rects[j]))
                        << i << " on " << j << " at " << win.w << "x" << win.h;
            }
        }
        EXPECT_EQ(w.text("playerTagText"), lang ? "ВЫ" : "YOU");
    }
}

TEST(RaceHud, TheBoardFollowsAScriptedRaceThenTheFinishAndTheResults) {
    GonkiWorld w(
        Options{}.against({runAlong("Rush", toFirstCity(), 90000), test::opponentRun("Idle", 95000)}));
    w.startRace();
    w.frames(2);
    EXPECT_TRUE(w.shown("raceBoard"));
    EXPECT_EQ(w.text("raceCities"), "Cities 0 / 14");
    EXPECT_EQ(w.text("racePlace"), "Place 2 / 3") << "Rush is away at once, Idle stays on the start";
    // With the two frames before, this is about 52 x 0.02 = 1.04 s of race, just past Rush's ten
    // steps to the city and enough for the clock to read 0:01.
    w.frames(50);  // a second: Rush is at the first city
    EXPECT_EQ(w.text("racePlace"), "Place 2 / 3");
    EXPECT_EQ(w.gm().raceScript->pos, 0) << "a ghost passes no city of the route itself";
    EXPECT_EQ(w.text("raceClock"), "0:01");

    // Touching the city after the target: the wrong-order cue and its sound; nothing counts.
    dopRaceScript& route = *w.gm().raceScript;
    // The collider of the model in use, handed to the city triggers by hand so that the test need
    // not fly there.
    engine::Collider& hull = *w.ball().apparatCollider[static_cast<std::size_t>(w.ball().tipeApparat)];
    // Empties the queue of earlier sounds, so the search below can only find a clip played after
    // the wrong touch.
    w.oneShots();
    // The target is still index 0, so touching index 1 is out of order.
    route.sityObject[1]->getComponent<rotateScaleScript>()->onTriggerEnter(hull);
    w.frames(1);
    EXPECT_TRUE(w.shown("wrongCue"));
    EXPECT_EQ(w.text("wrongCueText"), "Wrong order!");
    const auto clips = w.oneShots();
    EXPECT_NE(std::find(clips.begin(), clips.end(), assets::kClipWrongCity), clips.end());
    EXPECT_EQ(route.pos, 0);

    // The player passes two cities and stands at the second: ahead of Rush.
    route.sityObject[0]->getComponent<rotateScaleScript>()->onTriggerEnter(hull);
    route.sityObject[1]->getComponent<rotateScaleScript>()->onTriggerEnter(hull);
    // Calling the triggers does not move the satellite, so it is put where the second touch would
    // have happened. Two cities against Rush's one give first place.
    w.ball().transform().setPosition(cityPosition(kRoute, 1, assets::kFlightRadius));
    w.e.frame(0.02f);
    EXPECT_TRUE(w.shown("cityCue"));
    EXPECT_FALSE(w.shown("wrongCue")) << "one cue at a time";
    EXPECT_EQ(w.text("raceCities"), "Cities 2 / 14");
    EXPECT_EQ(w.text("racePlace"), "Place 1 / 3");
    // 80 frames are 1.6 s, by which time the cue must have gone.
    w.frames(80);
    EXPECT_FALSE(w.shown("cityCue")) << "a cue goes after its moment";

    // The finish: the moment plays over the finish panel, which is up and answers from the first frame.
    w.completeAt(42.5);
    // The call above passes the twelve cities still left of fourteen and sets the clock to 42.5 s,
    // which the banner writes as seconds and thousandths.
    w.frames(1);
    EXPECT_TRUE(w.shown("finishBanner"));
    EXPECT_EQ(w.text("finishTitle"), "FINISH!");
    EXPECT_EQ(w.text("finishTime"), "42:500");
    EXPECT_TRUE(w.shown("finishNewBest")) << "no best before";
    EXPECT_FALSE(w.shown("raceBoard"));
    EXPECT_TRUE(w.gm().isEndGame) << "the race itself ended at once";
    EXPECT_TRUE(w.shown("panelFinish"));
    auto* card = w.e.findIncludingInactive("panelFinishCard")->getComponent<engine::UIRect>();
    EXPECT_FLOAT_EQ(card->anchoredPosition.y, 0) << "in place during the moment";
    // Passes if anything at all answers at (640, 590) while the banner is showing; it does not
    // tell which object that is.
    EXPECT_TRUE(w.e.ui().hitTest(Vec2(640, 360 + 230)) != nullptr);
    // The cast drops any fraction of a frame, so two extra frames carry the race past the end of
    // the moment.
    w.frames(static_cast<int>(RaceHud::kFinishMoment / 0.02f) + 2);
    EXPECT_FALSE(w.shown("finishBanner"));
    EXPECT_FLOAT_EQ(card->anchoredPosition.y, 0);

    ASSERT_TRUE(w.click("butContinue"));
    w.frames(1);
    // Places count from zero: 42500 ms is shorter than Rush's 90000 and Idle's 95000, so 0 is
    // first.
    EXPECT_EQ(w.gm().place, 0);
    EXPECT_EQ(w.text("tPoints"), "Points +3");
    EXPECT_EQ(w.text("tPrize"), "Prize 650: 3 / 15");
}

TEST(RaceLabels, EnglishPlayersReadEnglishLabelsWhileTheStoredRunKeepsTheTablesNames) {
    // Declared outside the loop so that each language's upload outlives its world and the two can
    // be compared at the end.
    std::vector<std::vector<RecordField>> uploads;
    for (int lang : {TextTable::kEnglish, TextTable::kRussian}) {
        GonkiWorld w(Options{}.with([lang](platform::MemorySettingsStore& s) {
            s.setInt("lang", lang);
            // The same name in both rounds, so that it cannot make the stored records differ.
            s.setString("nickname", "Ace");
        }));
        const auto& table = RouteTable::instance().cities(kRoute);
        dopRaceScript& route = *w.gm().raceScript;
        for (std::size_t i = 0; i < table.size(); ++i) {
            // Two lists side by side: `nazvGor` must hold the table's names in both languages,
            // while the floating text above the city follows the player's language.
            EXPECT_EQ(route.nazvGor[i], table[i].name) << "the route's own names";
            const std::string label = route.nazv[i]->getComponent<engine::FloatingText>()->text;
            EXPECT_EQ(label, lang == TextTable::kRussian ? table[i].name
                                                         : RouteLabels::instance().label(kRoute, int(i), 0));
        }
        // The loop compares the scene with the label table itself, so a wrong table would still
        // pass there; this fixes one label by its actual text.
        EXPECT_EQ(RouteLabels::instance().label(kRoute, 0, TextTable::kEnglish), "Papeete, French Polynesia");
        w.startRace();
        EXPECT_EQ(w.text("MapText"), lang ? table[0].name : "Papeete, French Polynesia");
        w.completeAt(50.0);
        w.frames(150);
        ASSERT_TRUE(w.click("butContinue"));
        ASSERT_EQ(w.records.adds.size(), 1u);
        EXPECT_EQ(w.records.adds[0].first, platform::RecordsSchema::kCollections[kRoute]);
        uploads.push_back(w.records.adds[0].second);
    }
    // Stops here if the counts differ, because the loop indexes both uploads by the same number.
    // Fields are matched by position, so their order must not depend on the language either.
    ASSERT_EQ(uploads[0].size(), uploads[1].size());
    for (std::size_t i = 0; i < uploads[0].size(); ++i) {
        EXPECT_EQ(uploads[0][i].name, uploads[1][i].name);
        EXPECT_TRUE(uploads[0][i].value == uploads[1][i].value)
            << uploads[0][i].name << " differs by language";
    }
}

// The board, the cues, the banner and the results' prize line, with their longest texts, fit and run
// into nothing at every window size in both languages.
TEST(RaceHud, ItsPiecesFitAtEverySize) {
    for (int lang : {0, 1}) {
        GonkiWorld w(Options{}.with([lang](platform::MemorySettingsStore& s) {
            s.setInt("lang", lang);
            // Wide letters make the name take up as much room as possible.
            s.setString("nickname", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        }));
        w.startRace();
        for (int i = 0; i < 9; ++i) w.gm().raceScript->next();  // a long name, two-figure counts
        // 599.9 s is 9:59.9, and the two frames below bring it to about 599.94, still under ten
        // minutes.
        w.gm().timer = 599.9;
        w.frames(2);
        RaceHud& hud = *w.e.findIncludingInactive("racePresenter")->getComponent<RaceHud>();
        // Raises the cue with a throwaway text; the real wording in the current language replaces
        // it below. The city cue is hidden because only one cue shows at a time in play.
        hud.wrongOrder(RacePresenter::tagText("x"));
        engine::show(hud.cityCue, false);
        // Gives each window one frame to lay itself out, then reports every fault found.
        // ADD_FAILURE does not stop the test, so one run lists all the sizes that fail.
        const auto checkAll = [&w](const std::string& what) {
            for (const Window& win : kWindows) {
                testing::useWindow(w.e, win);
                w.frames(1);
                for (const std::string& f : testing::layoutFaults(w.e))
                    ADD_FAILURE() << what << " at " << win.w << "x" << win.h << ": " << f;
            }
        };
        // Makes the board count 12 of 14, two figures on both sides; completeAt later passes the
        // remaining cities from here.
        w.gm().raceScript->pos = 12;
        hud.tWrongCue->text =
            w.e.findIncludingInactive("racePresenter")->getComponent<RacePresenter>()->text("wrongOrder");
        checkAll("flight");
        w.completeAt(599.9);
        // Three seconds let the finish moment go by, so the panel is checked without the banner
        // over it.
        w.frames(150);
        checkAll("finish panel");
        // The long Russian texts are used in both rounds. The panel is hidden for this check,
        // since the banner is drawn over it and the two would count as running into each other.
        hud.finishMoment("ФИНИШ!", "10:00:999", "РЕКОРД 10:00:999", false);
        engine::show(w.gm().panelFinish, false);
        checkAll("finish banner");
        engine::show(hud.banner, false);
        // Shown again before the click, because GonkiWorld::click refuses a button that is not
        // visible.
        engine::show(w.gm().panelFinish, true);
        ASSERT_TRUE(w.click("butContinue"));
        checkAll("results");
    }
}

TEST(RouteLabels, TheTableMustMatchTheRoutesCityByCity) {
    const RouteTable& t = RouteTable::instance();
    // One row per city in table order: route, the table's name, label. The label carries its own
    // indices, so "X3.2" proves that the lookup found route 3, city 2.
    std::string good;
    for (int r = 0; r < RouteTable::kRoutes; ++r)
        for (int i = 0; i < static_cast<int>(t.cities(r).size()); ++i)
            good += std::to_string(r) + "\t" + t.cities(r)[static_cast<std::size_t>(i)].name + "\tX" +
                    std::to_string(r) + "." + std::to_string(i) + "\n";
    EXPECT_EQ(RouteLabels::parse(good, t).label(3, 2, 0), "X3.2");
    // Language 1 returns the route table's own name and not the label column.
    EXPECT_EQ(RouteLabels::parse(good, t).label(3, 2, 1), t.cities(3)[2].name);
    // A city index past the end gives an empty string and does not throw.
    EXPECT_EQ(RouteLabels::parse(good, t).label(3, 99, 0), "");
    // The first row now names city 1 of route 0 where city 0 belongs; the remaining rows are kept
    // from just after the first line break.
    const std::string swapped =
        "0\t" + t.cities(0)[1].name + "\tMagadan\n" + good.substr(good.find('\n') + 1);
    EXPECT_THROW(RouteLabels::parse(swapped, t), RouteTableError) << "a row for another city";
    // Searching back from size - 2 skips the final line break and finds the one before the last
    // row: "a\nbb\n" becomes "a\n".
    EXPECT_THROW(RouteLabels::parse(good.substr(0, good.rfind('\n', good.size() - 2) + 1), t),
                 RouteTableError)
        << "a city without its label";
    EXPECT_THROW(RouteLabels::parse(good + "0\tx\ty\n", t), RouteTableError) << "a row too many";
}

}  // namespace
}  // namespace game
