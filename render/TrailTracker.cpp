/*
 * Keeps a list of timed positions per key. update() prunes, extends and stamps a track with the
 * frame number, sweep() drops tracks lacking the current stamp, so it belongs after the frame's
 * updates, and positionAt() reads a track back between its points.
 */
#include "render/TrailTracker.h"

#include <algorithm>

namespace render {

TrailTracker::Track& TrailTracker::update(std::uint64_t key, glm::vec3 pos, double now, float lifetime,
                                          bool emitting, std::uint64_t clearSerial, std::uint64_t frame) {
    Track& t = tracks_[key];
    t.lastFrame = frame;
    // A serial different from the stored one empties the track once, which is how a caller clears
    // a trail.
    if (t.clearSerial != clearSerial) {
        t.points.clear();
        t.clearSerial = clearSerial;
    }
    // A scene reload or a jump across the globe starts afresh instead of drawing a streak.
    if (!t.points.empty() &&
        (now < t.points.back().time || glm::length(pos - t.points.back().pos) > kTeleport))
        t.points.clear();
    const double keep = std::max(0.0f, lifetime);
    auto old =
        std::find_if(t.points.begin(), t.points.end(), [&](const Point& p) { return now - p.time <= keep; });
    // Points are oldest first, so the expired ones form a prefix: at time 10 with lifetime 2,
    // those before 8 go. This happens even when not emitting, so a stopped trail still fades out.
    t.points.erase(t.points.begin(), old);
    if (emitting) {
        if (t.points.empty() || glm::length(pos - t.points.back().pos) >= kMinStep ||
            now - t.points.back().time > 0.1)
            t.points.push_back({pos, now});
        // Bound the memory of a trail that lives long and moves fast.
        if (t.points.size() > 1024) t.points.erase(t.points.begin(), t.points.begin() + 256);
    }
    return t;
}

const TrailTracker::Track* TrailTracker::find(std::uint64_t key) const {
    auto it = tracks_.find(key);
    return it == tracks_.end() ? nullptr : &it->second;
}

void TrailTracker::sweep(std::uint64_t frame) {
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->second.lastFrame != frame)
            it = tracks_.erase(it);
        else
            ++it;
    }
}

glm::vec3 TrailTracker::positionAt(const Track& t, double time, glm::vec3 current) {
    const auto& p = t.points;
    // From the newest point on, the caller's live position counts, as the recorded one may lag
    // behind it.
    if (p.empty() || time >= p.back().time) return current;
    if (time <= p.front().time) return p.front().pos;
    // The time now lies strictly between the first and last points, so the result has a
    // predecessor. Points at 1 and 3 asked for 2.5 give a mix of 0.75.
    auto it =
        std::lower_bound(p.begin(), p.end(), time, [](const Point& a, double tm) { return a.time < tm; });
    const Point& b = *it;
    const Point& a = *(it - 1);
    double span = b.time - a.time;
    float f = span > 0 ? static_cast<float>((time - a.time) / span) : 1.0f;
    return glm::mix(a.pos, b.pos, f);
}

}  // namespace render
