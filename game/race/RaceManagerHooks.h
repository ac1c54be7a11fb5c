// What the route's components ask of the race manager. The manager fills one of these and hands it to
// the engine as a service (engine.setService<RaceManagerHooks>), so markers, gates and the touch guard
// reach it within the engine that runs them; with none set they keep to their own state.
#pragma once

#include <functional>

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace game {

struct RaceManagerHooks {
    std::function<void(int)> playAudio;  // race sound slot n
    std::function<void()> finishTrassa;  // the route is completed
    std::function<bool()> isEndGame;     // the race has already ended
    std::function<void(bool)> setCursorFocus;

    // The map marker and the name of the next city.
    engine::GameObject* MapIcon = nullptr;
    engine::GameObject* MapText = nullptr;
    engine::UIText* TextMap = nullptr;
};

}  // namespace game
