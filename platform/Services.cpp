// Building the two forms of the services and handing them to an engine.
#include "platform/Services.h"

#include <deque>
#include <exception>
#include <sstream>
#include <utility>

#include "engine/Engine.h"
#include "platform/Analytics.h"
#ifdef __EMSCRIPTEN__
#include "platform/RoomClient.h"
#include "platform/WebSocketUrl.h"
#include "web/platform/FetchRecordsStore.h"
#include "web/platform/WebSocketTransport.h"
#else
#include "platform/EnetRoomService.h"
#include "platform/HttpRecordsStore.h"
#endif
#include "platform/MemoryAnalytics.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsStore.h"
#include "platform/RoomService.h"
#include "platform/SimulatedAdService.h"
#include "platform/SqliteAnalytics.h"
#include "platform/SqliteRecordsStore.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/SystemServices.h"

namespace platform {

namespace {

// The records store on the device, opened (and on a first start created and seeded with the shipped runs)
// when the race first asks for it: a run that never races writes no records.db. A store that cannot be
// opened answers every call with the reason, as a store on a server that is down would.
class RecordsOnFirstUse final : public RecordsStore {
public:
    using Open = std::function<std::unique_ptr<RecordsStore>()>;
    explicit RecordsOnFirstUse(Open open) : open_(std::move(open)) {}

    bool onDevice() const override { return true; }
    void get(const RecordQuery& query, QueryDone done) override {
        if (RecordsStore* store = opened()) return store->get(query, std::move(done));
        failed_.push_back([done = std::move(done), error = error_]() {
            if (done) done(RecordQueryResult{{}, error});
        });
    }
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override {
        if (RecordsStore* store = opened()) return store->add(collection, std::move(fields), std::move(done));
        failed_.push_back([done = std::move(done), error = error_]() {
            if (done) done(RecordAddResult{{}, error});
        });
    }
    std::size_t deliver() override {
        std::size_t n = store_ ? store_->deliver() : 0;
        // Only the answers queued before this call, as the store itself hands them out.
        const std::size_t due = failed_.size();
        for (std::size_t i = 0; i < due; ++i) {
            auto answer = std::move(failed_.front());
            failed_.pop_front();
            answer();
        }
        return n + due;
    }

private:
    RecordsStore* opened() {
        if (!store_ && open_) {
            try {
                store_ = open_();
            } catch (const std::exception& e) {
                error_ = e.what();
            }
            // One try: the reason stands for the rest of the run rather than a retry on every call.
            open_ = nullptr;
        }
        return store_.get();
    }

    Open open_;
    std::unique_ptr<RecordsStore> store_;
    std::string error_ = "the records store is not open";
    std::deque<std::function<void()>> failed_;
};

// The analytics file, opened when the first event is logged: a run that ends none writes nothing.
// Analytics are no reason to refuse to play: without their file the run's events are kept in memory
// only, and the log says why.
class AnalyticsOnFirstUse final : public Analytics {
public:
    AnalyticsOnFirstUse(std::filesystem::path dataDir, const Clock& clock, LogSink log)
        : dataDir_(std::move(dataDir)), clock_(clock), log_(std::move(log)) {}

