// The race lobby headless: the real "LobyGonkiScene" over the in-memory services, a records store on the
// device, a stub race and a stub menu; the clock moved by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/DayStamp.h"
#include "game/core/SceneNames.h"
#include "game/race/LanguageScript4.h"
#include "game/race/LobyGonkiManager.h"
#include "game/race/OwnBestRun.h"
#include "game/scenes/lobyGonkiScene.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsStore.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "platform/SystemServices.h"

namespace game {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// A records store that answers nothing: the lobby only asks where it is.
class FakeRecords final : public platform::RecordsStore {
public:
    // While true, the lobby counts as connected whatever the network says. Tests set it to false
    // to let up or system.reachable decide.
    bool local = true;
    // Empty means there is no service to ask, so the device's reachability counts. Once it holds a
    // value, that value wins over reachability.
    std::optional<bool> up;  // a records service's health, when it is one
    bool onDevice() const override { return local; }
    std::optional<bool> serviceUp() const override { return up; }
    void get(const platform::RecordQuery&, QueryDone) override {}
    void add(const std::string&, std::vector<platform::RecordField>, AddDone) override {}
    std::size_t deliver() override { return 0; }
};

// The parse result is dereferenced unchecked, so iso must be well formed, like the stamps used
// below.
platform::Clock::TimePoint at(const char* iso) {
    return *platform::Clock::parseIso(iso);
}

// Pins the clock to noon, so a refill stamped an hour earlier still falls on the same day, month
// and year. video decides whether the lobby can offer an advert in exchange for a race.
platform::Services::InMemory setup(bool video) {
    platform::Services::InMemory s;
    s.clockAt = at("2026-03-10T12:00:00Z");
    s.ads = platform::Services::instantAds(video);
    return s;
}

class LobbyTest : public ::testing::Test {
protected:
    // The services are built in the initializer list, so the choice of video has to arrive as a
    // constructor argument; a derived fixture cannot change it afterwards in its own body.
    explicit LobbyTest(bool video = false) : services(setup(video)) {
        e.log().setEcho(false);
        services.install(e);
        // Set after install, so that the fake is the records store the lobby finds.
        e.setService<platform::RecordsStore>(&records);
        e.registerScene(kGonkiLobbyScene, buildLobyGonkiScene);
        // The stubs give the lobby somewhere to go. The race scene also has to be registered for
        // start to become usable at all, as WithoutTheRaceSceneStartCannotSpendATicket shows.
        e.registerScene(kGonkiScene, [](engine::Engine& en) { en.createObject("raceStub"); });
        e.registerScene(kStartScene, [](engine::Engine& en) { en.createObject("menuStub"); });
    }

    // Builds the lobby anew on each call and gives it three frames to settle. The store belongs to
    // the services and survives, so a second call acts as a later visit; references and component
    // pointers from an earlier call must not be used after it.
    LobyGonkiManager& open() {
        e.loadSceneNow(kGonkiLobbyScene);
        frames(3);
        LobyGonkiManager* m = LobyGonkiManager::instance(e);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Advances engine time only. The manual clock that dates the refills stays put until a test
    // calls clock.advance, so the two kinds of waiting are independent.
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) e.frame(dt);
    }
    // The extra frame makes up for the truncation, so at least s seconds pass: 1.5 becomes 31
    // frames, about 1.55 s.
    void runFor(float s) { frames(static_cast<int>(s / 0.05f) + 1); }

