// Reading the simulated network's settings from "key=value" items.
#include "platform/AdSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace platform {
namespace {

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<float> parseFloat(const std::string& s) {
    float v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // The whole text must be one number: "1.5x" stops before the end and is refused. from_chars
    // also reads "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(const std::string& s) {
    const std::string v = lower(s);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return std::nullopt;
}

}  // namespace

AdSettings AdSettings::parse(const std::vector<std::string>& items, LogSink log) {
    AdSettings s;
    // Items apply in order, so a later one overrides an earlier one with the same key; a refused
    // item leaves the settings as they were.
    for (const auto& item : items) s.apply(item, log);
    return s;
}

// Normalises the key, then matches it. "--ads-FAIL_LOAD" becomes "fail-load" with the value "1",
// since without an equals sign the flag counts as on.
bool AdSettings::apply(const std::string& item, const LogSink& log) {
    auto complain = [&](const std::string& why) {
        if (log) log("ads settings: " + why + ": \"" + item + "\"");
        return false;
    };
    const auto eq = item.find('=');
    std::string key = lower(item.substr(0, eq));
    // A bare flag ("fail-load") switches it on.
    std::string value = eq == std::string::npos ? "1" : item.substr(eq + 1);
    for (const char* prefix : {"--ads-", "ads-", "ads."})
        if (key.rfind(prefix, 0) == 0) {
            // One prefix at most is removed, because the loop ends at the first match.
            key = key.substr(std::char_traits<char>::length(prefix));
            break;
        }
    std::replace(key.begin(), key.end(), '_', '-');

    if (key == "fail-load" || key == "fail-show") {
        auto b = parseBool(value);
        if (!b) return complain("not a flag value");
        (key == "fail-load" ? failLoad : failShow) = *b;
        return true;
    }
    if (key == "seed") {
        std::uint32_t v = 0;
        const char* end = value.data() + value.size();
        auto [p, ec] = std::from_chars(value.data(), end, v);
        // A minus sign, trailing text or a number above 4294967295 is refused, and the old seed
        // stays.
        if (ec != std::errc() || p != end) return complain("not a seed");
        seed = v;
        return true;
    }
    if (key == "fill" || key == "delay" || key == "length") {
        auto f = parseFloat(value);
        if (!f) return complain("not a number");
        float v = *f;
        if (key == "fill") {
            // The false that complain() returns is dropped on purpose in the clamping cases:
            // "fill=1.4" is logged, stored as 1.0 and still counts as understood.
            if (v < 0 || v > 1) complain("fill rate clamped into 0..1");
            fillRate = std::clamp(v, 0.0f, 1.0f);
        } else if (key == "delay") {
            if (v < 0) complain("delay clamped to 0");
            loadDelay = std::max(v, 0.0f);
        } else {
            if (v < 0) complain("length clamped to 0");
            advertLength = std::max(v, 0.0f);
        }
        return true;
    }
    return complain("unknown key");
}

}  // namespace platform
