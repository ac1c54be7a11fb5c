// The room as its players read it, with every pilot a game engine of its own meeting through the real room
// client and core over the simulated network: the ranking strip's rows at every window size, bot pilots
// that part after the spawn, and the results listing the room's pilots with the player's place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/automation/Autopilot.h"
#include "game/automation/PilotStyle.h"
#include "game/core/SceneNames.h"
#include "game/online/BallControllerOnline.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/RankStrip.h"
#include "game/online/RoomRanking.h"
#include "game/online/RoomResults.h"
#include "game/online/forTextScript.h"
#include "game/scenes/lobyScene.h"
#include "game/scenes/onlineScene.h"
#include "game/solo/LanguageScript2.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/game/flow/LayoutCheck.h"
#include "tests/game/online/SimulatedRoomHub.h"

namespace game {
namespace {

// One player's complete game: its own settings, engine and real lobby scene, around a room client
// that belongs to the hub. Pilots share nothing but the hub, so whatever one sees of another has
// travelled through the room. The engine is declared last and so destroyed first, while the client
// and services it points to still exist.
struct Pilot {
    // The nickname and language are stored before the lobby loads, so the scene finds them when it
    // starts. Loading comes last because it needs the services and scene builders in place.
    Pilot(test::SimulatedRoomHub& hub, const std::string& nick, int lang) : room(hub.client()) {
        e.log().setEcho(false);
        services.install(e);
        services.store().setString("nickname", nick);
        services.store().setInt("lang", lang);
        e.setService<platform::RoomService>(&room);
        e.registerScene(kOnlineLobbyScene, buildLobyScene);
        e.registerScene(kOnlineScene, buildOnlineScene);
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
        e.loadSceneNow(kOnlineLobbyScene);
    }
    GameOnlineManager* gm() const { return GameOnlineManager::instance(e); }
    // The manager is null until the room scene is there, and its ball is null until the own
    // satellite has spawned, so both are checked in that order.
    bool flying() const { return gm() && gm()->ball; }
    void pressStart() { e.ui().click(*e.findIncludingInactive("butStart")); }
    // For a component known to be in the current scene: the result is dereferenced without a
    // check.
    template <class T>
    T& the() {
        return *e.findObjectOfType<T>();
    }

