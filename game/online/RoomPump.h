// RoomPump: runs the room service's arrived callbacks once a frame, on the engine's thread, in the
// scenes that listen to it (the online lobby and the room). Without a service it does nothing.
#pragma once

#include "engine/Component.h"

namespace game {

class RoomPump : public engine::Component {
public:
    void update() override;
};

}  // namespace game
