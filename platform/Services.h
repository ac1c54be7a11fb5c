// The outside services an engine is handed, owned in one place and wired the same way by the game, its
// tests and its benchmarks: the settings store, the clock, analytics, the advertising network and the
// system, the race's records. Two forms: on disk for the game (SQLite store, analytics and records in the
// data directory; the system clock, one shifted to a given time, or a manual one; simulated adverts as the
// settings say) and in memory for tests and benchmarks (memory store, manual clock, memory analytics, instant
// simulated adverts, a fixed system, records in an in-memory SQLite store made when first asked).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdSettings.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/RecordsStore.h"

namespace engine {
class Engine;
}

namespace platform {

class Analytics;
class FixedSystemServices;
class MemoryAnalytics;
class MemorySettingsStore;
class RecordsStore;
class RoomService;
class SettingsStore;
class SimulatedAdService;
class SystemServices;

class Services {
public:
    // The store key of the advert network's settings ("delay=0.5 fill=0.8", items separated by spaces).
    static constexpr const char* kAdsSettingsKey = "adsSettings";
    // The store key of the room server's address, HOST:PORT (the command line's --server wins).
    static constexpr const char* kRoomServerKey = "roomServer";
    // The store key of the records service's address ("http://host:port"); empty or missing: the race's
    // records stay on the device.
    static constexpr const char* kRecordsUrlKey = "recordsUrl";

    struct OnDisk {
        std::filesystem::path dataDir{};
        // The time the clock reads at start; without one, the machine's time.
        std::optional<Clock::TimePoint> clockAt{};
        // The clock moves only when told (headless runs move it with their frames); otherwise it runs
        // with the machine's, shifted to `clockAt` when there is one.
        bool manualClock = false;
        // The manual clock keeps UTC as its local time, whatever the machine's zone (seeded runs).
        bool utc = false;
        // Advert settings on top of the stored ones (the command line's).
        std::vector<std::string> adItems{};
        // The system as the front end sees it; without one, a fixed one (English, nothing opens).
        std::unique_ptr<SystemServices> system{};
        LogSink log{};
        // The runs a new records store starts with (a ShippedRuns file); none when empty.
        std::filesystem::path shippedRuns{};
        // The room server, HOST:PORT; when empty, the stored one; when none is stored either, the address
        // `localRoomServer` gives at the first connect (the app starts the room service in-process there),
        // else no room service.
        std::string roomServer{};
        std::function<std::string()> localRoomServer{};
        // In the page, where neither is: the room service the app runs inside it, made at start; a named
        // one (`roomServer`, ws://HOST:PORT) is reached over WebSocket instead.
        std::function<std::unique_ptr<RoomService>()> localRoomService{};
        // The records service to use instead of the store on the device (the command line's); without
        // one, the stored kRecordsUrlKey, if any.
        std::string recordsUrl{};
        // Whether a document from the records service is a run to race against (the game's run check).
        std::function<bool(const std::string&, const std::vector<RecordField>&)> recordsCheck{};
    };

    struct InMemory {
        Clock::TimePoint clockAt =
            std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12};
        AdSettings ads = instantAds();
        bool analytics = true;              // false: none, so the cloud services look unavailable
        bool adverts = true;                // false: no advertising network at all
        std::chrono::minutes utcOffset{0};  // local time against UTC
        bool records = true;                // false: no records store (races without ghosts)
    };

    // Adverts that load at once and run for a moment: a test watches one in a few frames.
    static AdSettings instantAds(bool fill = true);

    // Opens the settings store in `setup.dataDir`; throws std::runtime_error naming the path when it cannot
    // be opened. The analytics file is opened by the first event (in memory when it cannot be, logged),
    // and the records on the device (created and seeded on a first start) when the race first asks for
    // them; a records store that cannot be opened then answers with the reason.
    explicit Services(OnDisk setup);
    explicit Services(InMemory setup);
    // The in-memory form with its defaults.
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Hands every service there is to the engine, and the system's address opener to its hook.
    void install(engine::Engine& engine);

    SettingsStore& store() const { return *store_; }
    Clock& clock() const { return *clock_; }
    Analytics* analytics() const { return analytics_.get(); }
    SimulatedAdService* ads() const { return ads_.get(); }
    SystemServices& system() const { return *system_; }
    // The race's document store; null while there is none (the cloud services are then unavailable).
    RecordsStore* records() const { return records_.get(); }
    // The room service's client; null in memory (tests hand in their own) or with no server to use.
    RoomService* rooms() const { return rooms_.get(); }

    // Moves a clock that can be set (manual, or shifted) to `t`; false for the machine's own clock.
    bool setClock(Clock::TimePoint t);
    // The advert settings the network was made from, stored ones first (empty in memory).
    const std::vector<std::string>& adItems() const { return adItems_; }
    // The clock that moves only when told, or null.
    ManualClock* manualClock() const { return manualClock_; }

    // The in-memory form's doubles, for tests to arrange and inspect; null in the on-disk form.
    MemorySettingsStore* memoryStore() const { return memoryStore_; }
    MemoryAnalytics* memoryAnalytics() const { return memoryAnalytics_; }
    FixedSystemServices* fixedSystem() const { return fixedSystem_; }

private:
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<SystemServices> system_;
    std::unique_ptr<SimulatedAdService> ads_;
    std::unique_ptr<RecordsStore> records_;
    std::unique_ptr<RoomService> rooms_;
    std::vector<std::string> adItems_;
    ManualClock* manualClock_ = nullptr;
    OffsetClock* offsetClock_ = nullptr;
    MemorySettingsStore* memoryStore_ = nullptr;
    MemoryAnalytics* memoryAnalytics_ = nullptr;
    FixedSystemServices* fixedSystem_ = nullptr;
};

}  // namespace platform