    platform::RoomClient& room;
    platform::Services services;
    engine::Engine e;
};

class RoomLookTest : public ::testing::Test {
protected:
    // Returns with the pilot connected but still in the lobby, which leaves time to set it up, for
    // example as a bot, before it presses start.
    Pilot& add(const std::string& nick, int lang = 0) {
        pilots.push_back(std::make_unique<Pilot>(hub, nick, lang));
        Pilot& p = *pilots.back();
        until([&p] { return p.room.isConnected(); });
        return p;
    }
    // Waits only for the pilot's own satellite. The other clients may not have its copy yet, so
    // tests also wait for listSp to reach the full count.
    Pilot& join(const std::string& nick, int lang = 0) {
        Pilot& p = add(nick, lang);
        p.pressStart();
        until([&p] { return p.flying(); });
        return p;
    }
    // Every engine runs its frame before the network moves. What a pilot sends in one frame thus
    // reaches the others in a later one, whatever the pilots' order in the list.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& p : pilots) p->e.frame(0.02f);
            hub.advance(0.02);
        }
    }
    template <class F>
    void until(F done) {
        // Up to 500 frames, ten simulated seconds. The condition is tested before each frame, so
        // one that already holds costs no time. A failed assertion leaves only this helper, not
        // the test that called it.
        for (int i = 0; i < 500 && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }

    // The hub must outlive the pilots, which hold references to its clients, so it is declared
    // before them.
    test::SimulatedRoomHub hub;
    std::vector<std::unique_ptr<Pilot>> pilots;
};

TEST_F(RoomLookTest, StripRowsOfFivePilotsAtEqualCoinsNeverOverlapAtAnySize) {
    // Long names as the game makes them, and a longer one in Cyrillic that must be cut.
    Pilot& a = join("Sputnik12345");
    for (const char* nick : {"Sputnik67890", "Космонавтика Земли", "Sputnik55555", "W"}) join(nick);
    until([&a] { return a.gm()->listSp.size() == 5; });
    frames(60);  // the board's refresh: every coin count is 0

    for (int lang : {0, 1}) {
        // The language is switched in the running scene, and the frame after the window change
        // lets both the texts and the layout settle before anything is measured.
        a.the<LanguageScript2>().lang = lang;
        for (const testing::Window& w : testing::kWindows) {
            SCOPED_TRACE(std::string(w.name) + (lang ? " ru" : " en"));
            testing::useWindow(a.e, w);
            frames(1);
            const RankStrip& strip = a.the<RankStrip>();
            const auto ranked = strip.entries();
            ASSERT_EQ(ranked.size(), 5u);
            // With every count at 0 all five share first place, so nobody is ranked 2 to 5.
            for (const RankEntry& r : ranked) EXPECT_EQ(r.place, 1);
            EXPECT_TRUE(ranked.front().own) << "the player's row leads the equal ones";

            // The canvas rectangle serves as the limit that each row has to stay within.
            const engine::UIRect::Rect safe =
                a.e.findIncludingInactive("Canvas")->getComponent<engine::UIRect>()->screenRect();
            std::vector<engine::UIRect::Rect> rows;
            for (const RankStrip::Row& row : strip.rows) {
                ASSERT_TRUE(engine::Ui::visible(*row.root));
                rows.push_back(row.root->getComponent<engine::UIRect>()->screenRect());
                EXPECT_TRUE(testing::rectInside(rows.back(), safe));
                for (const engine::UIText* t : {row.place, row.name, row.coins}) {
                    // Text is measured against its box in canvas units, while the rows are
                    // compared in screen units. A line count of 0 is the helper's answer for text
                    // that does not fit.
                    const auto box = t->gameObject().getComponent<engine::UIRect>()->canvasRect();
                    EXPECT_GT(testing::lineCount(*t, box.w), 0) << t->text << " spills out of its box";
                    // Font size times the canvas scale is the height in real pixels, which must
                    // not fall below the readable minimum. The 0.01 only absorbs float rounding.
                    EXPECT_GE(
                        t->fontSize * t->gameObject().getComponentInParent<engine::UICanvas>()->scaleFactor(),
                        engine::UICanvas::kMinTextPixels - 0.01f);
                }
                // Equality is expected for the first row compared with itself and for no other, so
                // one line checks both that it is marked and that the rest are not.
                EXPECT_EQ(row.name->color == strip.rows[0].name->color, &row == &strip.rows[0])
                    << "only the player's row is marked";
            }
            // Starting j after i takes each pair once: ten pairs for five rows.
            for (std::size_t i = 0; i < rows.size(); ++i)
                for (std::size_t j = i + 1; j < rows.size(); ++j)
                    EXPECT_FALSE(testing::rectsOverlap(rows[i], rows[j])) << "rows " << i << " and " << j;
            const auto title = strip.title->gameObject().getComponent<engine::UIRect>()->canvasRect();
            EXPECT_GT(testing::lineCount(*strip.title, title.w), 0) << strip.title->text;
        }
    }
    // The Cyrillic name, cut to its row.
    int cut = 0;
    // rfind with position 0 is a starts-with test. A row counts if it keeps the first nine letters
    // and ends in the ellipsis, and just one pilot has such a name.
    for (const RankStrip::Row& row : a.the<RankStrip>().rows)
        cut += row.name->text.rfind("Космонавт", 0) == 0 && row.name->text.ends_with("…") ? 1 : 0;
    EXPECT_EQ(cut, 1);
}

TEST_F(RoomLookTest, BotPilotsWithStylesOfTheirOwnPartSoonAfterTheSpawnTheirTagsOverThem) {
    Pilot& host = join("Host");
    // Both bots take their seats on one step, as the room service calls them together.
    Pilot& a = add("Bot1");
    Pilot& b = add("Bot2");
    for (int k = 0; k < 2; ++k) {
        Pilot& p = k == 0 ? a : b;
        // Done while both are still in the lobby, so each enters the room already flying by its
        // style. The draws share the 7 and differ only in k, which is what gives the two bots
        // different styles.
        Autopilot::setBot(p.e, true);
        p.e.findIncludingInactive("autopilot")->getComponent<Autopilot>()->style = PilotStyle::draw(7, k);
    }
    // Both presses come before any frame runs. Using join() would let the first bot fly ahead
    // while the second was still waiting to enter.
    a.pressStart();
    b.pressStart();
    until([&] { return a.flying() && b.flying(); });
    const engine::Vec3 spawnA = a.gm()->ball->transform().position();
    // They start almost on one spot, so the distance measured later comes from their flying and
    // not from the spawn.
    EXPECT_LT(glm::distance(spawnA, b.gm()->ball->transform().position()), 0.3f);
    frames(200);  // four seconds
    EXPECT_GT(glm::distance(a.gm()->ball->transform().position(), b.gm()->ball->transform().position()),
              2.0f);
    // The gap between the bots could come from one of them alone, so the first is also checked to
    // have left its own start.
    EXPECT_GT(glm::distance(spawnA, a.gm()->ball->transform().position()), 2.0f);

    // On the host's screen every name tag stands straight over its satellite, whichever way it heads.
    const engine::Transform& cam = *host.gm()->camTransform;
    ASSERT_EQ(host.gm()->listSp.size(), 3u);
    for (engine::GameObject* g : host.gm()->listSp) {
        const auto* sp = g->getComponent<BallControllerOnline>();
        // The offset is split along the camera's axes: all of the lift should lie along its up
        // direction and nothing along its right, which holds whichever way the satellite is
        // turned.
        const engine::Vec3 off = sp->nameObgect->transform().position() - g->transform().position();
        // A copy moved after the tag was placed this frame turns it by that frame's step at most.
        EXPECT_NEAR(glm::dot(off, cam.up()), forTextScript::kLift, 0.15f) << sp->Name->text;
        EXPECT_NEAR(glm::dot(off, cam.right()), 0.0f, 0.15f) << sp->Name->text;
    }
}

// The parameter is the language, 0 for English and 1 for Russian. Only Ann's game gets it, since
// only her screen is read.
class RoomResultsTest : public RoomLookTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoomResultsTest, ListTheRoomsPilotsByCoinsWithThePlayersPlace) {
    const int lang = GetParam();
    Pilot& ann = join("Ann", lang);
    Pilot& bob = join("Bob");
    Pilot& cy = join("Cy");
    until([&] { return ann.gm()->listSp.size() == 3; });
    // Twelve, five and zero put Bob first, Ann second and Cy third, an order that differs from the
    // order of joining.
    ann.gm()->coinsP = 5;
    bob.gm()->coinsP = 12;
    cy.gm()->coinsP = 0;
    // The total already includes the run's 5 coins, so the balance on the card has to start from
    // 105 - 5 = 100.
    ann.gm()->coins = 105;  // 100 before the run
    ann.gm()->coinsB = 0;
    frames(20);  // the coins reach the other clients
    ann.gm()->exiteGame();
    frames(2);

