// Stamp arithmetic and the per-pair elapsed rules.
#include "game/core/DayStamp.h"

#include "game/core/PrefsKeys.h"

namespace game {

namespace {

// Indexed by the numeric value of Pair, so the rows must stay in the enum's order.
constexpr DayStamp::Rule kRules[] = {
    {PrefsKeys::kLastFree, PrefsKeys::kYearFree, DayStamp::Variant::DayOfYear, DayStamp::kFreeInterval, true,
     DayStamp::kFirstCheckAgeFree, false},
    {PrefsKeys::kLastFreeDetal, PrefsKeys::kYearFreeDetal, DayStamp::Variant::DayOfYear,
     DayStamp::kFreeInterval, true, DayStamp::kFirstCheckAgeFree, false},
    {PrefsKeys::kLastAds, PrefsKeys::kYearAds, DayStamp::Variant::DayOfMonth, DayStamp::kAdsInterval, false,
     DayStamp::kFirstCheckAgeAds, true},
    {PrefsKeys::kLastBilet, PrefsKeys::kYearBilet, DayStamp::Variant::DayOfMonth, DayStamp::kBiletInterval,
     true, DayStamp::kFirstCheckAgeBilet, true},
};

}  // namespace

const DayStamp::Rule& DayStamp::rule(Pair pair) {
    return kRules[static_cast<int>(pair)];
}

std::int32_t DayStamp::stamp(const platform::DateTime& utc, Variant variant) {
    const int day = variant == Variant::DayOfYear ? utc.dayOfYear : utc.day;
    // Day 1 at 00:01:05 gives 5 + 60 + 86400 = 86465. The largest value, the last second of day
    // 366, is 31708799 and fits 32 bits.
    return utc.second + 60 * utc.minute + 3600 * utc.hour + 86400 * day;
}

bool DayStamp::elapsed(Pair pair, std::int32_t storedStamp, std::int32_t storedYear, std::int32_t nowStamp,
                       std::int32_t nowYear) {
    if (storedYear != nowYear) return true;
    const Rule& r = rule(pair);
    if (r.unsignedDiff) {
        // A stamp from the future (clock set back, or a new month) wraps to a huge difference: elapsed.
        const std::uint32_t diff =
            static_cast<std::uint32_t>(nowStamp) - static_cast<std::uint32_t>(storedStamp);
        // Example for Bilet across a month's end: stored 2678400 (day 31, midnight), now 86400
        // (day 1, midnight). The difference of -2592000 wraps to 4292375296, far above 14400.
        return diff >= static_cast<std::uint32_t>(r.interval);
    }
    // Signed: a stamp from the future waits until now has caught up. Wide so a tampered stamp cannot
    // overflow.
    const std::int64_t diff = std::int64_t{nowStamp} - std::int64_t{storedStamp};
    return diff >= r.interval;
}

DayStamp::Check DayStamp::check(platform::SettingsStore& store, Pair pair, const platform::DateTime& utcNow) {
    const Rule& r = rule(pair);
    const std::int32_t now = stamp(utcNow, r.variant);
    // Days count from 1, so now is at least 86400 and going back by the largest age, 21601, stays
    // positive.
    std::int32_t last = now - r.firstCheckAge;
    if (store.hasKey(r.stampKey)) {
        last = store.getInt(r.stampKey);
    } else {
        // Storing now makes the next check measure from this one, as for Ads and Bilet. The two
        // free pairs store the back-dated stamp instead, so they keep counting as elapsed until
        // save() is called.
        store.setInt(r.stampKey, r.firstStoresNow ? now : last);
        store.setInt(r.yearKey, utcNow.year);
    }
    const std::int32_t year = PrefsKeys::readIntOr(store, r.yearKey, utcNow.year);
    // An elapsed result does not renew a stamp that was already stored; the caller restarts the
    // interval with save().
    return Check{elapsed(pair, last, year, now, utcNow.year), now, last, year};
}

void DayStamp::save(platform::SettingsStore& store, Pair pair, const platform::DateTime& utcNow) {
    const Rule& r = rule(pair);
    store.setInt(r.stampKey, stamp(utcNow, r.variant));
    store.setInt(r.yearKey, utcNow.year);
}

}  // namespace game
