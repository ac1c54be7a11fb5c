#include "app/GameApp.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/AnalyticsReport.h"
#ifndef __EMSCRIPTEN__
#include "app/BotPilots.h"
#endif
#include "app/HeadlessPace.h"
#include "engine/Engine.h"
#include "game/automation/Autopilot.h"
#include "game/automation/ReplayRecorder.h"
#include "game/automation/ReplaySession.h"
#include "game/automation/ScriptRunner.h"
#include "game/automation/WorldHash.h"
#include "game/core/SaveNotice.h"
#include "game/core/StationTable.h"
#include "game/race/RunCheck.h"
#include "game/scenes/Scenes.h"
#include "platform/Clock.h"
#include "platform/DataDirectory.h"
#include "platform/Reachability.h"
#include "platform/RoomService.h"
#include "platform/Services.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/SystemLanguage.h"
#include "platform/SystemServices.h"
#ifndef __EMSCRIPTEN__
#include "server/rooms/RoomHost.h"
#endif

#ifdef ZORVEX_HAS_FRONTEND
#include "app/WindowModule.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/PageRooms.h"
#include "app/WebLoop.h"
#endif

namespace app {

namespace {

// The system as the desktop sees it.
class DesktopSystem final : public platform::SystemServices {
public:
    DesktopSystem(int language, engine::Log& log) : language_(language), log_(log) {}
    int systemLanguage() const override { return language_; }
    bool isReachable() const override { return reach_.isReachable(); }
    bool openUrl(const std::string& url) override {
        // Only web and mail addresses go to the system's handler.
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && url.rfind("mailto:", 0) != 0) {
            log_.warning("refused to open address: " + url);
            return false;
        }
        log_.info("opening " + url);
#ifdef ZORVEX_HAS_FRONTEND
        std::string why;
        if (const render::WindowApi* window = WindowModule::get(why)) return window->openUrl(url);
        log_.warning("cannot open " + url + ": " + why);
        return false;
#else
        return false;
#endif
    }

private:
    int language_;
    engine::Log& log_;
    platform::SystemReachability reach_;
};

}  // namespace

struct GameApp::Impl {
    Options opt;
    std::filesystem::path dataDir;
    engine::Engine engine;
#ifndef __EMSCRIPTEN__
    // The room service in-process, when no server is named; it outlives the client in `services`. Its
    // bot pilots outlive its thread, which calls them.
    std::unique_ptr<app::BotPilots> localBots;
    std::unique_ptr<server::rooms::RoomHost> localRooms;
#else
    // The page's own rooms and bots, stepped with its frames; they outlive the client in `services`.
    std::unique_ptr<app::PageRooms> pageRooms;
#endif
    std::unique_ptr<platform::Services> services;
    // The script being run (--script), and its exit code once it failed.
    std::unique_ptr<game::ScriptRunner> runner;
    int scriptExit = 0;

    // --record: the game reads the clock once a frame, and every frame goes to the file.
    std::unique_ptr<platform::LatchedClock> latchedClock;
    game::ReplayRecorder recorder;

    // The services go before the engine: the scenes' listeners, told of their end by the engine's own
    // end, must not reach a room service that is gone.
    ~Impl() {
        engine.setService<platform::RoomService>(nullptr);
    }

    void setBot(bool on) {
        game::Autopilot::setBot(engine, on);
        recorder.bot(on);
    }

    // The page has no threads: its rooms and their bot pilots move on with its frames.
    void stepPageRooms([[maybe_unused]] float dt) {
#ifdef __EMSCRIPTEN__
        if (pageRooms) pageRooms->step(dt);
#endif
    }

    bool startRecording(const std::string& firstScene);
    void beforeFrame(float dt) {
        if (!recorder.isOpen()) return;
        latchedClock->latch();
        recorder.beforeFrame(engine, dt, latchedClock->now().time_since_epoch().count());
    }
    void afterFrame() {
        recorder.afterFrame(engine, &services->store());
        game::SaveNotice::watch(engine);
    }
    // The exit code, once the recording (if any) is complete and the progress is on disk: a run that
    // could not save what the player earned did not succeed, whatever else it did.
    int finish(int code) {
        recorder.finish(engine, &services->store());
        platform::SettingsStore& store = services->store();
        if (store.unsavedCount() > 0 && !store.retryUnsaved()) {
            std::cerr << "zorvex: " << store.unsavedCount() << " stored value(s) could not be saved in "
                      << (dataDir / platform::SqliteSettingsStore::kFileName).string()
                      << " (see the warnings above); the progress they hold is lost\n";
            return code != 0 ? code : 1;
        }
        return code;
    }

