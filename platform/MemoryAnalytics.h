// Analytics kept in memory, for tests: every event in the order it was logged.
#pragma once

#include <vector>

#include "platform/Analytics.h"
#include "platform/Clock.h"

namespace platform {

class MemoryAnalytics final : public Analytics {
public:
    // Without a clock, events carry the epoch as their time.
    MemoryAnalytics() = default;
    explicit MemoryAnalytics(const Clock& clock) : clock_(&clock) {}

    void logEvent(const std::string& name, const AnalyticsParams& params) override;

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    const Clock* clock_ = nullptr;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
