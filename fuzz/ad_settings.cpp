// The simulated advert network's settings, as the store holds them (items separated by white space):
// anything is read into settings within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/AdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> items;
    for (std::string item; in >> item;) items.push_back(item);
    const platform::AdSettings s = platform::AdSettings::parse(items, [](const std::string&) {});
    fuzzCheck(s.fillRate >= 0.0f && s.fillRate <= 1.0f, "fill rate in 0..1");
    fuzzCheck(std::isfinite(s.loadDelay) && s.loadDelay >= 0.0f, "delay finite and >= 0");
    fuzzCheck(std::isfinite(s.advertLength) && s.advertLength >= 0.0f, "length finite and >= 0");
    return 0;
}
