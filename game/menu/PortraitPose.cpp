// The object's place by the window's shape.
#include "game/menu/PortraitPose.h"

#include "engine/Engine.h"

namespace game {

void PortraitPose::start() {
    place();
}

void PortraitPose::update() {
    // Every frame: a window turned or resized moves the object at once.
    place();
}

void PortraitPose::place() {
    const engine::Input& in = engine().input();
    transform().setLocalPosition(in.screenHeight > in.screenWidth ? portrait : landscape);
}

}  // namespace game
