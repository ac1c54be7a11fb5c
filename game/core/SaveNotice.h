// The notice a player sees while progress cannot be saved (the disk is full, or the file cannot be
// written): a line at the top of every scene, in the player's language, until the values the store
// kept in memory are on disk again. It writes them again every couple of seconds meanwhile.
#pragma once

#include "engine/Component.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class SaveNotice : public engine::Component {
public:
    static constexpr const char* kObjectName = "saveNotice";
    // Frames between two attempts to write the unsaved values (2 s at 60 frames a second).
    static constexpr int kRetryFrames = 120;

    // Once a frame, from the composition root: puts the notice up as soon as the store holds a value it
    // could not save. Nothing is created while every write succeeds, so ordinary runs are untouched.
    static void watch(engine::Engine& engine);

    void update() override;

    engine::GameObject* line = nullptr;  // shown while something is unsaved

private:
    int framesToRetry_ = kRetryFrames;
};

}  // namespace game