    // Finds inactive objects too, because closed panels must be found before shown can tell that
    // they are hidden.
    engine::GameObject* obj(const std::string& name) const { return e.findIncludingInactive(name); }
    bool shown(const std::string& name) const {
        engine::GameObject* g = obj(name);
        return g && engine::Ui::visible(*g);
    }
    // A missing object or text gives a string with its name in it, so the comparison fails
    // readably instead of crashing.
    std::string textOf(const std::string& name) const {
        auto* t = obj(name) ? obj(name)->getComponent<engine::UIText>() : nullptr;
        return t ? t->text : "<no text " + name + ">";
    }
    // Tells whether start can be pressed, not whether it can be seen; the lobby switches the two
    // separately.
    bool usable() const { return obj("butStart")->getComponent<engine::UIButton>()->interactable; }
    bool yellowFlag(int i) const {
        auto* img = obj("imFlag" + std::to_string(i))->getComponent<engine::UIImage>();
        return img->color == engine::Vec4(1, 1, 0, 1);
    }
    int yellowFlags() const {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += yellowFlag(i) ? 1 : 0;
        return n;
    }
    // Refuses a hidden object, as a player could not press it. The frame afterwards lets the press
    // take effect, including a scene change, before the caller looks.
    bool click(const std::string& name) {
        engine::GameObject* g = obj(name);
        if (!g || !engine::Ui::visible(*g)) return false;
        const bool ok = e.ui().click(*g);
        frames(1);
        return ok;
    }
    // Looks through the recent lines without clearing them, so a line from an earlier step of the
    // same test also counts as a match.
    bool logged(const std::string& line) {
        const auto& r = e.log().recent();
        return std::any_of(r.begin(), r.end(), [&](const std::string& l) { return l.find(line) != l.npos; });
    }
    // Takes the sounds out of the queue. Tests call it once and drop the result just before an
    // action, so that the next call holds that action's sounds alone.
    std::vector<std::string> oneShots() {
        std::vector<std::string> out;
        for (auto& s : e.audio().takeOneShots()) out.push_back(s.clip);
        return out;
    }
    // The day-of-month stamp `ago` before now, as a refill then would have stored it.
    void lastRefill(std::chrono::seconds ago) {
        // The year is stored beside the stamp because the lobby compares both when it looks for a
        // new month or year.
        const platform::DateTime then = platform::Clock::breakDown(clock.now() - ago);
        store.setInt("lastBilet", DayStamp::dayOfMonthStamp(then));
        store.setInt("yearBilet", then.year);
    }
    // Stores what a player who has been here before would have: a nickname, so none is made up,
    // and a refill one hour old, so opening the lobby does not top up the given tickets.
    void returning(int tickets, int adsBilet) {
        store.setString("nickname", "Ace");
        store.setInt("countBileti", tickets);
        store.setInt("adsBilet", adsBilet);
        lastRefill(hours(1));
    }

    // Declared before the three references, which are bound to its in-memory parts while the
    // fixture is constructed.
    platform::Services services;
    platform::MemorySettingsStore& store = *services.memoryStore();
    platform::ManualClock& clock = *services.manualClock();
    platform::FixedSystemServices& system = *services.fixedSystem();
    FakeRecords records;
    // Last, so it goes first: its objects never outlive the services.
    engine::Engine e;
};

class LobbyWithVideoTest : public LobbyTest {
protected:
    LobbyWithVideoTest() : LobbyTest(true) {}
};

