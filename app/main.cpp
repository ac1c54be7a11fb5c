// zorvex: the game.
#include <exception>
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"
#include "game/core/StationTable.h"
#include "game/core/TextTable.h"
#include "game/core/filter.h"
#include "game/race/RouteLabels.h"
#include "game/race/RouteTable.h"

#ifdef ZORVEX_HAS_FRONTEND
#include "app/WindowModule.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/WebLoop.h"
#endif

namespace {

// Reads every fixed table now, so a missing or damaged file stops the start naming it, rather than a
// scene halfway through a run. False with the message in `error`.
bool loadTables(const app::Options& options, std::string& error) {
    try {
        if (!options.tablesDir.empty()) game::StationTable::setDataDir(options.tablesDir);
        (void)game::StationTable::instance();
        (void)game::TextTable::instance();
        (void)game::filter::instance();
        (void)game::RouteTable::instance();
        (void)game::RouteLabels::instance();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

#ifdef ZORVEX_HAS_FRONTEND
// True, with the reason, when no window can be shown: no window module, or plainly no display.
bool windowMissing(std::string& why) {
    const render::WindowApi* window = app::WindowModule::get(why);
    return !window || window->displayMissing(why);
}
#endif

// The exit code once what went to stdout is out: a run whose output was lost (a closed pipe, a full
// disk) did not do its job.
int flushed(int code) {
    std::cout.flush();
    if (std::cout) return code;
    std::cerr << "zorvex: cannot write the standard output (closed, or its disk is full)\n";
    return code != 0 ? code : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::parseOptions(args, options, error)) {
        std::cerr << "zorvex: " << error << " (see zorvex --help)\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::usage();
        return flushed(0);
    }
    if (options.version) {
        std::cout << "zorvex 0.1.0\n";
        return flushed(0);
    }
#ifdef ZORVEX_HAS_FRONTEND
    // Before anything is created in the data directory: a game that cannot show itself leaves no trace.
    if (std::string why; !options.headless && !options.analytics && windowMissing(why)) {
        std::cerr << "zorvex: cannot open a window (" << why
                  << "); run with --headless for scripts and tests, or start it under xvfb-run\n";
        return 2;
    }
#endif
    if (!loadTables(options, error)) {
        std::cerr << "zorvex: " << error << "\n";
        return 2;
    }
    try {
#ifdef __EMSCRIPTEN__
        // The page's game outlives main(): the browser runs its frames from here on.
        auto* game = new app::GameApp(options);
        const int code = game->run();
        if (code == app::WebLoop::kRunning) return 0;
        app::WebLoop::reportEnd(flushed(code));
        return code;
#else
        app::GameApp game(options);
        return flushed(game.run());
#endif
    } catch (const std::exception& e) {
        std::cerr << "zorvex: " << e.what() << "\n";
        return 1;
    }
}