    int runReplay();
#ifdef ZORVEX_HAS_FRONTEND
    // The game's window; null (and a line on stderr) when none can be opened.
    WindowModule::FrontEndPtr openWindow(int width, int height, bool replay);
#endif
};

namespace {

// Where a seeded run's clock starts when --clock does not say.
constexpr std::int64_t kSeedEpochMs = 1767225600000;  // 2026-01-01T00:00:00Z

}  // namespace

GameApp::GameApp(Options options) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.opt = std::move(options);
    m.dataDir =
        m.opt.dataDir.empty() ? platform::DataDirectory::defaultPath() : std::filesystem::path(m.opt.dataDir);
    platform::DataDirectory::ensure(m.dataDir);

    engine::Log& log = m.engine.log();
    log.setEcho(true, m.opt.verbose ? engine::Log::Level::Info : engine::Log::Level::Warning);
    if (!m.opt.logFile.empty() && !log.openFile(m.opt.logFile))
        throw std::runtime_error("cannot write the log file " + m.opt.logFile);
}

GameApp::~GameApp() = default;

int GameApp::run() {
    Impl& m = *impl_;
    engine::Engine& engine = m.engine;

    if (m.opt.analytics) return AnalyticsReport::print(m.dataDir, std::cout) ? 0 : 1;
    if (!m.opt.replay.empty()) return m.runReplay();

    platform::Services::OnDisk disk;
    disk.dataDir = m.dataDir;
    disk.log = [&engine](const std::string& line) { engine.log().warning(line); };
    // A fresh install races against the recorded runs that come with the tables.
    disk.shippedRuns = game::StationTable::dataDir() / "records" / "shipped.txt";
    // Online play needs no network of its own: with no server named, one runs here on loopback.
    disk.roomServer = m.opt.server;
#ifndef __EMSCRIPTEN__
    disk.localRoomServer = [&m]() -> std::string {
        try {
            // Nobody else is online here: two bot pilots to fly against, unless the lobby turned them off.
            m.localBots = std::make_unique<app::BotPilots>(app::BotPilotsConfig{});
            server::rooms::RoomHostConfig config;
            config.core.botsPerRoom = 2;
            config.core.callBot = [bots = m.localBots.get()](std::uint64_t ticket) { bots->call(ticket); };
            m.localRooms = std::make_unique<server::rooms::RoomHost>(config);
            m.localRooms->start();
            m.localBots->start(m.localRooms->port());
            return "127.0.0.1:" + std::to_string(m.localRooms->port());
        } catch (const std::exception& e) {
            m.engine.log().warning(std::string("the local room service did not start: ") + e.what());
            return {};
        }
    };
#else
    disk.localRoomService = [&m] {
        m.pageRooms = std::make_unique<app::PageRooms>();
        return m.pageRooms->client();
    };
#endif
    disk.recordsUrl = m.opt.records;
    // Opponents from a records service are raced only when they could have been flown.
    disk.recordsCheck = [](const std::string& collection, const std::vector<platform::RecordField>& fields) {
        return game::RunCheck::checkDocument(collection, fields).ok();
    };
    if (!m.opt.clock.empty()) disk.clockAt = platform::Clock::parseIso(m.opt.clock);
    // A seeded run starts its clock at a moment of its seed's, in UTC, so it repeats on any machine.
    if (!disk.clockAt && m.opt.seed)
        disk.clockAt = platform::Clock::TimePoint(std::chrono::milliseconds(kSeedEpochMs) +
                                                  std::chrono::seconds(*m.opt.seed));
    disk.utc = m.opt.seed.has_value();
    // Headless runs are deterministic: their clock moves with the simulated frames.
    disk.manualClock = m.opt.headless;
    // The simulated advert network: the stored settings, then the command line on top.
    if (m.opt.adsFailLoad) disk.adItems.push_back("fail-load=1");
    if (m.opt.adsFailShow) disk.adItems.push_back("fail-show=1");
    if (m.opt.adsFill) disk.adItems.push_back("fill=" + std::to_string(*m.opt.adsFill));
    if (m.opt.adsDelay) disk.adItems.push_back("delay=" + std::to_string(*m.opt.adsDelay));
    std::vector<std::string> locales;
#ifdef ZORVEX_HAS_FRONTEND
    if (std::string why; !m.opt.headless) {
        if (const render::WindowApi* window = WindowModule::get(why)) locales = window->preferredLocales();
    }
#endif
    disk.system =
        std::make_unique<DesktopSystem>(platform::SystemLanguage::detect(m.opt.lang, locales), engine.log());
    m.services = std::make_unique<platform::Services>(std::move(disk));
    m.services->install(engine);
    if (m.opt.seed) engine.random().initState(*m.opt.seed);

    game::registerScenes(engine);
    std::string first = m.opt.scene.empty() ? game::kStartScene : m.opt.scene;
    if (!engine.hasScene(first)) {
        std::cerr << "zorvex: no scene named \"" << first << "\"; scenes:";
        for (auto& n : engine.sceneNames()) std::cerr << " " << n;
        std::cerr << "\n";
        return 2;
    }
    if (!m.opt.record.empty() && !m.startRecording(first)) return 2;
    engine.loadSceneNow(first);
    if (m.opt.bot) m.setBot(true);

    std::unique_ptr<game::ScriptRunner>& runner = m.runner;
    game::ScriptRunner::Hooks hooks;
    hooks.setClock = [&m](platform::Clock::TimePoint t) { m.services->setClock(t); };
    hooks.setBot = [&m](bool on) { m.setBot(on); };
    hooks.clicked = [&m](const std::string& name) { m.recorder.click(name); };
    hooks.sceneLoaded = [&m](const std::string& name) { m.recorder.scene(name); };

#ifdef ZORVEX_HAS_FRONTEND
    WindowModule::FrontEndPtr frontEnd;
    if (!m.opt.headless) {
        frontEnd = m.openWindow(m.opt.width, m.opt.height, false);
        if (!frontEnd) return 2;
        hooks.screenshot = [fe = frontEnd.get(), api = frontEnd.get_deleter().api](
                               const std::string& path, std::function<void(const std::string&)> done) {
            api->requestScreenshot(*fe, path, std::move(done));
        };
    }
#else
    if (!m.opt.headless) {
        std::cerr << "zorvex: this build has no window; run with --headless, or rebuild with the front end\n";
        return 2;
    }
#endif

    if (!m.opt.script.empty()) {
        runner = std::make_unique<game::ScriptRunner>(engine, &m.services->store(), std::cout, hooks);
        std::string error;
        if (!runner->loadFile(m.opt.script, error)) {
            std::cerr << "zorvex: " << error << "\n";
            return 2;
        }
    }

    int& exitCode = m.scriptExit;
#ifdef ZORVEX_HAS_FRONTEND
    if (frontEnd) {
        // Reaches only what the game object owns: in the browser it runs after this call has returned.
        auto before = [&m](float& dt) {
            if (m.runner) {
                auto s = m.runner->tick();
                if (s == game::ScriptRunner::Status::Done) m.engine.quit();
                if (s == game::ScriptRunner::Status::Failed) {
                    std::cerr << "zorvex: " << m.runner->error() << "\n";
                    m.scriptExit = 1;
                    m.engine.quit();
                }
            }
            m.beforeFrame(dt);
            m.stepPageRooms(dt);
            return true;
        };
#ifdef __EMSCRIPTEN__
        // The browser owns the loop: each animation frame is one step, run after this call has returned.
        WebLoop::setDump([&m] { return game::ScriptRunner::dumpJson(m.engine, &m.services->store()); });
        WebLoop::start(
            std::unique_ptr<render::FrontEnd>(frontEnd.release()), before, [&m] { m.afterFrame(); },
            [&m](int rc) { return m.finish(m.scriptExit != 0 ? m.scriptExit : rc); });
        return WebLoop::kRunning;
#endif
        int rc = frontEnd.get_deleter().api->run(*frontEnd, before, [&m] { m.afterFrame(); });
        return m.finish(exitCode != 0 ? exitCode : rc);
    }
#endif

    // Headless: frames of 1/60 s with the clock moving along, at the pace of the machine's clock where a
    // network is met.
    const float dt = game::ScriptRunner::kFrameTime;
    std::int64_t frameNo = 0;
    HeadlessPace pace(dt);
    auto advance = [&] {
        pace.beforeFrame(engine);
        m.beforeFrame(dt);
        m.stepPageRooms(dt);
        engine.frame(dt);
        m.afterFrame();
        ++frameNo;
        // Whole milliseconds that add up to exactly one second every 60 frames.
        if (platform::ManualClock* clock = m.services->manualClock())
            clock->advance(std::chrono::milliseconds(frameNo * 1000 / 60 - (frameNo - 1) * 1000 / 60));
    };
    if (runner) {
        for (;;) {
            auto s = runner->tick();
            if (s == game::ScriptRunner::Status::Done) break;
            if (s == game::ScriptRunner::Status::Failed) {
                std::cerr << "zorvex: " << runner->error() << "\n";
                return m.finish(1);
            }
            advance();
            if (engine.quitRequested()) break;
        }
    } else {
        for (int i = 0; (m.opt.frames == 0 || i < m.opt.frames) && !engine.quitRequested(); ++i) advance();
    }
    return m.finish(exitCode);
}