// Starts from an empty store, so opening the lobby has to create and save the nickname, tickets,
// refill stamp, points and route by itself.
TEST_F(LobbyTest, FirstVisitMakesTheNicknameAndFillsTheTickets) {
    LobyGonkiManager& m = open();
    const std::string nick = store.getString("nickname");
    ASSERT_EQ(nick.rfind("Sputnik", 0), 0u) << nick;
    // Skips the seven letters of the prefix; what follows has to be a number.
    const int number = std::stoi(nick.substr(7));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 99999);
    EXPECT_EQ(obj("vvod")->getComponent<engine::UIInputField>()->text, nick);

    EXPECT_EQ(textOf("countBilet"), "4/4");
    EXPECT_EQ(store.getInt("countBileti"), 4);
    EXPECT_EQ(store.getInt("adsBilet"), 1);
    EXPECT_EQ(store.getInt("lastBilet"), DayStamp::dayOfMonthStamp(clock.utcNow()));
    EXPECT_EQ(store.getInt("yearBilet"), 2026);

    EXPECT_EQ(textOf("countProgress"), "0/45");
    EXPECT_FLOAT_EQ(obj("progressImage")->getComponent<engine::UIImage>()->fillAmount, 0.0f);
    EXPECT_TRUE(yellowFlag(0));
    EXPECT_EQ(yellowFlags(), 1);
    EXPECT_EQ(textOf("countPriz"), "650");
    EXPECT_EQ(store.getInt("ochki_gonki"), 0);
    EXPECT_EQ(store.getInt("lastPrize"), 0);

    // The drawn route must lie in 0 to 9, one short of the name table's last entry, 10, which a
    // stored value can still reach.
    const int route = store.getInt("next_trassa");
    EXPECT_GE(route, 0);
    EXPECT_LE(route, 9);
    EXPECT_EQ(textOf("nameMarshrut"), m.lang->getNameTrassa(route));
    EXPECT_TRUE(logged("IsConnected"));
    EXPECT_TRUE(usable());
    EXPECT_FALSE(shown("panelPriz"));
}

// Prizes fall due at 15, 30 and 45 points, and lastPrize counts those already paid. A jump from 10
// to 46 passes the three thresholds at once, so the panels queue up and each close brings the next
// one.
TEST_F(LobbyTest, PointsFromTenToFortySixPayTheThreePrizesPanelByPanel) {
    returning(4, 1);
    store.setInt("coins", 100);
    store.setInt("ochki_gonki", 10);
    open();
    EXPECT_FALSE(shown("panelPriz"));
    EXPECT_EQ(textOf("countProgress"), "10/45");

    store.setInt("ochki_gonki", 46);
    store.setInt("count_gonki_for_ochki", 7);
    LobyGonkiManager& m = open();
    // The next-prize text follows each close: it names the prize after the one on the panel.
    struct Step {
        const char* progress;
        const char* amount;
        int coins;
        const char* nextPrizeAfterClose;
    };
    // Coins run 100 + 650 = 750, + 1100 = 1850, + 2000 = 3850. The first close brings up the 1100
    // panel, so the text already says 2000; the second brings up the last prize, with nothing
    // above it, so 2000 stays; the third wraps round to 650.
    const Step steps[] = {
        {"15/45", "650", 750, "2000"}, {"30/45", "1100", 1850, "2000"}, {"45/45", "2000", 3850, "650"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(shown("panelPriz"));
        EXPECT_EQ(m.isPanel, LobyGonkiManager::kPanelPriz);
        EXPECT_EQ(textOf("textPrizProgress"), steps[i].progress);
        EXPECT_EQ(textOf("textPrizNagrada"), steps[i].amount);
        // The coins and lastPrize are stored as the panel appears, before it is closed, so leaving
        // with the panel open neither loses the prize nor pays it twice.
        EXPECT_EQ(store.getInt("coins"), steps[i].coins);
        EXPECT_EQ(textOf("tCoins"), std::to_string(steps[i].coins));
        EXPECT_EQ(store.getInt("lastPrize"), i + 1);
        EXPECT_EQ(store.getInt("count_gonki_for_ochki"), 0);
        EXPECT_EQ(yellowFlags(), 4);
        oneShots();
        ASSERT_TRUE(click("butPrizClose"));
        EXPECT_EQ(oneShots(), std::vector<std::string>{"reward"});
        EXPECT_EQ(textOf("countPriz"), steps[i].nextPrizeAfterClose);
    }
    // The third close starts a new cycle; the point above 45 is not carried over.
    EXPECT_FALSE(shown("panelPriz"));
    EXPECT_EQ(m.isPanel, 0);
    EXPECT_EQ(store.getInt("ochki_gonki"), 0);
    EXPECT_EQ(store.getInt("lastPrize"), 0);
    EXPECT_EQ(textOf("countProgress"), "0/45");
    EXPECT_FLOAT_EQ(obj("progressImage")->getComponent<engine::UIImage>()->fillAmount, 0.0f);
    EXPECT_EQ(yellowFlags(), 1);
    EXPECT_EQ(textOf("countPriz"), "650");
    EXPECT_EQ(store.getInt("coins"), 3850);
}

// One flag is lit from the start and one more at each threshold: 14 points give 1, 15 give 2, 44
// give 3 and 45 give 4. Past the end the bar stops at full while the text keeps counting, as in
// 60/45.
TEST_F(LobbyTest, FlagsAndBarFollowThePoints) {
    const struct {
        int ochki, lastPrize, flags;
    } cases[] = {{0, 0, 1},  {14, 0, 1}, {15, 1, 2}, {29, 1, 2},
                 {30, 2, 3}, {44, 2, 3}, {45, 3, 4}, {60, 3, 4}};
    returning(4, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ochki);
        store.setInt("ochki_gonki", c.ochki);
        // Kept in step with the points, or the lobby would find an unpaid prize and open its
        // panel.
        store.setInt("lastPrize", c.lastPrize);
        open();
        EXPECT_FALSE(shown("panelPriz"));  // every prize due was paid
        EXPECT_EQ(yellowFlags(), c.flags);
        for (int i = 0; i < c.flags; ++i) EXPECT_TRUE(yellowFlag(i));
        EXPECT_EQ(textOf("countProgress"), std::to_string(c.ochki) + "/45");
        EXPECT_FLOAT_EQ(obj("progressImage")->getComponent<engine::UIImage>()->fillAmount,
                        std::min(1.0f, static_cast<float>(c.ochki) / 45.0f));
    }
}

