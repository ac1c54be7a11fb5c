// tarelkaScript: the saucer model's spin about its own y axis, a fixed angle every rendered frame.
// The saucer flips the sign to follow its turn.
#pragma once

#include "engine/Component.h"

namespace game {

class tarelkaScript : public engine::Component {
public:
    float rotSpeed = 2.0f;  // degrees per rendered frame

    void update() override;
};

}  // namespace game
