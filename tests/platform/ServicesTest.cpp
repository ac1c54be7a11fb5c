// The service wiring: each form hands an engine every service it owns; on disk the store, analytics and
// records live in the data directory, the adverts follow the stored settings with the command line on top,
// and the clock is the kind the run asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "TempDir.h"
#include "engine/Engine.h"
#include "platform/Analytics.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsStore.h"
#include "platform/RoomService.h"
#include "platform/Services.h"
#include "platform/SimulatedAdService.h"
#include "platform/SystemServices.h"

namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::Services;

// The parse result is dereferenced without a check, so the text must stay one that parseIso
// accepts.
const Clock::TimePoint kAt = *Clock::parseIso("2026-12-23T10:00:00Z");

// Compares addresses, so an equal copy of a service would not pass. The store, the clock and the
// system come back as references and must exist in every form. The other four are pointers, and
// when Services holds none of that kind, the engine has to answer null too.
void expectInstalled(const Services& s, const engine::Engine& e) {
    EXPECT_EQ(e.service<platform::SettingsStore>(), &s.store());
    EXPECT_EQ(e.service<platform::Clock>(), &s.clock());
    EXPECT_EQ(e.service<platform::Analytics>(), s.analytics());
    EXPECT_EQ(e.service<platform::AdService>(), s.ads());
    EXPECT_EQ(e.service<platform::SystemServices>(), &s.system());
    EXPECT_EQ(e.service<platform::RecordsStore>(), s.records());
    EXPECT_EQ(e.service<platform::RoomService>(), s.rooms());
}

// Two setups are built: one with the defaults and only the time given, then one with the three
// optional services switched off.
TEST(Services, InMemoryHandsTheEngineItsDoublesAndLeavesOutWhatIsTurnedOff) {
    Services s(Services::InMemory{kAt});
    engine::Engine e;
    s.install(e);
    expectInstalled(s, e);
    ASSERT_NE(s.memoryStore(), nullptr);
    ASSERT_NE(s.memoryAnalytics(), nullptr);
    ASSERT_NE(s.fixedSystem(), nullptr);
    ASSERT_NE(s.ads(), nullptr);
    EXPECT_EQ(s.clock().now(), kAt);
    // The in-memory clock can be moved. setClock reports success, and the manual clock then reads
    // exactly one hour past kAt.
    EXPECT_TRUE(s.setClock(kAt + 1h));
    EXPECT_EQ(s.manualClock()->now(), kAt + 1h);
    EXPECT_EQ(s.ads()->settings().loadDelay, 0.0f);  // instant adverts
    ASSERT_NE(s.records(), nullptr);
    EXPECT_TRUE(s.records()->onDevice());
    // The engine's address hook reaches the system.
    e.openUrl("https://example.org/");
    // Exactly one entry shows that the call went through the engine to this system object and was
    // recorded once.
    EXPECT_EQ(s.fixedSystem()->openedUrls.size(), 1u);

    // With all three switched off, expectInstalled compares null with null, and the checks after
    // it make sure the accessors really are null.
    Services bare(Services::InMemory{.analytics = false, .adverts = false, .records = false});
    engine::Engine other;
    bare.install(other);
    expectInstalled(bare, other);
    EXPECT_EQ(bare.analytics(), nullptr);
    EXPECT_EQ(bare.ads(), nullptr);
    EXPECT_EQ(bare.records(), nullptr);
}

TEST(Services, OnDiskKeepsStoreAndAnalyticsInTheDataDirectory) {
    TempDir dir;
    {
        Services s(Services::OnDisk{.dataDir = dir.path()});
        engine::Engine e;
        s.install(e);
        expectInstalled(s, e);
        EXPECT_EQ(s.memoryStore(), nullptr);
        EXPECT_NE(s.fixedSystem(), nullptr);  // none handed in
        s.store().setInt("coins", 40);
        s.store().setString(Services::kAdsSettingsKey, "delay=0.5 fill=0.25");
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.db"));
    // A run that logged no event and never asked for the race's records wrote neither file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics.db"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "records.db"));

    // Reopened: the store kept its values, and the command line's advert items go on top of the stored.
    auto system = std::make_unique<platform::FixedSystemServices>();
    platform::SystemServices* given = system.get();
    Services s(Services::OnDisk{.dataDir = dir.path(), .adItems = {"fill=0.8"}, .system = std::move(system)});
    EXPECT_EQ(s.store().getInt("coins"), 40);
    EXPECT_EQ(s.ads()->settings().loadDelay, 0.5f);
    EXPECT_EQ(s.ads()->settings().fillRate, 0.8f);
    EXPECT_EQ(&s.system(), given);
    EXPECT_EQ(s.fixedSystem(), nullptr);
}

// The records on the device are made when the race first asks: seeded with the shipped runs then, found
// again by the next start; a store that cannot be opened answers every call with the reason.
TEST(Services, OnDiskRecordsAreCreatedAndSeededWhenFirstAsked) {
    TempDir dir;
    const auto shipped = dir.path() / "shipped.txt";
    std::ofstream(shipped) << "ostrova\tSputnik 17\t0\t0\t900\t5\t2026\t3\t120\t\t\n";
    const auto count = [](platform::RecordsStore& records) {
        std::size_t n = 0;
        records.get(platform::RecordQuery("ostrova"),
                    [&n](platform::RecordQueryResult r) { n = r.ok() ? r.documents.size() : 99; });
        records.deliver();
        return n;
    };
    {
        Services s(Services::OnDisk{.dataDir = dir.path() / "data", .shippedRuns = shipped});
        EXPECT_EQ(s.records()->deliver(), 0u);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "records.db"));
        EXPECT_EQ(count(*s.records()), 1u);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "records.db"));
        s.records()->add("ostrova", {{"score", std::int64_t{7}}}, {});
        s.records()->deliver();
    }
    Services again(Services::OnDisk{.dataDir = dir.path() / "data", .shippedRuns = shipped});
    EXPECT_EQ(count(*again.records()), 2u) << "seeded once, the player's run kept";

    // A folder where the file should be: the store cannot open, and says so to every call.
    std::filesystem::create_directories(dir.path() / "blocked" / "records.db");
    Services blocked(Services::OnDisk{.dataDir = dir.path() / "blocked"});
    std::string queryError, addError;
    blocked.records()->get(platform::RecordQuery("ostrova"),
                           [&](platform::RecordQueryResult r) { queryError = r.error; });
    blocked.records()->add("ostrova", {}, [&](platform::RecordAddResult r) { addError = r.error; });
    EXPECT_TRUE(queryError.empty()) << "answered only from deliver()";
    EXPECT_EQ(blocked.records()->deliver(), 2u);
    EXPECT_NE(queryError.find("records.db"), std::string::npos) << queryError;
    EXPECT_EQ(addError, queryError);
}

