// The game's moments that the front end dresses up (a station taken, a hit, the satellite destroyed, a
// part upgraded in the garage, a race city passed, a race's finish): a short list of recent events, each with
// a serial so a reader picks up only the ones it has not seen. Presentation only: nothing in the game reads
// it back, so runs and their fingerprints are the same with or without a front end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MathUtil.h"

namespace engine {

struct FeedbackEvent {
    enum class Kind { Collected, Hit, Destroyed, Upgraded, CityPassed, Finished };
    Kind kind = Kind::Collected;
    Vec3 position{0};  // where it happened, in the world
    Vec3 source{0};    // a hit: where the blow came from
    int amount = 0;    // coins taken, or damage in percent, or an upgrade's new level
    int multiplier = 1;
    std::string label;         // an upgrade: what it shows, in the player's language
    std::uint64_t serial = 0;  // 1 for the first event of the world
    double time = 0;           // game time
};

class Feedback {
public:
    // The newest events kept: far more than a frame ever sees, so a front end never misses one, and a
    // headless run that nobody reads holds no more than this.
    static constexpr std::size_t kKept = 64;

    void post(FeedbackEvent e, double time) {
        e.serial = ++serial_;
        e.time = time;
        if (events_.size() == kKept) events_.erase(events_.begin());
        events_.push_back(e);
    }
    // Events with a serial above `seen`, oldest first.
    std::vector<FeedbackEvent> since(std::uint64_t seen) const {
        std::vector<FeedbackEvent> out;
        for (const auto& e : events_)
            if (e.serial > seen) out.push_back(e);
        return out;
    }
    std::uint64_t lastSerial() const { return serial_; }

private:
    std::vector<FeedbackEvent> events_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
