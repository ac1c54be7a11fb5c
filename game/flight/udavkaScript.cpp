// Laying the noose's loops behind the satellite.
#include "game/flight/udavkaScript.h"

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "game/flight/scaleScript.h"

namespace game {

namespace {

// Frame times add up in float: five frames of 0.02 s must make a loop, not wait for a sixth.
constexpr float kTimeSlack = 1e-5f;

}  // namespace

void udavkaScript::activate() {
    isStart = true;
    sputnikTr_ = sputnik ? &sputnik->transform() : nullptr;
}

void udavkaScript::stop() {
    isStart = false;
}

void udavkaScript::update() {
    if (!isStart || !sputnikTr_) return;
    timeout += engine().time().deltaTime;
    if (timeout + kTimeSlack < kInterval) return;
    if (engine::GameObject* loop = g[static_cast<std::size_t>(index)]) {
        engine::Transform& tr = loop->transform();
        tr.setPosition(sputnikTr_->position());
        // Lying flat on the flight sphere, as the satellite does, so the ring reads from above.
        tr.setRotation(sputnikTr_->rotation());
        // A loop laid again starts at full size, even if a rocket cut its last fade short.
        if (auto* fade = loop->getComponent<scaleScript>()) fade->restart();
        loop->setActive(true);
    }
    index = index + 1 >= kLoops ? 0 : index + 1;
    timeout = 0;
}

void udavkaScript::dumpState(engine::StateDump& out) const {
    out.add("isStart", isStart);
    out.add("index", index);
    out.add("timeout", timeout);
}

}  // namespace game
