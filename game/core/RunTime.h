// The run clock as the results panels show it: "01:15", or "1:02:05" from an hour on.
#pragma once

#include <string>

namespace game {

inline std::string runTimeText(float s) {
    const int n = s > 0 ? static_cast<int>(s) : 0;
    const int h = n / 3600, m = (n % 3600) / 60, sec = n % 60;
    std::string out;
    if (n >= 3600) out = std::to_string(h) + ":";
    out += (m < 10 ? "0" : "") + std::to_string(m) + ":";
    out += (sec < 10 ? "0" : "") + std::to_string(sec);
    return out;
}

}  // namespace game
