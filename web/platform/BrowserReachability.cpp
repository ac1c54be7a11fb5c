// The page's reachability: what the browser says of its network.
#include <emscripten.h>

#include "platform/Reachability.h"

namespace {

// clang-format off
EM_JS(int, browserOnline, (), { return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; });
// clang-format on

}  // namespace

namespace platform {

bool SystemReachability::isReachable() const {
    return browserOnline() != 0;
}

}  // namespace platform
