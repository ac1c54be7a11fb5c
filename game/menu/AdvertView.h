// The visible part of an advertising network that leaves drawing to the game (the simulated one): a
// full-screen top canvas with "Advertisement", a countdown and a close button, shown while the network
// reports an advert on screen. It sits on the loading object; a real ads SDK draws its own adverts,
// reports none, and then this stays hidden.
#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace platform {
class AdService;
}

namespace game {

class AdvertView : public engine::Component {
public:
    static constexpr const char* kCanvasName = "advertCanvas";
    static constexpr const char* kCloseName = "advertClose";
    static constexpr const char* kCountdownName = "advertCountdown";
    static constexpr int kSortOrder = 1000;  // above every scene's canvases

    void update() override;
    void onDestroy() override;
    void dumpState(engine::StateDump& out) const override;

    // The overlay's root, once built (null before the first advert).
    engine::GameObject* canvas() const { return canvas_; }

private:
    platform::AdService* network() const;
    bool serving() const;
    void build();

    engine::GameObject* canvas_ = nullptr;
    engine::UIText* kind_ = nullptr;
    engine::UIText* countdown_ = nullptr;
    engine::UIText* closeLabel_ = nullptr;
};

}  // namespace game