    const RoomResults& res = ann.the<RoomResults>();
    EXPECT_EQ(res.place(), 2);
    EXPECT_EQ(res.placeText->text, lang == 0 ? "PLACE 2 OF 3" : "МЕСТО 2 ИЗ 3");
    const std::vector<std::pair<std::string, std::string>> listed = {
        {"Bob", "12"}, {"Ann", "5"}, {"Cy", "0"}};
    for (std::size_t i = 0; i < RoomResults::kRows; ++i) {
        const RoomResults::Row& row = res.rows[i];
        // Rows beyond the three pilots must be hidden, and the loop moves on before it would read
        // past the end of listed.
        ASSERT_EQ(engine::Ui::visible(*row.root), i < listed.size()) << i;
        if (i >= listed.size()) continue;
        EXPECT_EQ(row.name->text, listed[i].first);
        EXPECT_EQ(row.coins->text, listed[i].second);
        EXPECT_EQ(row.place->text, std::to_string(i + 1));
    }
    EXPECT_NE(res.rows[1].name->color, res.rows[0].name->color) << "the player's own row is marked";

    // The balance shows where the run started, then what it stands at, for the coins to fly into.
    EXPECT_EQ(res.balance->text, "100");
    // Only Ann's engine runs here and the hub stands still, so the 40 frames advance her card's
    // animation without any network traffic.
    for (int i = 0; i < 40; ++i) ann.e.frame(0.02f);
    EXPECT_EQ(res.balance->text, "105");
    // The card lays out at every window size: nothing of it leaves the safe area, spills or overlaps.
    std::vector<std::string> cardNames;
    // A std::function because the lambda calls itself for the children, which a plain auto lambda
    // cannot do by name.
    const std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
        cardNames.push_back(t.gameObject().name);
        for (const engine::Transform* c : t.children()) walk(*c);
    };
    // Starts at the parent of the place text, so the card itself is collected along with
    // everything inside it.
    walk(*res.placeText->gameObject().transform().parent());
    for (const auto& [w, h, safe] :
         std::vector<std::tuple<int, int, engine::Input::Insets>>{{1280, 720, {}},
                                                                  {720, 1280, {}},
                                                                  {1080, 2340, {0, 110, 0, 60}},
                                                                  {800, 600, {}},
                                                                  {2340, 1080, {110, 0, 110, 40}}}) {
        ann.e.input().screenWidth = w;
        ann.e.input().screenHeight = h;
        ann.e.input().safeArea = safe;
        ann.e.frame(0.02f);
        // The faults cover the entire scene, so they are filtered down to those naming part of the
        // card. Matching with the spaces around a name keeps a short name from matching the start
        // of a longer one, and the break reports a fault once even if it names two parts.
        for (const std::string& f : testing::layoutFaults(ann.e))
            for (const std::string& n : cardNames)
                if (f.rfind(n + " ", 0) == 0 || f.ends_with(" " + n) ||
                    f.find(" " + n + " (") != std::string::npos) {
                    ADD_FAILURE() << w << "x" << h << ": " << f;
                    break;
                }
    }

    // A pilot who leaves after the end stays listed.
    cy.gm()->exiteGame();
    frames(10);
    EXPECT_EQ(res.rows[2].name->text, "Cy");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RoomResultsTest, ::testing::Values(0, 1));

