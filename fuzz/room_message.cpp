// A room message off the wire: any bytes decode or are refused, never read out of bounds; what decodes
// encodes back to the same bytes, so the server relays exactly what it checked.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "protocol/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto m = protocol::decode(std::span(data, size), &error);
    if (!m) {
        fuzzCheck(!error.empty(), "a refusal says why");
        return 0;
    }
    auto again = protocol::encode(*m);
    fuzzCheck(again.size() == size && std::equal(again.begin(), again.end(), data),
              "decode then encode is exact");
    return 0;
}
