// Building the two forms of the services and handing them to an engine.
#include "platform/Services.h"

#include <sstream>
#include <utility>

#include "engine/Engine.h"
#include "platform/Analytics.h"
#ifdef __EMSCRIPTEN__
#include "web/platform/FetchRecordsStore.h"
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

AdSettings Services::instantAds(bool fill) {
    AdSettings s;
    s.failLoad = !fill;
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

    // Analytics are no reason to refuse to play: without their file the events of this run are kept in
    // memory only, and the log says why.
    try {
        analytics_ = std::make_unique<SqliteAnalytics>(setup.dataDir, *clock_, setup.log);
    } catch (const std::exception& e) {
        if (setup.log) setup.log(std::string("analytics: ") + e.what() + "; this run's events are not kept");
        auto memory = std::make_unique<MemoryAnalytics>(*clock_);
        memoryAnalytics_ = memory.get();
        analytics_ = std::move(memory);
    }
    // The records service when one is named (the command line's, else the stored one); the store on the
    // device otherwise.
    const std::string recordsUrl =
        !setup.recordsUrl.empty() ? setup.recordsUrl : store_->getString(kRecordsUrlKey);
#ifdef __EMSCRIPTEN__
    using RemoteRecordsStore = FetchRecordsStore;  // the page's fetch()
#else
    using RemoteRecordsStore = HttpRecordsStore;
#endif
    if (!recordsUrl.empty())
        records_ = std::make_unique<RemoteRecordsStore>(
            RemoteRecordsStore::Setup{recordsUrl, setup.dataDir, setup.log});
    else
        records_ = std::make_unique<SqliteRecordsStore>(setup.dataDir, setup.log, setup.shippedRuns);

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
    if (setup.records) records_ = SqliteRecordsStore::inMemory();
}

Services::Services() : Services(InMemory{}) {}

Services::~Services() = default;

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
