/*
 * Formats each message once and hands it, under one mutex, to stderr, an append-mode file, the
 * registered sinks and a bounded in-memory history.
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
    std::lock_guard lock(mutex_);
    if (echo_ && level >= echoLevel_) std::cerr << line << '\n';
    if (file_.is_open()) {
        file_ << line << '\n';
        // Flushed line by line, so a crash of the process just after a write does not lose it.
        file_.flush();
    }
    for (auto& s : sinks_) s(level, msg);
    recent_.push_back(std::move(line));
    // Trimmed in blocks so that shifting the vector happens once per 100 writes, not on each one:
    // the 501st line brings it down to 401.
    if (recent_.size() > 500) recent_.erase(recent_.begin(), recent_.begin() + 100);
}

void Log::setEcho(bool toStderr, Level minLevel) {
    std::lock_guard lock(mutex_);
    echo_ = toStderr;
    echoLevel_ = minLevel;
}

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    file_.open(path, std::ios::app);
    return file_.is_open();
}

void Log::addSink(Sink s) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(s));
}

std::vector<std::string> Log::recent() const {
    std::lock_guard lock(mutex_);
    return recent_;
}

}  // namespace engine
