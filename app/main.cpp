// zorvex: the game.
#include <exception>
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"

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
    try {
        app::GameApp game(options);
        return game.run();
    } catch (const std::exception& e) {
        std::cerr << "zorvex: " << e.what() << "\n";
        return 1;
    }
}
