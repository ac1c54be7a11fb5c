// Every key of the progress store in one place, the two numbered key forms, and the typed reads
// (defaults, flag strings, clamping of tampered model numbers and levels) over platform::SettingsStore.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/SputnikModels.h"
#include "platform/SettingsStore.h"

namespace engine {
class Engine;
class Random;
}  // namespace engine

namespace game {

class PrefsKeys {
public:
    // Receives one line when a stored value had to be corrected.
    using LogFn = std::function<void(const std::string&)>;

    // Menu, garage and settings.
    static constexpr const char* kBonusDay = "bonusDay";
    static constexpr const char* kBuySputnik = "buySputnik";  // + model
    static constexpr const char* kCoins = "coins";
    static constexpr const char* kIsAdsConsent = "isAdsConsent";
    static constexpr const char* kIsObuchen = "isObuchen";
    static constexpr const char* kIsVolum = "isVolum";
    static constexpr const char* kLang = "lang";
    static constexpr const char* kLastFree = "lastFree";
    static constexpr const char* kYearFree = "yearFree";
    static constexpr const char* kLastFreeBonus = "lastFreeBonus";
    static constexpr const char* kYearFreeBonus = "yearFreeBonus";
    static constexpr const char* kLastFreeDetal = "lastFreeDetal";
    static constexpr const char* kYearFreeDetal = "yearFreeDetal";
    static constexpr const char* kLikeGame = "likeGame";
    static constexpr const char* kOpenSputnik = "openSputnik";  // + model
    static constexpr const char* kRotateSpeed = "rotateSpeed";  // + model
    static constexpr const char* kSpeed = "speed";              // + model
    static constexpr const char* kSheet = "sheet";              // + model
    static constexpr const char* kTimeBattary = "timeBattary";  // + model
    static constexpr const char* kTipeSputnik = "tipeSputnik";
    // Runs begun with the two hints on the tap-to-start screen (the first few only).
    static constexpr const char* kHintRuns = "hintRuns";

    // Adverts between runs.
    static constexpr const char* kLastAds = "lastAds";
    static constexpr const char* kYearAds = "yearAds";

    // Space race.
    static constexpr const char* kAdsBilet = "adsBilet";
    static constexpr const char* kCountGonkiForOchki = "count_gonki_for_ochki";
    static constexpr const char* kCountBileti = "countBileti";
    static constexpr const char* kDeadTrassa = "dead_trassa_";  // + route + "_" + model
    static constexpr const char* kLastBilet = "lastBilet";
    static constexpr const char* kYearBilet = "yearBilet";
    static constexpr const char* kLastPrize = "lastPrize";
    static constexpr const char* kNextTrassa = "next_trassa";
    static constexpr const char* kNickname = "nickname";
    static constexpr const char* kOchkiGonki = "ochki_gonki";
    static constexpr const char* kPointTrassa = "point_trassa_";  // + route + "_" + model
    static constexpr const char* kTimeTrassa = "time_trassa_";    // + route + "_" + model

    // Level key prefixes by upgrade respect (SputnikModels::kRotateSpeed .. kTimeBattary).
    static constexpr const char* kUpgradePrefixes[SputnikModels::kRespectCount] = {kRotateSpeed, kSpeed,
                                                                                   kSheet, kTimeBattary};

    static constexpr int kRouteCount = 11;

    // The flag strings.
    static constexpr const char* kYes = "yes";
    static constexpr const char* kNo = "no";

    // prefix + model, decimal without leading zeros: withModel("speed", 1) == "speed1".
    static std::string withModel(const char* prefix, int model);
    // prefix + route + "_" + model: withRouteModel("time_trassa_", 10, 2) == "time_trassa_10_2".
    static std::string withRouteModel(const char* prefix, int route, int model);

    static std::string buySputnik(int model) { return withModel(kBuySputnik, model); }
    static std::string openSputnik(int model) { return withModel(kOpenSputnik, model); }
    // The level key of one respect (clamped into 0..3) of one model.
    static std::string upgradeLevel(int respect, int model);
    static std::string rotateSpeed(int model) { return withModel(kRotateSpeed, model); }
    static std::string speed(int model) { return withModel(kSpeed, model); }
    static std::string sheet(int model) { return withModel(kSheet, model); }
    static std::string timeBattary(int model) { return withModel(kTimeBattary, model); }
    static std::string deadTrassa(int route, int model) { return withRouteModel(kDeadTrassa, route, model); }
    static std::string pointTrassa(int route, int model) {
        return withRouteModel(kPointTrassa, route, model);
    }
    static std::string timeTrassa(int route, int model) { return withRouteModel(kTimeTrassa, route, model); }

    // Every key of the progress table, the numbered families expanded for every model and route.
    static std::vector<std::string> allKeys();

    // Reads without writing: the stored value when the key exists, else the default.
    static std::int32_t readIntOr(const platform::SettingsStore& store, const std::string& key,
                                  std::int32_t def);
    static std::string readStringOr(const platform::SettingsStore& store, const std::string& key,
                                    const std::string& def);
    // The usual counter read: the stored value, or the default written to the store and returned.
    static std::int32_t readIntOrCreate(platform::SettingsStore& store, const std::string& key,
                                        std::int32_t def);

    // "isVolum": muted only when it holds exactly "no"; anything else, absent included, is sound on.
    static bool isMuted(const platform::SettingsStore& store);
    // "isAdsConsent": consent only when it holds exactly "yes".
    static bool hasAdsConsent(const platform::SettingsStore& store);

    // "tipeSputnik" (0 when absent), clamped into 0..2 with a log line when tampered with.
    static int readTipeSputnik(const platform::SettingsStore& store, const LogFn& log = {});
    // Any stored model number (key as given), 0 when absent, clamped into 0..2 with a log line.
    static int readModel(const platform::SettingsStore& store, const std::string& key, const LogFn& log = {});
    // The upgrade level of a respect of a model (0 when absent), clamped into 0..19 with a log line.
    static int readLevel(const platform::SettingsStore& store, int respect, int model, const LogFn& log = {});
    // A made-up pilot name: "Sputnik" and a number from 1 to 99999 drawn from `random`.
    static std::string freshNickname(engine::Random& random);
    // The stored "nickname"; on the first visit a fresh one, stored at once (the lobby and the race
    // both make it up when it is missing).
    static std::string readNickname(platform::SettingsStore* store, engine::Random& random);
    // The same for a lobby's first visit, drawn from a generator seeded by the local clock: the shared
    // one starts from the same seed on every fresh install, so every new player would fly under the
    // same name. A run on a set clock still repeats.
    static std::string readNickname(platform::SettingsStore* store, const engine::Engine& e);
};

}  // namespace game