bool GameApp::Impl::startRecording(const std::string& firstScene) {
    latchedClock = std::make_unique<platform::LatchedClock>(services->clock());
    engine.setService<platform::Clock>(latchedClock.get());
    game::ReplayFile header;
    header.scene = firstScene;
    header.seed = opt.seed.value_or(5489);
    header.clockMs = latchedClock->now().time_since_epoch().count();
    header.utcOffsetMinutes = static_cast<int>(latchedClock->utcOffset().count());
    header.language = services->system().systemLanguage();
    header.adItems = services->adItems();
    header.store = services->store().entries();
    std::string error;
    if (!recorder.open(opt.record, header, error)) {
        std::cerr << "zorvex: " << error << "\n";
        return false;
    }
    return true;
}

#ifdef ZORVEX_HAS_FRONTEND
WindowModule::FrontEndPtr GameApp::Impl::openWindow(int width, int height, bool replay) {
    std::string why;
    const render::WindowApi* api = WindowModule::get(why);
    if (!api) {
        std::cerr << "zorvex: cannot open a window (" << why << ")\n";
        return {nullptr, {nullptr}};
    }
    render::FrontEndOptions fo;
    fo.width = width;
    fo.height = height;
    fo.fullscreen = opt.fullscreen;
    fo.vsync = opt.vsync;
    fo.gles = opt.gles;
    fo.msaa = opt.msaa;
    fo.screenshotPath = opt.screenshot;
    fo.frames = opt.frames;
    fo.stats = opt.stats;
    fo.replay = replay;
    if (!opt.screenshot.empty() || !opt.script.empty()) fo.fixedFrameTime = game::ScriptRunner::kFrameTime;
    auto frontEnd = WindowModule::create(*api, engine, fo);
    if (!api->init(*frontEnd, why)) {
        std::cerr << "zorvex: cannot open a window (" << why
                  << "); run with --headless for scripts and tests, or start it under xvfb-run\n";
        return {nullptr, {api}};
    }
    return frontEnd;
}
#endif

