// Frame-time statistics for --stats and the benchmark: median and percentiles of per-frame times.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace render {

class FrameStats {
public:
    void add(double ms) { samples_.push_back(ms); }
    std::size_t count() const { return samples_.size(); }
    void clear() { samples_.clear(); }
    // Nearest-rank percentile, p in [0, 100]; 0 when there are no samples.
    double percentile(double p) const;
    double median() const { return percentile(50); }
    // "frames 600, cpu median 3.10 ms, p99 5.20 ms" style line under `label`.
    std::string summary(const std::string& label) const;

private:
    std::vector<double> samples_;
};

}  // namespace render
