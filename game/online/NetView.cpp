// The networked object's pose on the wire and back.
#include "game/online/NetView.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Transform.h"

namespace game {

// Carries poses between a transform and the room service, with isMine choosing the direction: the
// physics step sends and the frame update receives, under opposite guards, so a copy never does
// both. The service is looked up on each call rather than kept.
platform::RoomService* NetView::service() const {
    return engine().service<platform::RoomService>();
}

void NetView::fixedUpdate() {
    if (!isMine || id == 0 || removed) return;
    if (platform::RoomService* s = service()) s->setPose(id, poseOf(transform()));
}

void NetView::update() {
    if (isMine || id == 0 || removed) return;
    const platform::RoomService* s = service();
    if (!s) return;
    // Without a pose from the service the transform stays as it is.
    if (const std::optional<platform::NetPose> p = s->pose(id)) applyPose(transform(), *p);
}

std::int32_t NetView::dataInt(std::size_t index, std::int32_t fallback) const {
    if (index >= data.size()) return fallback;
    // get_if gives null when the element holds another type, which leads to the fallback.
    if (const auto* v = std::get_if<std::int32_t>(&data[index])) return *v;
    return fallback;
}

platform::NetPose NetView::poseOf(const engine::Transform& t) {
    const engine::Vec3 p = t.position();
    const engine::Quat q = t.rotation();
    platform::NetPose out;
    out.position = {p.x, p.y, p.z};
    out.rotation = {q.x, q.y, q.z, q.w};
    return out;
}

void NetView::applyPose(engine::Transform& t, const platform::NetPose& pose) {
    const auto& p = pose.position;
    const auto& r = pose.rotation;
    // A broken pose from the wire would poison the transform and everything near it: keep the last good
    // one instead.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
    // The wire order is x, y, z, w, but the constructor takes w first: {0, 0, 0, 1} becomes (1, 0,
    // 0, 0).
    const engine::Quat q(r[3], r[0], r[1], r[2]);
    const float len = glm::length(q);
    // Checked before either setter, so position and rotation change together or not at all.
    if (!std::isfinite(len) || len < 1e-6f) return;
    t.setPosition(engine::Vec3(p[0], p[1], p[2]));
    t.setRotation(q / len);
}

void NetView::dumpState(engine::StateDump& out) const {
    out.add("id", static_cast<int>(id));
    out.add("templateKey", templateKey);
    out.add("owner", owner);
    out.add("isMine", isMine);
}

}  // namespace game
