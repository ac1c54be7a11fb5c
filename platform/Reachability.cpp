/*
 * Walks the system's interface list until one entry that is up, running and not loopback has an
 * address that counts; a failed listing reads as unreachable.
 */
#include "platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace platform {

namespace {

bool hasRoutableAddress(const sockaddr* address) {
    // getifaddrs leaves the address null for an entry that has none.
    if (address == nullptr) return false;
    if (address->sa_family == AF_INET) return true;
    if (address->sa_family == AF_INET6) {
        // Copied out rather than cast: sockaddr is not aligned for sockaddr_in6.
        sockaddr_in6 v6{};
        std::memcpy(&v6, address, sizeof v6);
        const auto* bytes = v6.sin6_addr.s6_addr;
        // The prefix is ten bits, so the mask keeps the top two of the second byte: fe9a is
        // link-local, fec0 is not.
        const bool linkLocal = bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;  // fe80::/10
        return !linkLocal;
    }
    return false;
}

}  // namespace

bool SystemReachability::isReachable() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* it = list; it != nullptr && !reachable; it = it->ifa_next) {
        const unsigned flags = it->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) continue;
        reachable = hasRoutableAddress(it->ifa_addr);
    }
    // The loop stops by its condition instead of returning, so the list is freed on a hit too.
    freeifaddrs(list);
    return reachable;
}

}  // namespace platform
