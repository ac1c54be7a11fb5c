/*
 * Turns strings and numbers into JSON text.
 */
#include "engine/StateDump.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string StateDump::quote(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative and taken for control
    // characters; they are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string StateDump::number(double v) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Nine significant digits tell any two floats apart; a double is shortened, so 1/3 gives
    // 0.333333333.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace engine
