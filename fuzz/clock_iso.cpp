// ISO times: whatever parses formats back to text that parses to the same time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::Clock;
    const auto t = Clock::parseIso(std::string(reinterpret_cast<const char*>(data), size));
    if (!t) return 0;
    const std::string text = Clock::formatIso(*t);
    const auto again = Clock::parseIso(text);
    fuzzCheck(again.has_value(), "a formatted time parses");
    fuzzCheck(*again == *t, "parse, format, parse gives the same time");
    fuzzCheck(Clock::formatIso(*again) == text, "formatting is stable");
    return 0;
}
