// zorvex-server: the room service and the records service of the online modes.
#include <iostream>
#include <string>
#include <vector>

#include "app/server/ServerCommands.h"

namespace {

// Picks the service named by the first argument, passes it the remaining ones and returns its
// result as the exit code; a missing or unknown name gives 2.
constexpr const char* kUsage =
    "usage: zorvex-server rooms [options]     the room service (rooms of five over ENet)\n"
    "       zorvex-server records [options]   the records service (race runs over HTTP)\n"
    "       zorvex-server web [options]       the game's page for the browser\n"
    "       zorvex-server SERVICE --help      that service's options\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for goes to standard output with 0; a bare call gets the same text on
    // standard error with 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    // Copied before the erase, which moves the next argument into args[0].
    const std::string service = args[0];
    args.erase(args.begin());
    if (service == "rooms") return app::server::runRooms(args);
    if (service == "records") return app::server::runRecords(args);
    if (service == "web") return app::server::runWeb(args);
    std::cerr << "zorvex-server: unknown service '" << service << "'\n" << kUsage;
    return 2;
}
