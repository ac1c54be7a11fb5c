// Collects the lines a platform service logs, so tests can tell whether it complained.
#pragma once

#include <string>
#include <vector>

#include "platform/LogSink.h"

class LogCapture {
public:
    platform::LogSink sink() {
        return [this](const std::string& line) { lines_.push_back(line); };
    }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& part) const {
        for (const auto& line : lines_) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};
