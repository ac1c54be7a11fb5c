// Key forms and typed reads of the progress store.
#include "game/core/PrefsKeys.h"

#include "engine/Random.h"
#include "game/core/LocalTime.h"

namespace game {

namespace {

// A value inside lo..hi comes back untouched and unlogged; anything else becomes the nearer bound.
// With 0..2, a stored 7 gives 2 and a stored -4 gives 0. The store itself isn't corrected, so the
// same bad value is reported again on the next read.
int clampLogged(int value, int lo, int hi, const std::string& key, const PrefsKeys::LogFn& log) {
    if (value >= lo && value <= hi) return value;
    const int fixed = value < lo ? lo : hi;
    // The readers default to an empty LogFn, and calling an empty std::function throws
    // std::bad_function_call.
    if (log) {
        log("stored \"" + key + "\" = " + std::to_string(value) + " is out of range " + std::to_string(lo) +
            ".." + std::to_string(hi) + ", using " + std::to_string(fixed));
    }
    return fixed;
}

}  // namespace

std::string PrefsKeys::withModel(const char* prefix, int model) {
    return prefix + std::to_string(model);
}

std::string PrefsKeys::withRouteModel(const char* prefix, int route, int model) {
    return prefix + std::to_string(route) + "_" + std::to_string(model);
}

// The respect is clamped because it indexes the prefix array: upgradeLevel(7, 1) gives
// "timeBattary1". The model goes into the key as given, so callers holding a doubtful one must
// clamp it first, as readLevel does.
std::string PrefsKeys::upgradeLevel(int respect, int model) {
    return withModel(kUpgradePrefixes[SputnikModels::clampRespect(respect)], model);
}

std::int32_t PrefsKeys::readIntOr(const platform::SettingsStore& store, const std::string& key,
                                  std::int32_t def) {
    return store.hasKey(key) ? store.getInt(key) : def;
}

std::string PrefsKeys::readStringOr(const platform::SettingsStore& store, const std::string& key,
                                    const std::string& def) {
    return store.hasKey(key) ? store.getString(key) : def;
}

std::int32_t PrefsKeys::readIntOrCreate(platform::SettingsStore& store, const std::string& key,
                                        std::int32_t def) {
    // Once the default is written the key exists, so a later call with a different default still
    // gets the first one.
    if (store.hasKey(key)) return store.getInt(key);
    store.setInt(key, def);
    return def;
}

bool PrefsKeys::isMuted(const platform::SettingsStore& store) {
    return store.getString(kIsVolum) == kNo;
}

bool PrefsKeys::hasAdsConsent(const platform::SettingsStore& store) {
    return store.getString(kIsAdsConsent) == kYes;
}

int PrefsKeys::readTipeSputnik(const platform::SettingsStore& store, const LogFn& log) {
    return readModel(store, kTipeSputnik, log);
}

int PrefsKeys::readModel(const platform::SettingsStore& store, const std::string& key, const LogFn& log) {
    return clampLogged(store.getInt(key), 0, SputnikModels::kModelCount - 1, key, log);
}

int PrefsKeys::readLevel(const platform::SettingsStore& store, int respect, int model, const LogFn& log) {
    // Clamping the model before building the key makes model 9 read the levels of model 2, and a
    // log line names the key really read.
    const std::string key = upgradeLevel(respect, SputnikModels::clampModel(model));
    return clampLogged(store.getInt(key), 0, SputnikModels::kMaxLevel, key, log);
}

std::vector<std::string> PrefsKeys::allKeys() {
    std::vector<std::string> keys = {
        kBonusDay,    kCoins,       kIsAdsConsent,  kIsObuchen,     kIsVolum,       kLang,
        kLastFree,    kYearFree,    kLastFreeBonus, kYearFreeBonus, kLastFreeDetal, kYearFreeDetal,
        kLikeGame,    kTipeSputnik, kLastAds,       kYearAds,       kAdsBilet,      kCountGonkiForOchki,
        kCountBileti, kLastBilet,   kYearBilet,     kLastPrize,     kNextTrassa,    kNickname,
        kOchkiGonki,  kHintRuns,
    };
    // Each model adds 2 + 4 + 11 * 3 = 39 keys, so three models add 117 to the 26 fixed ones, 143
    // in all. A new fixed key must be added to the list above by hand.
    for (int m = 0; m < SputnikModels::kModelCount; ++m) {
        keys.push_back(buySputnik(m));
        keys.push_back(openSputnik(m));
        for (int k = 0; k < SputnikModels::kRespectCount; ++k) keys.push_back(upgradeLevel(k, m));
        for (int r = 0; r < kRouteCount; ++r) {
            keys.push_back(deadTrassa(r, m));
            keys.push_back(pointTrassa(r, m));
            keys.push_back(timeTrassa(r, m));
        }
    }
    return keys;
}

std::string PrefsKeys::freshNickname(engine::Random& random) {
    return "Sputnik" + std::to_string(random.rangeInt(1, 99999));
}

// Without a store the name is returned but not kept, so the next call draws another.
std::string PrefsKeys::readNickname(platform::SettingsStore* store, engine::Random& random) {
    if (store && store->hasKey(kNickname)) return store->getString(kNickname);
    std::string name = freshNickname(random);
    if (store) store->setString(kNickname, name);
    return name;
}

std::string PrefsKeys::readNickname(platform::SettingsStore* store, const engine::Engine& e) {
    // This generator is local, so the draw doesn't advance any shared sequence.
    engine::Random fresh(static_cast<std::uint32_t>(LocalTime::clockSeed(e)));
    return readNickname(store, fresh);
}

}  // namespace game
