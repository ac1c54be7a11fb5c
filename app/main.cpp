// zorvex: the game.
#include <exception>
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"
#include "game/core/StationTable.h"
#include "game/core/TextTable.h"
#include "game/core/filter.h"
#include "game/race/RouteTable.h"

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
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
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
        return 0;
    }
    if (options.version) {
        std::cout << "zorvex 0.1.0\n";
        return 0;
    }
    if (!loadTables(options, error)) {
        std::cerr << "zorvex: " << error << "\n";
        return 2;
    }
    try {
        app::GameApp game(options);
        return game.run();
    } catch (const std::exception& e) {
        std::cerr << "zorvex: " << e.what() << "\n";
        return 1;
    }
}
