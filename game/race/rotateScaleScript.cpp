// The city marker's spin, its bobbing, and passing the city in route order.
#include "game/race/rotateScaleScript.h"

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "game/race/GonkiRace.h"
#include "game/race/dopRaceScript.h"
#include "game/run/RunHost.h"

namespace game {

void rotateScaleScript::update() {
    move(engine().time().deltaTime);
}

void rotateScaleScript::move(float dt) {
    engine::Transform& t = transform();
    t.rotate(engine::Vec3(rotateSpeedX, rotateSpeedY, rotateSpeedZ) * dt);
    float y = t.localPosition().y + speed * dt * static_cast<float>(popr);
    // Clamping to the limit before turning keeps a long frame from carrying the marker outside its
    // range. With posOrig 21 and razbeg 0.25, a step to 21.4 is cut to 21.25 and popr becomes -1.
    if (popr > 0 && y >= posOrig + razbeg) {
        y = posOrig + razbeg;
        popr = -1;
    } else if (popr < 0 && y <= posOrig - razbeg) {
        y = posOrig - razbeg;
        popr = 1;
    }
    t.setLocalPosition(engine::Vec3(0, y, 0));
}

void rotateScaleScript::onTriggerEnter(engine::Collider& other) {
    RunHost* race = RunHost::of(engine());
    auto play = [race](int n) {
        if (race) race->playAudio(n);
    };
    // Passing needs this city to be the route's current target. Since next() moves pos on,
    // touching the same marker again takes the other branch, which counts it only for a collider
    // tagged "sputnik".
    if (uslDisable && drs && ind == drs->pos) {
        play(kSoundCityPassed);
        drs->next();
        uslDisable = false;
    } else {
        play(kSoundWrongCity);
        if (auto* g = RunHost::of<GonkiRace>(engine()); g && other.gameObject().tag() == "sputnik")
            ++g->wrongOrderTouches;
    }
}

}  // namespace game
