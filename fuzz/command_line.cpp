// The game's command line: arguments separated by NUL bytes, as the kernel hands them over. Every
// argument list is taken or refused with a message, and what is taken lies within the options' ranges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);

    app::Options o;
    std::string error;
    if (!app::parseOptions(args, o, error)) {
        fuzzCheck(!error.empty(), "a refusal says why");
        return 0;
    }
    fuzzCheck(o.msaa == app::Options::kMsaaAuto || (o.msaa >= 0 && o.msaa <= 16), "msaa automatic or 0..16");
    fuzzCheck(o.width >= 160 && o.height >= 120, "window size at least 160x120");
    fuzzCheck(o.frames >= 0, "frames >= 0");
    fuzzCheck(!o.adsFill || (*o.adsFill >= 0 && *o.adsFill <= 1), "fill rate in 0..1");
    fuzzCheck(!o.adsDelay || (*o.adsDelay >= 0 && *o.adsDelay <= 600), "delay in 0..600");
    fuzzCheck(o.lang.empty() || o.lang == "en" || o.lang == "ru", "language en or ru");
    return 0;
}