TEST(Services, OnDiskClockIsTheKindTheRunAskedFor) {
    struct Case {
        const char* name;
        bool manual;
        bool at;
        bool settable;
    };
    // In the four rows, settable equals manual or at: only a window run without a given time
    // refuses to have its clock set.
    for (const Case& c :
         {Case{"headless with --clock", true, true, true}, Case{"headless", true, false, true},
          Case{"window with --clock", false, true, true}, Case{"window", false, false, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Services::OnDisk setup{.dataDir = dir.path(), .manualClock = c.manual};
        if (c.at) setup.clockAt = kAt;
        Services s(std::move(setup));
        EXPECT_EQ(s.manualClock() != nullptr, c.manual);
        if (c.at) {
            // A window clock given a start time may keep running, so up to a minute of drift is
            // allowed. The exact comparison is left to the manual clock.
            EXPECT_LT(std::chrono::abs(s.clock().now() - kAt), 1min);
        }
        if (c.manual && c.at) {
            EXPECT_EQ(s.clock().now(), kAt);  // stands still until told
        }
        // The return value is checked in both directions, so the plain window case must answer
        // false and not ignore the request silently.
        EXPECT_EQ(s.setClock(kAt + 24h), c.settable);
        if (c.settable) {
            EXPECT_LT(std::chrono::abs(s.clock().now() - (kAt + 24h)), 1min);
        }
    }
}

TEST(Services, TheRoomServerIsTheNamedOneTheStoredOneOrOneStartedAtTheFirstConnect) {
    TempDir dir;
    std::vector<std::string> logged;
    auto log = [&logged](const std::string& line) { logged.push_back(line); };
    // Shared by all three setups below, so the zero checked before the connect also proves that
    // the named and the stored setup started nothing.
    int started = 0;
    auto local = [&started] {
        ++started;
        return std::string("127.0.0.1:1");
    };
    {
        Services named(Services::OnDisk{
            .dataDir = dir.path(), .roomServer = "rooms.example.org:7777", .localRoomServer = local});
        EXPECT_NE(named.rooms(), nullptr);
        // Written after this Services chose its server, so it matters only to the next one opened
        // on the same directory.
        named.store().setString(Services::kRoomServerKey, "not an address");
    }
    {
        Services stored(Services::OnDisk{.dataDir = dir.path(), .log = log, .localRoomServer = local});
        // A stored address that cannot be used leaves no room service at all. It does not fall
        // back to the local starter, which is also given here, and the one logged line quotes the
        // bad text.
        EXPECT_EQ(stored.rooms(), nullptr);
        ASSERT_EQ(logged.size(), 1U);
        EXPECT_NE(logged[0].find("not an address"), std::string::npos);
        // Replaces the bad address, so that the next setup gets as far as the local starter.
        stored.store().setString(Services::kRoomServerKey, "");
    }
    Services fresh(Services::OnDisk{.dataDir = dir.path(), .localRoomServer = local});
    ASSERT_NE(fresh.rooms(), nullptr);
    EXPECT_EQ(started, 0) << "nothing runs until the player goes online";
    // Building the service only keeps the starter; this call is what runs it, and it must run
    // once.
    fresh.rooms()->connectUsingSettings();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Services(Services::InMemory{}).rooms(), nullptr);
}

TEST(Services, ADataDirectoryThatCannotHoldTheStoreStopsWithAnError) {
    TempDir dir;
    const auto file = dir.path() / "not-a-directory";
    // The temporary stream closes at the end of the statement, so the path is already a regular
    // file when Services tries to use it as a directory.
    std::ofstream(file) << "x";
    EXPECT_THROW(Services(Services::OnDisk{.dataDir = file}), std::runtime_error);
}

}  // namespace
