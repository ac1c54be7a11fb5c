// How the simulated advertising network behaves: load delay, fill rate, forced failures and the
// length of an advert, read from "key=value" items (the command line and the settings store).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LogSink.h"

namespace platform {

struct AdSettings {
    float loadDelay = 1.5f;     // real seconds from a load request to its answer
    float fillRate = 1.0f;      // chance in 0..1 that a load is filled
    bool failLoad = false;      // every load fails
    bool failShow = false;      // every show fails
    float advertLength = 5.0f;  // real seconds an advert runs; a rewarded video pays only after it
    std::uint32_t seed = 1;     // the fill draws, so a run replays the same way

    // Items "delay=0.5", "fill=0.8", "fail-load=1", "fail-show=true", "length=5", "seed=7"; a leading
    // "ads-" or "--ads-" on the key is accepted, so command-line flags can be passed through as they
    // are. A bad item is skipped (out-of-range numbers are clamped) and reported through `log`.
    static AdSettings parse(const std::vector<std::string>& items, LogSink log = {});

    // Applies one item onto these settings; false (and a log line) when it was not understood.
    bool apply(const std::string& item, const LogSink& log = {});
};

}  // namespace platform
