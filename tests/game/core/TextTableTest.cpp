// The text table: the file format and its errors, the shipped file holding every component's tables,
// and the language chosen at a scene's start.
#include <gtest/gtest.h>

#include <string>

#include "game/core/TextTable.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SystemServices.h"

namespace game {
namespace {

TEST(TextTable, ParsesEscapesAndKeepsSpacesExactly) {
    // The doubled backslashes are C++ escapes: the table sees `\n`, `\\` and `\t` as two
    // characters each and turns them into a newline, a backslash and a tab. The real tabs separate
    // the fields. One row ends in CR LF and the last in nothing, and neither may leave a trace in
    // the texts.
    const TextTable t = TextTable::parse(
        "# comment\n"
        "\n"
        "A\tone\t  two  spaces \\n next\tdva\\\\ \\t tab\r\n"
        "A\tlist.0\tfirst\tпервый\n"
        "A\tlist.1\tsecond\tвторой",
        "inline");
    // A list has no row of its own; each of its entries counts, so this is "one", "list.0" and
    // "list.1".
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.pair("A", "one")[0], "  two  spaces \n next");
    EXPECT_EQ(t.pair("A", "one")[1], "dva\\ \t tab");
    const auto list = t.list("A", "list", 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1][1], "второй");
    EXPECT_TRUE(t.has("A", "one"));
    EXPECT_FALSE(t.has("B", "one"));
    EXPECT_THROW(t.pair("A", "missing"), TextTableError);
    // Asking for three entries needs a "list.2", and a short list is an error instead of a shorter
    // result.
    EXPECT_THROW(t.list("A", "list", 3), TextTableError);
}

TEST(TextTable, RejectsMalformedRowsNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"A\tb\tonly three", "inline:1: expected 4 tab-separated fields"},
        {"# ok\nA\tb\tc\td\te", "inline:2: expected 4"},
        {"A\tb\tc\\x\td", "inline:1: unknown escape \\x"},
        {"A\tb\tc\td\\", "inline:1: a text ends in a lone backslash"},
        {"A\tb\tc\td\nA\tb\te\tf", "inline:2: duplicate entry A.b"},
        {"\tb\tc\td", "inline:1: empty component or table name"},
    };
    for (const Case& c : cases) {
        // EXPECT_THROW would check only the type of the exception; the message has to be looked at
        // as well.
        try {
            TextTable::parse(c.text, "inline");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TextTableError& err) {
            EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
        }
    }
    EXPECT_THROW(TextTable::load("/nonexistent/texts.tsv"), TextTableError);
}

TEST(TextTable, TheShippedFileHoldsEveryComponentsTables) {
    const TextTable& t = TextTable::instance();
    struct Component {
        const char* name;
        int tables;
    };
    // Entries per component, lists counted entry by entry (bonus days, route names).
    int total = 0;
    // The counts add up to 146. Whoever adds or removes a row in the shipped file must change its
    // component's count here.
    for (const Component& c :
         {Component{"LanguageScript", 51}, Component{"LanguageScript2", 25}, Component{"LanguageScript3", 11},
          Component{"LanguageScript4", 26}, Component{"LanguageScript5", 25}, Component{"SaveNotice", 1},
          Component{"RoomLook", 7}})
        total += c.tables;
    EXPECT_EQ(t.size(), static_cast<std::size_t>(total));
    // The total alone would miss one row lost and another gained, so some tables are also looked
    // up by name.
    for (const char* table : {"tap_start", "results", "sbil_sputnik", "sec_poleta", "restatr", "doubl"})
        EXPECT_TRUE(t.has("LanguageScript2", table)) << table;

    // Texts whose breaks, spaces and quotes must stand exactly.
    EXPECT_EQ(t.pair("LanguageScript", "text12")[0],
              "Welcome to the game \n\"Zorvex\"! \n\n Click on the screen to continue");
    EXPECT_EQ(t.pair("LanguageScript", "text12")[1],
              "Добро пожаловать в игру \"Zorvex\" ! \n\nЧтобы продолжить, нажми на экран");
    EXPECT_EQ(t.pair("LanguageScript4", "bespl_popitka")[1], "бесплатная попытка \nза рекламу");
    EXPECT_EQ(t.pair("LanguageScript", "yes_continue")[0], "Yes, continue to see relevan ads");
    EXPECT_EQ(
        t.pair("LanguageScript", "text3")[0],
        "You can change your choice anytime for \"Zorvex\" in the app settings. Our partners will collect "
        "data and use a unique identifier on your device to show you ads.");
    EXPECT_EQ(t.pair("LanguageScript3", "erore")[0], "ERORE");
    // Indexes start at 0, so [3] is the fourth of five days; the second index picks the language,
    // 0 for English and 1 for Russian.
    EXPECT_EQ(t.list("LanguageScript", "bonusDay", 5)[3][1], "Четвертый день");
    EXPECT_EQ(t.list("LanguageScript4", "nameTrassa", 11)[10][0], "World ports");
}

TEST(TextTable, TheLanguageAtASceneStart) {
    struct Case {
        const char* name;
        bool stored;
        int storedValue;
        int system;
        int preset;
        int lang;
    };
    // A stored value wins over everything. Without one, Russian is chosen if either the device or
    // the preset says so, which is why an English preset does not change a Russian device. Stored
    // values are clamped to 0 and 1: 2 gives 1, and -1 gives 0.
    const Case cases[] = {
        {"fresh, English device", false, 0, 0, 0, 0},
        {"fresh, Russian device", false, 0, 1, 0, 1},
        {"fresh, English device, Russian preset", false, 0, 0, 1, 1},
        {"fresh, Russian device, English preset", false, 0, 1, 0, 1},
        {"stored English on a Russian device", true, 0, 1, 1, 0},
        {"stored Russian on an English device", true, 1, 0, 0, 1},
        {"stored 2", true, 2, 0, 0, 1},
        {"stored -1", true, -1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        platform::FixedSystemServices sys;
        sys.language = c.system;
        // Storing 0 differs from storing nothing: on a Russian device the first gives English, the
        // second Russian.
        if (c.stored) store.setInt("lang", c.storedValue);
        int logged = 0;
        const int lang =
            TextTable::chooseLang(&store, &sys, c.preset, [&logged](const std::string&) { ++logged; });
        EXPECT_EQ(lang, c.lang) << c.name;
        // On a fresh store the choice is written back, so later starts find it as a stored value.
        EXPECT_TRUE(store.hasKey("lang")) << c.name;
        // A tampered value is used clamped but left as it was, with a log line.
        EXPECT_EQ(store.getInt("lang"), c.stored ? c.storedValue : c.lang) << c.name;
        EXPECT_EQ(logged, c.stored && (c.storedValue < 0 || c.storedValue > 1) ? 1 : 0) << c.name;
    }
    // Without a store and system services the preset alone decides.
    EXPECT_EQ(TextTable::chooseLang(nullptr, nullptr, 1), 1);
    platform::MemorySettingsStore store;
    // Here the clamped value is what gets saved, while chooseLang leaves an out-of-range value in
    // the store as it was.
    EXPECT_EQ(TextTable::storeLang(&store, 9), 1);
    EXPECT_EQ(store.getInt("lang"), 1);
}

}  // namespace
}  // namespace game
