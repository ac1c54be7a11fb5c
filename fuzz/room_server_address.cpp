// The room server's address from the command line or the settings: HOST:PORT or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/EnetRoomService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto c = platform::parseRoomServer(text)) {
        fuzzCheck(c->port >= 1, "a port from 1");
        fuzzCheck(!c->host.empty(), "a host");
    }
    return 0;
}
