// rotateScaleScript: a city marker. It spins about its own axes and bobs along its parent's y axis
// around `posOrig`, and its trigger counts the city as passed when it is the route's next one.
#pragma once

#include "engine/Component.h"

namespace game {

class dopRaceScript;

class rotateScaleScript : public engine::Component {
public:
    // Race sound slots: a city touched out of order, a city passed.
    static constexpr int kSoundWrongCity = 1;
    static constexpr int kSoundCityPassed = 3;

    float rotateSpeedX = 1;  // degrees per second about the marker's own axes
    float rotateSpeedY = 1;
    float rotateSpeedZ = 1;
    float razbeg = 1;    // half-height of the bobbing
    float speed = 1;     // bobbing speed, units per second
    int popr = 1;        // bobbing direction, +1 or -1
    float posOrig = 21;  // centre of the bobbing: local y in the parent's frame
    dopRaceScript* drs = nullptr;
    int ind = 0;             // the city's index in its route
    bool uslDisable = true;  // until this city has been passed

    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    // The motion of one frame of dt seconds.
    void move(float dt);
};

}  // namespace game
