// 64 bits from the kernel's secure random source (getrandom), for session tokens and seat tickets.
#pragma once

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace server::rooms {

inline std::uint64_t secureRandom64() {
    std::uint64_t v = 0;
    auto* p = reinterpret_cast<unsigned char*>(&v);
    std::size_t got = 0;
    while (got < sizeof v) {
        ssize_t n = getrandom(p + got, sizeof v - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no secure random source");
        }
        got += static_cast<std::size_t>(n);
    }
    return v;
}

}  // namespace server::rooms