    void logEvent(const std::string& name, const AnalyticsParams& params) override {
        if (!opened_) {
            try {
                opened_ = std::make_unique<SqliteAnalytics>(dataDir_, clock_, log_);
            } catch (const std::exception& e) {
                if (log_) log_(std::string("analytics: ") + e.what() + "; this run's events are not kept");
                opened_ = std::make_unique<MemoryAnalytics>(clock_);
            }
        }
        opened_->logEvent(name, params);
    }

private:
    std::filesystem::path dataDir_;
    const Clock& clock_;
    LogSink log_;
    std::unique_ptr<Analytics> opened_;
};

}  // namespace

// Builds settings whose loads are settled in the next update(), since load() itself only starts a
// timer. With fill false, failLoad makes each load fail there, before the fill rate is looked at.
AdSettings Services::instantAds(bool fill) {
    AdSettings s;
    s.failLoad = !fill;
    // A timer of 0 counts as run out even when a frame passes no time, because update() waits only
    // while the timer is above 0.
    s.loadDelay = 0;
    s.advertLength = 0.05f;
    return s;
}

Services::Services(OnDisk setup) {
    store_ = std::make_unique<SqliteSettingsStore>(setup.dataDir, setup.log);

    if (setup.manualClock) {
        SystemClock machine;
        auto c = std::make_unique<ManualClock>(setup.clockAt.value_or(machine.now()),
                                               setup.utc ? std::chrono::minutes(0) : machine.utcOffset());
        manualClock_ = c.get();
        clock_ = std::move(c);
    } else if (setup.clockAt) {
        auto c = std::make_unique<OffsetClock>(*setup.clockAt);
        offsetClock_ = c.get();
        clock_ = std::move(c);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }

    analytics_ = std::make_unique<AnalyticsOnFirstUse>(setup.dataDir, *clock_, setup.log);
    // The records service when one is named (the command line's, else the stored one); the store on the
    // device otherwise.
    const std::string recordsUrl =
        !setup.recordsUrl.empty() ? setup.recordsUrl : store_->getString(kRecordsUrlKey);
    if (!recordsUrl.empty())
#ifdef __EMSCRIPTEN__
        // The page's fetch().
        records_ = std::make_unique<FetchRecordsStore>(
            FetchRecordsStore::Setup{recordsUrl, setup.dataDir, setup.log});
#else
        records_ = std::make_unique<HttpRecordsStore>(
            HttpRecordsStore::Setup{recordsUrl, setup.dataDir, setup.log, std::chrono::milliseconds(3000),
                                    std::chrono::milliseconds(5000), std::move(setup.recordsCheck)});
#endif
    else
        records_ = std::make_unique<RecordsOnFirstUse>(
            [dir = setup.dataDir, log = setup.log,
             shipped = setup.shippedRuns]() -> std::unique_ptr<RecordsStore> {
                return std::make_unique<SqliteRecordsStore>(dir, log, shipped);
            });

    if (setup.system) {
        system_ = std::move(setup.system);
    } else {
        auto fixed = std::make_unique<FixedSystemServices>();
        fixedSystem_ = fixed.get();
        system_ = std::move(fixed);
    }

    // The stored settings first, the command line's on top.
    std::istringstream stored(store_->getString(kAdsSettingsKey));
    for (std::string item; stored >> item;) adItems_.push_back(item);
    adItems_.insert(adItems_.end(), setup.adItems.begin(), setup.adItems.end());
    ads_ = std::make_unique<SimulatedAdService>(AdSettings::parse(adItems_, setup.log), setup.log);

#ifndef __EMSCRIPTEN__
    std::string server = setup.roomServer.empty() ? store_->getString(kRoomServerKey) : setup.roomServer;
    if (!server.empty()) {
        if (auto config = parseRoomServer(server)) {
            rooms_ = std::make_unique<EnetRoomService>(*config);
        } else if (setup.log) {
            setup.log("room server '" + server + "' is not HOST:PORT; online play is off");
        }
    } else if (setup.localRoomServer) {
        // The loopback server starts when the player first goes online, not with every launch.
        EnetRoomServiceConfig config;
        config.prepare = [start = std::move(setup.localRoomServer)](EnetRoomServiceConfig& c) {
            auto local = parseRoomServer(start());
            if (!local) return false;
            c.host = local->host;
            c.port = local->port;
            return true;
        };
        rooms_ = std::make_unique<EnetRoomService>(std::move(config));
    }
#else
    // The page: the room service that ?rooms= names, over its WebSocket listener; else the page's own.
    if (!setup.roomServer.empty()) {
        if (auto url = parseWebSocketUrl(setup.roomServer)) {
            RoomClientConfig config;
            config.host = url->host;
            config.port = url->port;
            auto clock = [] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            };
            rooms_ = std::make_unique<RoomClient>(
                config, std::make_unique<WebSocketTransport>(*url, clock, config.timeoutMs), clock);
        } else if (setup.log) {
            setup.log("room service '" + setup.roomServer +
                      "' is not ws://HOST:PORT or wss://...; online play is off");
        }
    } else if (setup.localRoomService) {
        rooms_ = setup.localRoomService();
    }
#endif
}

Services::Services(InMemory setup) {
    auto store = std::make_unique<MemorySettingsStore>();
    memoryStore_ = store.get();
    store_ = std::move(store);
    auto clock = std::make_unique<ManualClock>(setup.clockAt, setup.utcOffset);
    manualClock_ = clock.get();
    clock_ = std::move(clock);
    if (setup.analytics) {
        auto analytics = std::make_unique<MemoryAnalytics>(*clock_);
        memoryAnalytics_ = analytics.get();
        analytics_ = std::move(analytics);
    }
    auto system = std::make_unique<FixedSystemServices>();
    fixedSystem_ = system.get();
    system_ = std::move(system);
    if (setup.adverts) ads_ = std::make_unique<SimulatedAdService>(setup.ads);
    if (setup.records)
        records_ = std::make_unique<RecordsOnFirstUse>(
            []() -> std::unique_ptr<RecordsStore> { return SqliteRecordsStore::inMemory(); });
}

Services::Services() : Services(InMemory{}) {}

// Defined here because the header only forward-declares most of the owned types, and unique_ptr
// needs the complete type to delete one.
Services::~Services() = default;

// The engine gets plain pointers while ownership stays here, so this object must outlive the
// engine's use of them. Services that were not made are passed as null.
void Services::install(engine::Engine& e) {
    e.setService<SettingsStore>(store_.get());
    e.setService<Clock>(clock_.get());
    e.setService<Analytics>(analytics_.get());
    e.setService<SystemServices>(system_.get());
    e.setService<AdService>(ads_.get());
    e.setService<RecordsStore>(records_.get());
    e.setService<RoomService>(rooms_.get());
    SystemServices* system = system_.get();
    e.openUrl = [system](const std::string& url) { system->openUrl(url); };
}

// At most one of the two pointers is set, so the order of the tests does not matter.
bool Services::setClock(Clock::TimePoint t) {
    if (manualClock_) {
        manualClock_->set(t);
        return true;
    }
    if (offsetClock_) {
        offsetClock_->set(t);
        return true;
    }
    return false;
}

}  // namespace platform
