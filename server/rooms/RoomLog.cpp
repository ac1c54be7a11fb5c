/*
 * Escapes text into printable ASCII and passes log lines to a sink under a per-second cap,
 * counting the lines it holds back.
 */
#include "server/rooms/RoomLog.h"

#include <cstdio>

namespace server::rooms {

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c >= 0x20 && c <= 0x7E && c != '\\' && c != '"') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

void RoomLog::line(double now, const std::string& text) {
    if (!sink_) return;
    // A window opens with the first line that comes a second or more after the last one opened,
    // not on whole clock seconds.
    if (now - window_ >= 1.0) {
        window_ = now;
        inWindow_ = 0;
    }
    if (inWindow_ >= perSecond_) {
        ++held_;
        ++heldTotal_;
        return;
    }
    ++inWindow_;
    if (held_ > 0) {
        sink_(text + " (" + std::to_string(held_) + " earlier lines held back)");
        held_ = 0;
    } else {
        sink_(text);
    }
}

}  // namespace server::rooms
