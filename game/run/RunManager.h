// RunManager: the scene's run manager of a mode (`Self`) on that mode's run frame (`Frame`, a run host).
// It is the scene's one manager of its kind and the engine's run host while it stands; a second one
// removes its own object. The application pausing goes to the host's pause rule.
#pragma once

#include "engine/Engine.h"

namespace game {

template <class Self, class Frame>
class RunManager : public engine::SceneSingleton<Self>, public Frame {
public:
    void onApplicationPause(bool paused) override { this->applicationPaused(paused); }
    void onDestroy() override {
        if (!hosting_) return;
        this->leaveHost(this->engine());
        this->releaseInstance();
    }

protected:
    // From awake: false for a second manager. Otherwise the run is hosted, and starts at normal speed
    // (pauses and end panels stop time) with its flags down.
    bool openRun() {
        hosting_ = this->claimInstance();
        if (!hosting_) return false;
        engine::Engine& e = this->engine();
        this->hostRun(e);
        e.time().timeScale = 1.0f;
        e.time().fixedDeltaTime = 0.02f;
        this->isStartGame = false;
        this->isEndGame = false;
        this->cursorFocus = false;
        return true;
    }
    bool hosting() const { return hosting_; }

private:
    bool hosting_ = false;
};

}  // namespace game
