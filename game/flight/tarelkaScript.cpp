// The saucer model's spin.
#include "game/flight/tarelkaScript.h"

#include "engine/Transform.h"

namespace game {

void tarelkaScript::update() {
    transform().rotateLocal(engine::Vec3(0, 1, 0), rotSpeed);
}

}  // namespace game
