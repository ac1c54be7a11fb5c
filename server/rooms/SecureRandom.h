// 64 bits from the kernel's secure random source (getrandom), for session tokens and seat tickets.
#pragma once

#include <sys/random.h>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace server::rooms {

inline std::uint64_t secureRandom64() {
    std::uint64_t v = 0;
#ifdef __EMSCRIPTEN__
    // The page's rooms: the browser's crypto.getRandomValues, which emscripten offers as getentropy.
    if (getentropy(&v, sizeof v) != 0) throw std::runtime_error("no secure random source");
#else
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
#endif
    return v;
}

}  // namespace server::rooms
