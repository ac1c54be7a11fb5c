// The nickname check: whether a text may be shown to other players as a race nickname.
#pragma once

#include <string>

namespace game {

class filter {
public:
    // True when `t` may be used as a nickname.
    static bool getRecenz(const std::string& t);
};

}  // namespace game
