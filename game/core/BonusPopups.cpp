// Showing and hiding the bonus pop-ups.
#include "game/core/BonusPopups.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/Visual.h"

namespace game::bonusPopups {

// The text is written before the visibility test, so a second pay while the pop-up is up replaces
// the number without restarting the animation.
bool show(engine::GameObject* pop, engine::UIText* text, engine::Animator* anim, int pay) {
    engine::setText(text, "+ " + std::to_string(pay));
    if (!pop || engine::shown(pop)) return false;
    engine::show(pop, true);
    if (anim) anim->play("bonusShow");
    return true;
}

void hide(std::span<engine::GameObject* const> pops, std::span<engine::Animator* const> anims) {
    for (std::size_t i = 0; i < pops.size(); ++i) {
        if (!engine::shown(pops[i])) continue;
        // Animators pair with pop-ups by index; a pop-up with no animator at its index is simply
        // hidden.
        if (i < anims.size() && anims[i] && anims[i]->state() == "bonusRacketRyadom") continue;
        engine::show(pops[i], false);
    }
}

}  // namespace game::bonusPopups
