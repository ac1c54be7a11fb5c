/*
 * Formats each message once as "level: text" for stderr, an optional file and a bounded list of
 * recent lines; sinks get the level and the bare text.
 */
#include "engine/Log.h"

#include <iostream>

namespace engine {

const char* Log::levelName(Level l) {
    switch (l) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Log::write(Level level, const std::string& msg) {
    std::string line = std::string(levelName(level)) + ": " + msg;
    if (echo_ && level >= echoLevel_) std::cerr << line << '\n';
    if (file_.is_open()) {
        file_ << line << '\n';
        file_.flush();
    }
    for (auto& s : sinks_) s(level, msg);
    recent_.push_back(std::move(line));
    // The 501st line drops the oldest 100 together, leaving 401, so the costly shift happens once
    // per 100 lines.
    if (recent_.size() > 500) recent_.erase(recent_.begin(), recent_.begin() + 100);
}

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::app);
    return file_.is_open();
}

}  // namespace engine
