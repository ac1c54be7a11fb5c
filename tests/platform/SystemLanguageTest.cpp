// Mapping locale names to the game's two languages, and where the language comes from.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "platform/SystemLanguage.h"

namespace {

using platform::SystemLanguage;
constexpr int kEn = SystemLanguage::kEnglish;
constexpr int kRu = SystemLanguage::kRussian;

TEST(SystemLanguageTest, LocaleNamesMapToEnglishOrRussian) {
    struct Case {
        const char* locale;
        int expected;
    };
    // Only a language part of exactly "ru", in either case, gives Russian; `_`, `-`, `.`, `@` or
    // the end of the name closes it. So "rus" and "r" are English, and "_RU" is too, since a
    // country alone does not count. Empty and other names fall to English.
    const std::vector<Case> cases = {
        {"ru_RU.UTF-8", kRu}, {"ru", kRu},        {"RU", kRu},    {"ru-RU", kRu},       {"ru_UA", kRu},
        {"ru@latin", kRu},    {"ru.KOI8-R", kRu}, {"en-US", kEn}, {"en_GB.UTF-8", kEn}, {"", kEn},
        {"C", kEn},           {"C.UTF-8", kEn},   {"POSIX", kEn}, {"uk_UA", kEn},       {"be_BY.UTF-8", kEn},
        {"rus", kEn},         {"r", kEn},         {"_RU", kEn},   {"de_DE", kEn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguage::fromLocale(c.locale), c.expected);
    }
}

// Clears the three locale variables around each test, so the machine's own locale cannot decide a
// result; nullptr means unset. The tests put their own ScopedEnv objects on top, and those are
// destroyed first.
class SystemLanguageEnvTest : public ::testing::Test {
protected:
    ScopedEnv lcAll_{"LC_ALL", nullptr};
    ScopedEnv lcMessages_{"LC_MESSAGES", nullptr};
    ScopedEnv lang_{"LANG", nullptr};
};

TEST_F(SystemLanguageEnvTest, EnvironmentFollowsTheCLibraryOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first non-empty value wins, in the order LC_ALL, LC_MESSAGES, LANG. The last row shows
    // that "C" counts as set: the Russian LANG behind it is not reached.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "ru_RU.UTF-8", "ru_RU.UTF-8"},
        {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", "en_US.UTF-8"},
        {"ru_RU", "en_US.UTF-8", "en_US.UTF-8", "ru_RU"},
        {"", "", "ru_RU.UTF-8", "ru_RU.UTF-8"},  // empty counts as unset
        {"C", nullptr, "ru_RU.UTF-8", "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "(unset)") + " LC_MESSAGES=" +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " LANG=" + (c.lang ? c.lang : "(unset)"));
        ScopedEnv a("LC_ALL", c.lcAll);
        ScopedEnv m("LC_MESSAGES", c.lcMessages);
        ScopedEnv l("LANG", c.lang);
        EXPECT_EQ(SystemLanguage::environmentLocale(), c.expected);
    }
}

TEST_F(SystemLanguageEnvTest, OverrideThenPreferredThenEnvironment) {
    // With a Russian environment, an English answer below proves that an earlier source decided.
    ScopedEnv lang("LANG", "ru_RU.UTF-8");
    EXPECT_EQ(SystemLanguage::detect(), kRu);
    EXPECT_EQ(SystemLanguage::detect("", {"en-US", "ru-RU"}), kEn);  // the first preference decides
    EXPECT_EQ(SystemLanguage::detect("", {"", "de"}), kEn);          // empty entries are skipped
    EXPECT_EQ(SystemLanguage::detect("", {""}), kRu);                // nothing usable: environment
    EXPECT_EQ(SystemLanguage::detect("en", {"ru"}), kEn);
    EXPECT_EQ(SystemLanguage::detect("RU", {"en"}), kRu);

    // Covers the Russian LANG, so the "ru" on the next line can only come from the override.
    ScopedEnv english("LANG", "en_US.UTF-8");
    EXPECT_EQ(SystemLanguage::detect("ru"), kRu);
    EXPECT_EQ(SystemLanguage::detect(), kEn);
}

// Overrides are read more strictly than locale names: "ru_RU" is fine as a locale but refused
// here, and the space in " en" is not trimmed.
TEST(SystemLanguageTest, UnknownOverrideIsRejected) {
    for (const char* code : {"de", "russian", "ru_RU", " en"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(SystemLanguage::parseOverride(code).has_value());
        EXPECT_THROW(SystemLanguage::detect(code), std::invalid_argument);
    }
}

}  // namespace
