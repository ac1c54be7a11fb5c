// The analytics client: named events (the game logs one when a run's results open) with named
// parameters whose order is kept.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Clock.h"

namespace platform {

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    Clock::TimePoint time;  // UTC, when it was logged
    std::string name;
    AnalyticsParams params;

    bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    // Never throws: an event that cannot be recorded is logged and dropped, the run goes on.
    virtual void logEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

}  // namespace platform
