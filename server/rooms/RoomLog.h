// The room service's log: one line per refusal, fields escaped so that nothing a peer sends (a nickname,
// a reason) can start a line of its own, and a cap on lines a second so a flood cannot fill the disk;
// what the cap held back is counted in the next line that passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace server::rooms {

// Printable ASCII stays; backslash, quotes, control bytes and everything above 0x7E become \xNN.
std::string escapeForLog(std::string_view text);

class RoomLog {
public:
    using Sink = std::function<void(const std::string&)>;
    RoomLog(Sink sink = {}, int linesPerSecond = 20) : sink_(std::move(sink)), perSecond_(linesPerSecond) {}
    // A line at `now` (seconds); dropped when the second's cap is reached.
    void line(double now, const std::string& text);
    bool enabled() const { return static_cast<bool>(sink_); }
    std::uint64_t held() const { return heldTotal_; }

private:
    Sink sink_;
    int perSecond_;
    double window_ = -1e9;
    int inWindow_ = 0;
    std::uint64_t held_ = 0;
    std::uint64_t heldTotal_ = 0;
};

}  // namespace server::rooms
