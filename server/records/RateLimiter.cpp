/*
 * Charges one token per allowed call and refills a bucket from the elapsed time when its address
 * calls again, with one mutex guarding the whole table.
 */
#include "server/records/RateLimiter.h"

#include <cmath>

namespace server {

bool RateLimiter::allow(const std::string& address, int& retryAfter, Clock::time_point now) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kMaxAddresses) {
        // Drop the buckets that have filled up again: they hold nothing worth keeping.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            const double secs = std::chrono::duration<double>(now - it->second.at).count();
            it = it->second.tokens + secs * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    // A new address starts with burst_ tokens, so dropping a full bucket changes no answer.
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double secs = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + secs * rate_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // With 0.25 tokens and a rate of 0.1, 0.75 / 0.1 = 7.5 rounds up to 8 seconds.
    retryAfter = static_cast<int>(std::ceil((1 - b.tokens) / rate_));
    if (retryAfter < 1) retryAfter = 1;
    return false;
}

}  // namespace server
