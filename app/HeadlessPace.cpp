#include "app/HeadlessPace.h"

#include <thread>

#include "engine/Engine.h"
#include "game/core/SceneNames.h"

namespace app {

bool HeadlessPace::networked(const engine::Engine& engine) {
    const std::string& scene = engine.activeScene();
    return scene == game::kOnlineLobbyScene || scene == game::kOnlineScene;
}

void HeadlessPace::beforeFrame(const engine::Engine& engine) {
    if (!networked(engine)) {
        pacing_ = false;
        return;
    }
    const auto now = Clock::now();
    if (!pacing_) {
        // Real time starts here: the frames before ran on their own.
        pacing_ = true;
        next_ = now;
    }
    // Behind by more than a quarter second (a slow machine, a long load): carry on from now rather
    // than rush the frames through.
    if (next_ < now - std::chrono::milliseconds(250)) next_ = now;
    if (next_ > now) std::this_thread::sleep_until(next_);
    next_ += frame_;
}

}  // namespace app