TEST_F(LobbyTest, StartSpendsATicketAndLoadsTheRace) {
    returning(3, 1);
    open();
    EXPECT_EQ(textOf("countBilet"), "3/4");
    ASSERT_TRUE(usable());
    ASSERT_TRUE(click("butStart"));
    EXPECT_EQ(store.getInt("countBileti"), 2);
    EXPECT_EQ(e.activeScene(), kGonkiScene);
}

// Uses its own engine and services, because the fixture's engine already has the race scene
// registered. The first visit fills the tickets to 4, so a lack of tickets cannot be what keeps
// start off.
TEST_F(LobbyTest, WithoutTheRaceSceneStartCannotSpendATicket) {
    platform::Services own(setup(false));
    engine::Engine bare;
    bare.log().setEcho(false);
    own.install(bare);
    bare.setService<platform::RecordsStore>(&records);
    bare.registerScene(kGonkiLobbyScene, buildLobyGonkiScene);
    bare.loadSceneNow(kGonkiLobbyScene);
    for (int i = 0; i < 30; ++i) bare.frame(0.05f);
    LobyGonkiManager* m = LobyGonkiManager::instance(bare);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->butStart->interactable);
    // Calls the handler directly, past the disabled button: startGonka itself must refuse before
    // it takes a ticket.
    m->startGonka();
    bare.frame(0.05f);
    EXPECT_EQ(own.store().getInt("countBileti"), 4);
    EXPECT_EQ(bare.activeScene(), kGonkiLobbyScene);
}

// adsBilet is 1, so a video race would be due, but no advert is available. Start stays pressable
// and keeps its normal label, yet pressing it opens no panel and loads no race.
TEST_F(LobbyTest, NoTicketsAndNoVideoStartOnlyPlaysItsSound) {
    returning(0, 1);
    LobyGonkiManager& m = open();
    runFor(1.5f);  // the ticket rule's first run
    EXPECT_TRUE(usable());
    EXPECT_FALSE(m.uslAdsWatch);
    EXPECT_TRUE(shown("t_start"));
    oneShots();
    ASSERT_TRUE(click("butStart"));
    EXPECT_EQ(oneShots(), std::vector<std::string>{"countdown_go"});
    EXPECT_FALSE(shown("panelAds"));
    EXPECT_EQ(m.isPanel, 0);
    EXPECT_EQ(e.activeScene(), kGonkiLobbyScene);
    EXPECT_EQ(store.getInt("countBileti"), 0);
}