TEST(RoomRanking, EqualCoinsShareAPlaceAndLongNamesAreCutAtALetter) {
    std::vector<RankEntry> e(4);
    e[0] = {1, "Zed", 3, 0, false, false, 0};
    e[1] = {2, "Me", 7, 1, true, false, 0};
    e[2] = {3, "Amy", 7, 2, false, true, 0};
    e[3] = {4, "Bo", 7, 3, false, false, 0};
    roomranking::rank(e);
    // Three pilots tie at 7 coins and share place 1, so the next place is 4, not 2. Within the tie
    // the own row comes first, and Amy comes after Bo although she precedes him both in the input
    // and in the alphabet.
    const std::vector<std::pair<std::string, int>> want = {{"Me", 1}, {"Bo", 1}, {"Amy", 1}, {"Zed", 4}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(e[i].name, want[i].first);
        EXPECT_EQ(e[i].place, want[i].second);
    }
    // These twelve characters come back whole at a width of 9, so the width is not a plain limit
    // on the number of letters.
    EXPECT_EQ(roomranking::fit("Sputnik12345", 9), "Sputnik12345");
    const std::string cut = roomranking::fit("Космонавтика Земли", 9);
    // The ellipsis takes three bytes in UTF-8, hence the last three. Cyrillic letters take two
    // bytes each, so a cut made at any byte could split one, and the sizes compared below are
    // bytes as well.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    EXPECT_EQ(cut.rfind("Космонавт", 0), 0u);
    EXPECT_LT(cut.size(), std::string("Космонавтика Земли").size());
}

}  // namespace
}  // namespace game
