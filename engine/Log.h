// The engine's plain-text log: one line per message, to stderr and/or a file.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    void info(const std::string& msg) { write(Level::Info, msg); }
    void warning(const std::string& msg) { write(Level::Warning, msg); }
    void error(const std::string& msg) { write(Level::Error, msg); }
    void write(Level level, const std::string& msg);

    // Where lines go. By default nothing is printed below Warning.
    void setEcho(bool toStderr, Level minLevel = Level::Warning) {
        echo_ = toStderr;
        echoLevel_ = minLevel;
    }
    bool openFile(const std::string& path);
    void addSink(Sink s) { sinks_.push_back(std::move(s)); }

    // The last lines, for tests and the in-game console.
    const std::vector<std::string>& recent() const { return recent_; }

    static const char* levelName(Level l);

private:
    bool echo_ = true;
    Level echoLevel_ = Level::Warning;
    std::ofstream file_;
    std::vector<Sink> sinks_;
    std::vector<std::string> recent_;
};

// Builds a string from anything that streams: cat("speed ", 3.5f).
template <class... Args>
std::string cat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}

}  // namespace engine