// With no tickets, a video race left and an advert ready, the start button turns into the offer:
// its label changes and a press opens the advert panel instead of the race.
TEST_F(LobbyWithVideoTest, NoTicketsOffersOneRaceForAVideo) {
    returning(0, 1);
    LobyGonkiManager& m = open();
    runFor(1.5f);
    ASSERT_TRUE(m.uslAdsWatch);
    EXPECT_TRUE(shown("t_video"));
    EXPECT_TRUE(shown("t_watch"));
    EXPECT_TRUE(shown("imVideo"));
    EXPECT_FALSE(shown("t_start"));
    EXPECT_TRUE(logged("uslAds = true"));

    // The offer can be closed and opened again.
    ASSERT_TRUE(click("butStart"));
    ASSERT_TRUE(shown("panelAds"));
    EXPECT_EQ(m.isPanel, LobyGonkiManager::kPanelAds);
    ASSERT_TRUE(click("butAdsClose"));
    EXPECT_FALSE(shown("panelAds"));
    ASSERT_TRUE(click("butStart"));
    ASSERT_TRUE(shown("butWatch"));
    m.watchAdsVideo();
    // The offer is withdrawn as soon as the video is asked for, before it has paid, so the same
    // video race cannot be requested twice.
    EXPECT_TRUE(shown("t_start"));
    EXPECT_FALSE(m.uslAdsWatch);
    // The video plays to its end and pays: the race without a ticket.
    for (int i = 0; i < 10 && e.activeScene() == kGonkiLobbyScene; ++i) {
        frames(2);
        services.ads()->closeAdvert();
    }
    EXPECT_EQ(e.activeScene(), kGonkiScene);
    // The race was paid for with the video allowance, which drops from 1 to 0, while the ticket
    // count stays at 0.
    EXPECT_EQ(store.getInt("adsBilet"), 0);
    EXPECT_EQ(store.getInt("countBileti"), 0);
}

TEST_F(LobbyWithVideoTest, UsedVideoRaceKeepsStartUnusableUntilTheRefill) {
    // Four hours after the last refill, or a new month or year; the refill gives 4 whatever was left.
    const struct {
        const char* name;
        const char* now;
        const char* refill;  // the last refill, as stored
        int refillYear;
        int tickets;
        std::chrono::seconds wait;  // from now, while start stays unusable
        std::chrono::seconds then;  // then a little more: the refill
    } cases[] = {
        {"four hours", "2026-03-10T12:00:00Z", "2026-03-10T11:00:00Z", 2026, 0, hours(2) + minutes(59),
         seconds(61)},
        {"new month", "2026-03-31T23:00:00Z", "2026-03-31T22:00:00Z", 2026, 0, minutes(30), minutes(31)},
        {"new year", "2026-12-31T23:00:00Z", "2026-12-31T22:00:00Z", 2026, 0, minutes(30), minutes(31)},
        {"tickets left", "2026-03-10T12:00:00Z", "2026-03-10T11:00:00Z", 2026, 2, hours(2) + minutes(59),
         seconds(61)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.setClock(at(c.now));
        store.setInt("countBileti", c.tickets);
        store.setInt("adsBilet", 0);
        const platform::DateTime refill = platform::Clock::breakDown(at(c.refill));
        store.setInt("lastBilet", DayStamp::dayOfMonthStamp(refill));
        store.setInt("yearBilet", c.refillYear);
        LobyGonkiManager& m = open();
        runFor(1.5f);
        // The video race is used up, so only tickets left over keep start usable. The case with 2
        // tickets also shows that a refill sets the count to 4 and does not add to it.
        EXPECT_EQ(usable(), c.tickets > 0);
        clock.advance(c.wait);
        runFor(1.5f);
        EXPECT_EQ(usable(), c.tickets > 0);
        EXPECT_EQ(textOf("countBilet"), std::to_string(c.tickets) + "/4");
        clock.advance(c.then);
        // A fifth of a second is enough here: the lobby notices a due refill within a few frames.
        runFor(0.2f);
        EXPECT_TRUE(usable());
        EXPECT_EQ(m.bilet, 4);
        EXPECT_EQ(textOf("countBilet"), "4/4");
        EXPECT_EQ(store.getInt("countBileti"), 4);
        EXPECT_EQ(store.getInt("adsBilet"), 1);
        EXPECT_EQ(store.getInt("lastBilet"), DayStamp::dayOfMonthStamp(clock.utcNow()));
        EXPECT_EQ(store.getInt("yearBilet"), clock.utcNow().year);
        EXPECT_FALSE(m.uslAdsWatch);
    }
}

// The cases build on each other. A refused name puts the last accepted one back in the field, so
// the third case returns to the name from the second, whose outer spaces were kept as typed.
TEST_F(LobbyTest, NicknameTakesWhatTheFilterAllows) {
    returning(4, 1);
    LobyGonkiManager& m = open();
    auto* field = obj("vvod")->getComponent<engine::UIInputField>();
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"my damn", "Ace"}, {" Ace Pilot  ", " Ace Pilot  "}, {"лох", " Ace Pilot  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        field->text = c.typed;
        m.inputNick();
        EXPECT_EQ(store.getString("nickname"), c.stored);
        EXPECT_EQ(field->text, c.stored);
        EXPECT_EQ(m.nickname, c.stored);
    }
}

