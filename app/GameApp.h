// The composition root of the game: wires the real platform services into an engine, registers
// the scenes and runs the window or the headless loop.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"

namespace app {

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    // The process exit code.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
