// Where platform services send their diagnostic lines. The platform layer sits below the engine, so the
// engine's log is handed in as a plain function; without one, lines go to stderr.
#pragma once

#include <functional>
#include <string>

namespace platform {

using LogSink = std::function<void(const std::string& line)>;

// The sink itself when set, otherwise one that writes each line to stderr.
LogSink logSinkOrStderr(LogSink sink);

}  // namespace platform