// Goes through real input instead of calling inputNick: the click focuses the field, the text is
// typed, and a press on an empty spot ends the editing, which must store the name.
TEST_F(LobbyTest, TypedNicknameEndsWithATapElsewhere) {
    returning(4, 1);
    open();
    ASSERT_TRUE(click("vvod"));
    auto* field = obj("vvod")->getComponent<engine::UIInputField>();
    field->text.clear();
    e.input().addText("Vostok");
    frames(1);
    // Press and release get a frame each, so that the engine sees both changes.
    e.input().setPointer({5, 700}, true);
    frames(1);
    e.input().setPointer({5, 700}, false);
    frames(1);
    EXPECT_EQ(store.getString("nickname"), "Vostok");
}

TEST_F(LobbyTest, OfflineWithoutALocalStoreLeavesStartToTheTicketRule) {
    // Offline with the store off the device: never connected, and start is the ticket rule's alone.
    records.local = false;
    system.reachable = false;
    // Either a ticket or an unused video race is enough to make start usable; with neither it
    // stays off.
    const struct {
        const char* name;
        int tickets, adsBilet;
        bool usable;
    } cases[] = {{"tickets", 2, 1, true}, {"a video race left", 0, 1, true}, {"nothing left", 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        returning(c.tickets, c.adsBilet);
        LobyGonkiManager& m = open();
        runFor(3.0f);
        EXPECT_TRUE(logged("DisConnected"));
        EXPECT_FALSE(m.connected);
        EXPECT_EQ(usable(), c.usable);
    }
}

// Two rules write to the same button. The connection check, which reacts within about a second,
// switches it on and off with the connection; the ticket rule looks at tickets alone and so
// overrides the offline state when its turn comes.
TEST_F(LobbyTest, GoingOfflineSwitchesStartOffUntilTheTicketRuleRuns) {
    LobyGonkiManager& m = open();  // a first visit: refilled, so the ticket rule waits a minute
    ASSERT_TRUE(m.connected);
    ASSERT_TRUE(usable());
    records.local = false;
    system.reachable = false;
    runFor(1.5f);
    EXPECT_TRUE(logged("DisConnected"));
    EXPECT_FALSE(m.connected);
    EXPECT_FALSE(usable());
    system.reachable = true;
    runFor(1.5f);
    EXPECT_TRUE(m.connected);
    EXPECT_TRUE(usable());
    // Offline again: once the minute is over the ticket rule switches start on all the same.
    system.reachable = false;
    runFor(1.5f);
    EXPECT_FALSE(usable());
    runFor(60.0f);
    EXPECT_FALSE(m.connected);
    EXPECT_TRUE(usable());
}

// Both signals are set against each other, then swapped: a healthy service connects without a
// network, and a failed one disconnects with it.
TEST_F(LobbyTest, BehindARecordsServiceItsHealthIsTheConnection) {
    records.local = false;
    records.up = true;
    system.reachable = false;  // only loopback: the service answers all the same
    LobyGonkiManager& m = open();
    EXPECT_TRUE(m.connected);
    records.up = false;
    system.reachable = true;
    runFor(1.5f);
    EXPECT_FALSE(m.connected);
    EXPECT_TRUE(logged("DisConnected"));
}

// Without a store there is nothing to ask for a connection, so the lobby must cope with null and
// report itself disconnected.
TEST_F(LobbyTest, NoRecordsStoreMeansNoCloudServices) {
    e.setService<platform::RecordsStore>(nullptr);
    LobyGonkiManager& m = open();
    EXPECT_TRUE(logged("DisConnected"));
    EXPECT_FALSE(m.connected);
}

TEST_F(LobbyTest, BackKeyClosesThePrizePanelThenLeaves) {
    returning(4, 1);
    // 16 points are past the first threshold only, so exactly one panel is waiting.
    store.setInt("ochki_gonki", 16);
    open();
    ASSERT_TRUE(shown("panelPriz"));
    // The key is released for a frame between presses, so the second call counts as a new press
    // and not as the first one held down.
    auto back = [this] {
        e.input().setKey(engine::Key::Back, true);
        frames(1);
        e.input().setKey(engine::Key::Back, false);
        frames(1);
    };
    back();
    EXPECT_FALSE(shown("panelPriz"));
    EXPECT_EQ(e.activeScene(), kGonkiLobbyScene);
    oneShots();
    back();
    EXPECT_EQ(oneShots(), std::vector<std::string>{"cancel"});
    EXPECT_EQ(e.activeScene(), kStartScene);
}

// An open panel comes before the race: the call is used up by closing it, so no ticket is taken
// and the lobby stays.
TEST_F(LobbyTest, StartWithThePrizePanelOpenOnlyClosesIt) {
    returning(4, 1);
    store.setInt("ochki_gonki", 16);
    LobyGonkiManager& m = open();
    m.startGonka();
    frames(1);
    EXPECT_FALSE(shown("panelPriz"));
    EXPECT_EQ(store.getInt("countBileti"), 4);
    EXPECT_EQ(e.activeScene(), kGonkiLobbyScene);
}

// Each stored number is pulled to the nearest end of its range on loading: coins -5 to 0, tickets
// 40 to 4, points -3 to 0, lastPrize 9 to 3 and route 77 to 10.
TEST_F(LobbyTest, TamperedStoreIsKeptInRange) {
    returning(40, 1);
    store.setInt("coins", -5);
    store.setInt("ochki_gonki", -3);
    store.setInt("lastPrize", 9);
    store.setInt("next_trassa", 77);
    LobyGonkiManager& m = open();
    EXPECT_EQ(m.coins, 0);
    EXPECT_EQ(m.bilet, 4);
    EXPECT_EQ(m.ochki, 0);
    EXPECT_EQ(m.lastPrize, 3);
    EXPECT_EQ(m.tipeTrassa, 10);
    EXPECT_EQ(textOf("countBilet"), "4/4");
    EXPECT_FALSE(shown("panelPriz"));
}

// A best is kept per route and model. The button appears only when one can be read for the stored
// next_trassa and tipeSputnik, here route 4 and model 1.
TEST_F(LobbyTest, RaceMyBestShowsOnlyWithAKeptBestOfTheNextRouteAndModel) {
    trassaClass best;
    best.tipeApparat = 1;
    best.dead = 2;
    best.time = 80000;
    best.serializePos({{0, 0, 0}});
    best.serializeAngle({{0, 0, 0}});
    store.setInt("next_trassa", 4);
    store.setInt("tipeSputnik", 1);
    const struct {
        const char* what;
        int route;
        int model;
        bool damaged;
        bool shown;
    } cases[] = {{"none kept", -1, 1, false, false},
                 {"this route and model", 4, 1, false, true},
                 {"another route", 5, 1, false, false},
                 {"another model", 4, 0, false, false},
                 {"damaged", 4, 1, true, false}};
    for (const auto& c : cases) {
        // The store outlives each visit, so bests from earlier cases are blanked; otherwise
        // "another route" would still find the one saved for route 4.
        for (const auto& entry : store.entries())
            if (entry.key.rfind("ownBest_", 0) == 0) store.setString(entry.key, "");
        if (c.route >= 0) {
            // save takes the route as an argument but the model from the run itself, so the model
            // has to be set first.
            best.tipeApparat = c.model;
            OwnBestRun::save(store, best, c.route);
            // Overwrites the saved run under its own key with text that does not load as one; the
            // button must then stay hidden as if nothing were kept.
            if (c.damaged) store.setString(OwnBestRun::key(c.route, c.model), "00");
        }
        LobyGonkiManager& m = open();
        EXPECT_EQ(shown("butOwnBest"), c.shown) << c.what;
        EXPECT_EQ(m.ownBestKept, c.shown) << c.what;
    }
}

// The choice is written to the store at each press, so it carries over to the next visit without
// any separate save.
TEST_F(LobbyTest, RaceMyBestSwitchesAndIsStored) {
    trassaClass best;
    best.serializePos({});
    best.serializeAngle({});
    store.setInt("next_trassa", 2);
    OwnBestRun::save(store, best, 2);
    LobyGonkiManager& m = open();
    EXPECT_EQ(textOf("t_ownBest"), "Race my best");
    EXPECT_FALSE(shown("imOwnBestOn"));
    ASSERT_TRUE(click("butOwnBest"));
    EXPECT_TRUE(m.raceOwnBest);
    EXPECT_TRUE(shown("imOwnBestOn"));
    EXPECT_EQ(store.getString("raceOwnBest"), "yes");
    LobyGonkiManager& again = open();
    EXPECT_TRUE(again.raceOwnBest) << "kept between visits";
    ASSERT_TRUE(click("butOwnBest"));
    EXPECT_EQ(store.getString("raceOwnBest"), "no");
    EXPECT_FALSE(shown("imOwnBestOn"));
    // The language is taken up when the lobby is built, so the new value needs another open() to
    // show.
    store.setInt("lang", 1);
    open();
    EXPECT_EQ(textOf("t_ownBest"), "Гонка с рекордом");
}

TEST_F(LobbyTest, TextsInBothLanguages) {
    const struct {
        int lang;
        const char* start;
        const char* progress;
        const char* tickets;
        const char* route3;
        const char* popitka;
    } cases[] = {
        {0, "START", "PROGRESS", "Tickets", "Bangalore - Havanna", "free try for ad"},
        {1, "СТАРТ", "ПРОГРЕСС", "Билеты", "Бангалор - Гаванна", "бесплатная попытка \nза рекламу"},
    };
    // Set once for both passes, as the store carries over; only lang changes between the two
    // visits.
    returning(4, 1);
    store.setInt("next_trassa", 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        store.setInt("lang", c.lang);
        open();
        EXPECT_EQ(textOf("t_start"), c.start);
        EXPECT_EQ(textOf("t_progress"), c.progress);
        EXPECT_EQ(textOf("t_bileti"), c.tickets);
        EXPECT_EQ(textOf("nameMarshrut"), c.route3);
        EXPECT_EQ(textOf("t_popitka"), c.popitka);
    }
}

}  // namespace
}  // namespace game
