/*
 * Stamps each logged event with the clock's time and appends it in memory.
 */
#include "platform/MemoryAnalytics.h"

namespace platform {

void MemoryAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
    events_.push_back(AnalyticsEvent{clock_ != nullptr ? clock_->now() : Clock::TimePoint{}, name, params});
}

}  // namespace platform
