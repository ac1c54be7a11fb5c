/*
 * Calls deliver() on the room service at every update, if one exists.
 */
#include "game/online/RoomPump.h"

#include "engine/Engine.h"
#include "platform/RoomService.h"

namespace game {

void RoomPump::update() {
    if (platform::RoomService* s = engine().service<platform::RoomService>()) s->deliver();
}

}  // namespace game
