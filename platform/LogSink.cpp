/*
 * Gives callers a sink they can call without testing it for empty first.
 */
#include "platform/LogSink.h"

#include <cstdio>

namespace platform {

LogSink logSinkOrStderr(LogSink sink) {
    if (sink) return sink;
    return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

}  // namespace platform
