// The engine's plain-text log: one line per message, to stderr and/or a file. Worker threads (the
// records client, the network, start-up loading) write it too, so every member takes one lock.
#pragma once

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Info, Warning, Error };
    // Called on the writing thread, under the log's lock: a sink must not write the log itself.
    using Sink = std::function<void(Level, const std::string&)>;

    void info(const std::string& msg) { write(Level::Info, msg); }
    void warning(const std::string& msg) { write(Level::Warning, msg); }
    void error(const std::string& msg) { write(Level::Error, msg); }
    void write(Level level, const std::string& msg);

    // Where lines go. By default nothing is printed below Warning.
    void setEcho(bool toStderr, Level minLevel = Level::Warning);
    bool openFile(const std::string& path);
    void addSink(Sink s);

    // A copy of the last lines, for tests and the in-game console.
    std::vector<std::string> recent() const;

    static const char* levelName(Level l);

private:
    mutable std::mutex mutex_;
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
