// A peer's budget of messages and bytes a second with a burst, as the room service's fronts keep it:
// what goes over is dropped, and a peer with too many dropped within a second is to be cut off.
#pragma once

#include <algorithm>
#include <cstddef>

namespace server::rooms {

struct PeerBudgetConfig {
    double messagesPerSecond = 200;
    double burst = 400;
    double bytesPerSecond = 32 * 1024;
    double byteBurst = 64 * 1024;
    int floodDrops = 400;
};

class PeerBudget {
public:
    enum class Verdict { Take, Drop, Cut };

    PeerBudget() = default;
    PeerBudget(const PeerBudgetConfig& c, double now)
        : config_(c), tokens_(c.burst), bytes_(c.byteBurst), lastRefill_(now) {}

    // A message of `size` bytes at `now`. The first drop of a second is where a log line belongs.
    Verdict charge(std::size_t size, double now, bool& firstDropThisSecond) {
        tokens_ = std::min(config_.burst, tokens_ + (now - lastRefill_) * config_.messagesPerSecond);
        bytes_ = std::min(config_.byteBurst, bytes_ + (now - lastRefill_) * config_.bytesPerSecond);
        lastRefill_ = now;
        firstDropThisSecond = false;
        const double cost = static_cast<double>(size);
        if (tokens_ >= 1.0 && bytes_ >= cost) {
            tokens_ -= 1.0;
            bytes_ -= cost;
            return Verdict::Take;
        }
        if (now - dropWindow_ >= 1.0) {
            dropWindow_ = now;
            dropsThisSecond_ = 0;
        }
        firstDropThisSecond = dropsThisSecond_ == 0;
        return ++dropsThisSecond_ >= config_.floodDrops ? Verdict::Cut : Verdict::Drop;
    }
    int dropsThisSecond() const { return dropsThisSecond_; }

private:
    PeerBudgetConfig config_;
    double tokens_ = 0;
    double bytes_ = 0;
    double lastRefill_ = 0;
    double dropWindow_ = -1e9;
    int dropsThisSecond_ = 0;
};

}  // namespace server::rooms