int GameApp::Impl::runReplay() {
    game::ReplayFile file;
    std::string error;
    if (!file.load(opt.replay, error)) {
        std::cerr << "zorvex: " << error << "\n";
        return 2;
    }
    const bool hasEnd = file.finalHash.has_value();
    game::ReplaySession session(std::move(file));
    if (!session.start(engine, error)) {
        std::cerr << "zorvex: " << error << "\n";
        return 2;
    }
    bool shown = false;
#ifdef ZORVEX_HAS_FRONTEND
    if (!opt.headless) {
        // Watched in a window of the recorded size, at the recorded frame lengths.
        const auto& frames = session.recording().frames;
        const int w = frames.empty() ? opt.width : frames.front().input.screenWidth;
        const int h = frames.empty() ? opt.height : frames.front().input.screenHeight;
        auto frontEnd = openWindow(w, h, true);
        if (!frontEnd) return 2;
        bool parted = false;
        frontEnd.get_deleter().api->run(
            *frontEnd, [&](float& dt) { return !parted && session.beforeFrame(dt, error); },
            [&] { parted = !session.afterFrame(error); });
        // Closing the window early is the player's choice, not a parting.
        if (error.empty() && session.framesPlayed() < session.frameCount()) {
            std::cout << "replay: stopped after " << session.framesPlayed() << " of " << session.frameCount()
                      << " frames\n";
            return 0;
        }
        shown = true;
    }
#endif
    if (!shown) {
        for (float dt = 0; session.beforeFrame(dt, error);) {
            engine.frame(dt);
            if (!session.afterFrame(error)) break;
        }
    }
    if (error.empty()) session.finish(error);
    if (!error.empty()) {
        std::cerr << "zorvex: replay: " << error << "\n";
        // The world where it parted, to compare with a dump of the recorded run at that moment.
        if (opt.verbose) std::cerr << game::ScriptRunner::dumpJson(engine, &session.store()) << "\n";
        return 1;
    }
    std::cout << "replay: " << session.framesPlayed() << " frames, " << engine.time().time
              << " s of game time, world " << game::WorldHash::hex(session.hash())
              << (hasEnd ? ", as recorded" : ", the recording has no end to compare with") << "\n";
    return 0;
}

}  // namespace app
