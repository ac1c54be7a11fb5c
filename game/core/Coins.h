// Coin arithmetic: a balance stays within 0..INT32_MAX however much is added (a tampered store may
// already hold the maximum), so it never wraps round to a negative balance.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

inline int addCoins(std::int64_t balance, std::int64_t amount) {
    return static_cast<int>(
        std::clamp<std::int64_t>(balance + amount, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace game
