// Past positions of moving things over game time: the points of each trail ribbon, and the emitter
// history that keeps smoke and fire where they were emitted. Tracks not seen for a frame are dropped.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

namespace render {

class TrailTracker {
public:
    struct Point {
        glm::vec3 pos;
        double time;
    };
    struct Track {
        std::vector<Point> points;  // oldest first
        std::uint64_t clearSerial = 0;
        std::uint64_t lastFrame = 0;
    };

    // Minimum spacing of recorded points, and the jump that counts as a teleport (restarts the track).
    static constexpr float kMinStep = 0.04f;
    static constexpr float kTeleport = 6.0f;

    // Records `pos` at game time `now` for the track `key`, dropping points older than `lifetime`.
    Track& update(std::uint64_t key, glm::vec3 pos, double now, float lifetime, bool emitting,
                  std::uint64_t clearSerial, std::uint64_t frame);
    const Track* find(std::uint64_t key) const;
    // Forgets tracks that were not updated in `frame`.
    void sweep(std::uint64_t frame);
    std::size_t size() const { return tracks_.size(); }

    // The position at an earlier time, interpolated; the ends are held beyond the recorded span.
    static glm::vec3 positionAt(const Track& t, double time, glm::vec3 current);

private:
    std::unordered_map<std::uint64_t, Track> tracks_;
};

}  // namespace render
