// Token buckets per client address: `rate` calls a second on average, bursts of up to `burst`. An
// address that has waited long enough is full again, so idle addresses are forgotten when the table
// grows.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 lets everything through.
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst < 1 ? 1 : burst) {}

    // True when `address` may make a call now; otherwise false with the seconds until it may.
    bool allow(const std::string& address, int& retryAfter, Clock::time_point now = Clock::now());

    static constexpr std::size_t kMaxAddresses = 100000;

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at{};
    };
    double rate_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
