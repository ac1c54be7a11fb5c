/*
 * Computes percentiles by sorting a copy of the samples on every call, leaving the recorded order
 * alone.
 */
#include "render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace render {

double FrameStats::percentile(double p) const {
    if (samples_.empty()) return 0;
    std::vector<double> s = samples_;
    std::sort(s.begin(), s.end());
    p = std::clamp(p, 0.0, 100.0);
    // The median of 5 samples is rank ceil(2.5) = 3.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(s.size())));
    // p = 0 gives rank 0, whose index would wrap round.
    if (rank < 1) rank = 1;
    return s[std::min(rank, s.size()) - 1];
}

std::string FrameStats::summary(const std::string& label) const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: frames %zu, median %.2f ms, p99 %.2f ms", label.c_str(),
                  samples_.size(), median(), percentile(99));
    return buf;
}

}  // namespace render
