// Stored key names and forms, default reads, flag strings and clamping of tampered numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/PrefsKeys.h"
#include "game/core/SputnikModels.h"
#include "platform/MemorySettingsStore.h"

namespace game {
namespace {

using K = PrefsKeys;

// The left side goes through the constants and builders, the right side is spelled out, so a
// change to either a constant or a builder shows here. The trassa builders put an underscore
// between their two numbers; without it (1, 12) and (11, 2) would both end in 112.
TEST(PrefsKeys, KeyNamesAreTheStoredOnes) {
    // These strings are what existing installations hold: a renamed key loses progress.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {K::kBonusDay, "bonusDay"},
        {K::kCoins, "coins"},
        {K::kIsAdsConsent, "isAdsConsent"},
        {K::kIsObuchen, "isObuchen"},
        {K::kIsVolum, "isVolum"},
        {K::kLang, "lang"},
        {K::kLastFree, "lastFree"},
        {K::kYearFree, "yearFree"},
        {K::kLastFreeBonus, "lastFreeBonus"},
        {K::kYearFreeBonus, "yearFreeBonus"},
        {K::kLastFreeDetal, "lastFreeDetal"},
        {K::kYearFreeDetal, "yearFreeDetal"},
        {K::kLikeGame, "likeGame"},
        {K::kTipeSputnik, "tipeSputnik"},
        {K::kLastAds, "lastAds"},
        {K::kYearAds, "yearAds"},
        {K::kAdsBilet, "adsBilet"},
        {K::kCountGonkiForOchki, "count_gonki_for_ochki"},
        {K::kCountBileti, "countBileti"},
        {K::kLastBilet, "lastBilet"},
        {K::kYearBilet, "yearBilet"},
        {K::kLastPrize, "lastPrize"},
        {K::kNextTrassa, "next_trassa"},
        {K::kNickname, "nickname"},
        {K::kOchkiGonki, "ochki_gonki"},
        {K::buySputnik(0), "buySputnik0"},
        {K::openSputnik(2), "openSputnik2"},
        {K::rotateSpeed(0), "rotateSpeed0"},
        {K::speed(1), "speed1"},
        {K::sheet(2), "sheet2"},
        {K::timeBattary(1), "timeBattary1"},
        {K::deadTrassa(3, 1), "dead_trassa_3_1"},
        {K::pointTrassa(0, 0), "point_trassa_0_0"},
        {K::timeTrassa(10, 2), "time_trassa_10_2"},
    };
    for (const auto& [actual, expected] : keys) EXPECT_EQ(actual, expected);
}

TEST(PrefsKeys, LevelKeysByRespectAndModel) {
    // The position in this array is the respect number, so the order must match the SputnikModels
    // constants and there must be at least kRespectCount entries.
    const char* prefixes[] = {"rotateSpeed", "speed", "sheet", "timeBattary"};
    for (int r = 0; r < SputnikModels::kRespectCount; ++r) {
        for (int m = 0; m < SputnikModels::kModelCount; ++m) {
            EXPECT_EQ(K::upgradeLevel(r, m), prefixes[r] + std::to_string(m));
        }
    }
    // The loop uses bare numbers; this line ties the named constant to its key, so swapping two
    // constants would be noticed for speed.
    EXPECT_EQ(K::upgradeLevel(SputnikModels::kSpeed, 2), "speed2");
}

// Covers three readers. readIntOr and readStringOr fall back only when the key is absent and leave
// the store alone, while readIntOrCreate also writes the fallback. A stored 0 or an empty string
// counts as a value and wins over the default.
TEST(PrefsKeys, ReadsWithDefaults) {
    platform::MemorySettingsStore store;
    EXPECT_EQ(K::readIntOr(store, K::kCountBileti, 4), 4);
    EXPECT_FALSE(store.hasKey(K::kCountBileti)) << "a plain read must not create the key";
    store.setInt(K::kCountBileti, 0);
    EXPECT_EQ(K::readIntOr(store, K::kCountBileti, 4), 0) << "a stored 0 is not the default";

    EXPECT_EQ(K::readIntOrCreate(store, K::kAdsBilet, 1), 1);
    // The fallback is now in the store, so later readers see 1 without knowing the default.
    EXPECT_EQ(store.getInt(K::kAdsBilet), 1);
    store.setInt(K::kAdsBilet, 0);
    // Creation happens only for an absent key: the stored 0 must survive, or a used-up value would
    // come back as 1.
    EXPECT_EQ(K::readIntOrCreate(store, K::kAdsBilet, 1), 0);

    EXPECT_EQ(K::readStringOr(store, K::kNickname, "Sputnik7"), "Sputnik7");
    store.setString(K::kNickname, "");
    EXPECT_EQ(K::readStringOr(store, K::kNickname, "Sputnik7"), "");
}

// Only "no" mutes and only "yes" gives consent. An absent key, another letter case or a stray
// space leaves both flags false, which means sound on and no consent.
TEST(PrefsKeys, FlagsNeedTheExactString) {
    struct Case {
        const char* stored;  // null: key absent
        bool muted;
        bool consent;
    };
    const Case cases[] = {
        {nullptr, false, false}, {"", false, false},    {"no", true, false},   {"yes", false, true},
        {"No", false, false},    {"YES", false, false}, {"no ", false, false}, {" yes", false, false},
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        if (c.stored) {
            // Both keys get the same string, so each flag is also tried with the other's word:
            // "no" must mute without touching consent, and "yes" the reverse.
            store.setString(K::kIsVolum, c.stored);
            store.setString(K::kIsAdsConsent, c.stored);
        }
        // The quotes make a leading or trailing space visible in a failure message and tell an
        // empty string from an absent key.
        const std::string label = c.stored ? std::string("\"") + c.stored + "\"" : "absent";
        EXPECT_EQ(K::isMuted(store), c.muted) << label;
        EXPECT_EQ(K::hasAdsConsent(store), c.consent) << label;
    }
}

TEST(PrefsKeys, FreshInstallFliesModelZeroAtLevelZero) {
    platform::MemorySettingsStore store;
    std::vector<std::string> log;
    const auto sink = [&](const std::string& line) { log.push_back(line); };
    const int model = K::readTipeSputnik(store, sink);
    EXPECT_EQ(model, 0);
    for (int r = 0; r < SputnikModels::kRespectCount; ++r) EXPECT_EQ(K::readLevel(store, r, model, sink), 0);
    // Falling back to zero for an absent key is normal and must stay silent; the log is for stored
    // numbers out of range.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(store.entries().empty()) << "reading creates nothing";
}

// Only speed of model 1 is stored. Its neighbours in both directions, the other models and another
// respect of the same model, must still read 0.
TEST(PrefsKeys, LevelsArePerModel) {
    platform::MemorySettingsStore store;
    store.setInt(K::speed(1), 7);
    EXPECT_EQ(K::readLevel(store, SputnikModels::kSpeed, 0), 0);
    EXPECT_EQ(K::readLevel(store, SputnikModels::kSpeed, 1), 7);
    EXPECT_EQ(K::readLevel(store, SputnikModels::kSpeed, 2), 0);
    EXPECT_EQ(K::readLevel(store, SputnikModels::kSheet, 1), 0);
}

// One stored number goes under both keys, so each row tries two ranges: models 0 to 2 and levels 0
// to 19. With 19 stored, the model is clamped to 2 while the level stays 19.
TEST(PrefsKeys, TamperedNumbersAreClampedAndLogged) {
    struct Case {
        std::int32_t stored;
        int model;  // expected from "tipeSputnik"
        int level;  // expected from "timeBattary2"
        // True when at least one of the two reads had to clamp, since both write to the same log.
        // For 3 the line comes from the model read alone, as level 3 is valid.
        bool logged;
    };
    const Case cases[] = {
        {0, 0, 0, false}, {2, 2, 2, false},  {19, 2, 19, true},       {3, 2, 3, true},
        {-1, 0, 0, true}, {20, 2, 19, true}, {INT32_MIN, 0, 0, true}, {INT32_MAX, 2, 19, true},
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        store.setInt(K::kTipeSputnik, c.stored);
        store.setInt(K::timeBattary(2), c.stored);
        std::vector<std::string> log;
        const auto sink = [&](const std::string& line) { log.push_back(line); };
        EXPECT_EQ(K::readTipeSputnik(store, sink), c.model) << c.stored;
        EXPECT_EQ(K::readLevel(store, SputnikModels::kTimeBattary, 2, sink), c.level) << c.stored;
        EXPECT_EQ(!log.empty(), c.logged) << c.stored;
        EXPECT_EQ(store.getInt(K::kTipeSputnik), c.stored) << "a read never rewrites the store";
    }
    // Without a log callback the clamp still holds.
    platform::MemorySettingsStore store;
    store.setInt(K::kTipeSputnik, 9);
    EXPECT_EQ(K::readTipeSputnik(store), 2);
}

TEST(PrefsKeys, LogLineNamesTheKeyAndValue) {
    platform::MemorySettingsStore store;
    store.setInt(K::sheet(1), 42);
    std::string line;
    // 42 is above the last level, 19, so the read clamps and reports. Only the key and the stored
    // number are looked for, which leaves the wording of the line free.
    K::readLevel(store, SputnikModels::kSheet, 1, [&](const std::string& l) { line = l; });
    EXPECT_NE(line.find("sheet1"), std::string::npos) << line;
    EXPECT_NE(line.find("42"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
