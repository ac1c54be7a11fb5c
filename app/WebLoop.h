// The browser's main loop: the page calls one step of the front end per animation frame, so the game
// runs after main() has returned, on what the heap holds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "render/FrontEnd.h"

namespace app::WebLoop {

// What GameApp::run returns while the loop goes on in the browser.
constexpr int kRunning = -1;

// Hands the front end to the browser's loop. When the game stops (quit, the script's end), `finish`
// turns the front end's exit code into the game's, and the page is told it (Module.onGameEnd).
void start(std::unique_ptr<render::FrontEnd> frontEnd, render::FrontEnd::BeforeFrame before,
           render::FrontEnd::AfterFrame after, std::function<int(int)> finish);

// What the page's Module._zorvex_web_dump() prints: the script runner's dump of the running game.
void setDump(std::function<std::string()> dump);

// Tells the page that the game ended with `code`.
void reportEnd(int code);

}  // namespace app::WebLoop
