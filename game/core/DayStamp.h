// The day-second stamp (second + 60 minute + 3600 hour + 86400 day) in its day-of-year and
// day-of-month variants, and the "has enough time passed" test of each stored stamp pair.
#pragma once

#include <cstdint>

#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace game {

class DayStamp {
public:
    enum class Variant { DayOfYear, DayOfMonth };

    // The stamp pairs with a fixed interval. "lastFreeBonus" is also a day-of-year stamp, but the daily
    // bonus has window rules of its own and only uses stamp().
    enum class Pair {
        Free,       // "lastFree"/"yearFree": shop's free gift
        FreeDetal,  // "lastFreeDetal"/"yearFreeDetal": upgrade for a video
        Ads,        // "lastAds"/"yearAds": interstitial pacing
        Bilet,      // "lastBilet"/"yearBilet": ticket refill
    };

    static constexpr std::int32_t kFreeInterval = 21600;   // six hours
    static constexpr std::int32_t kAdsInterval = 240;      // four minutes
    static constexpr std::int32_t kBiletInterval = 14400;  // four hours

    // How far back the very first check of a pair looks, so that it always counts as elapsed.
    static constexpr std::int32_t kFirstCheckAgeFree = 21601;
    static constexpr std::int32_t kFirstCheckAgeAds = 241;
    static constexpr std::int32_t kFirstCheckAgeBilet = 14401;

    struct Rule {
        const char* stampKey;
        const char* yearKey;
        Variant variant;
        std::int32_t interval;
        bool unsignedDiff;  // difference taken as an unsigned 32-bit number
        std::int32_t firstCheckAge;
        bool firstStoresNow;  // first check stores now (and compares with now - age) instead of now - age
    };

    static const Rule& rule(Pair pair);

    // The stamp of a UTC time.
    static std::int32_t stamp(const platform::DateTime& utc, Variant variant);
    static std::int32_t dayOfYearStamp(const platform::DateTime& utc) {
        return stamp(utc, Variant::DayOfYear);
    }
    static std::int32_t dayOfMonthStamp(const platform::DateTime& utc) {
        return stamp(utc, Variant::DayOfMonth);
    }

    // A different year always counts as elapsed; otherwise now - stored against the pair's interval.
    static bool elapsed(Pair pair, std::int32_t storedStamp, std::int32_t storedYear, std::int32_t nowStamp,
                        std::int32_t nowYear);

    struct Check {
        bool elapsed;
        std::int32_t now;   // this moment's stamp
        std::int32_t last;  // the stamp it was compared with
        std::int32_t year;  // the year it was compared with
    };
    // The elapsed test against the store. On the first check (no stamp stored) the pair is created the
    // way its owners need it, so the first check always counts as elapsed.
    static Check check(platform::SettingsStore& store, Pair pair, const platform::DateTime& utcNow);
    // Stores this moment's stamp and year in the pair.
    static void save(platform::SettingsStore& store, Pair pair, const platform::DateTime& utcNow);
};

}  // namespace game
