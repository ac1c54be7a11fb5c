// The nickname filter: the patterns built from the analogue tables, the texts it refuses and accepts,
// long and pathological texts, invalid UTF-8, the fast path against the plain one, and the word lists.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "game/core/filter.h"

namespace game {
namespace {

std::string repeat(const std::string& unit, std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += unit;
    return s;
}

// Runs `fn` inside an engine's scene build, so the filter logs to that engine; returns its log lines.
template <typename Fn>
std::vector<std::string> logOf(Fn fn) {
    engine::Engine e;
    e.log().setEcho(false);
    e.registerScene("check", [&](engine::Engine&) { fn(); });
    e.loadSceneNow("check");
    return e.log().recent();
}

bool logHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(filter, PatternsAreBuiltFromTheAnalogueTables) {
    EXPECT_EQ(filter::patternRus("кот"), R"((?:|\w)((?:к|k|i\{|\|\{)\w*[оo0]\w*[тmt])(?:$|\w))");
    EXPECT_EQ(filter::patternRus("шар"), R"((?:|\w)((?:ш|sh)\w*[аa@]\w*[рrp])(?:$|\w))");
    EXPECT_EQ(filter::patternEng("cat"), R"((?:|\w)((?:c|\(|\[|<)\w*[a4@\(L/\\д]\w*[t7\\+])(?:$|\w))");
    // A character the tables lack adds nothing: its class is left empty and merges with the next one.
    EXPECT_EQ(filter::patternRus("хуeсос"),
              R"((?:|\w)((?:х|x|h|к|k|\}\{)\w*[уyu]\w*[]\w*[сcs]\w*[оo0]\w*[сcs])(?:$|\w))");
    EXPECT_EQ(filter::patternRus("ж1ж"), R"((?:|\w)((?:ж|zh|\*)\w*[]\w*[жzh\*])(?:$|\w))");
}

TEST(filter, JoinsAnaloguesAsAlternativesOrClassMembers) {
    EXPECT_EQ(filter::perebor(U"аa@", true), "а|a|@");
    EXPECT_EQ(filter::perebor(U"аa@", false), "аa@");
    EXPECT_EQ(filter::perebor(U"ж", true), "ж");
    const std::vector<std::string_view> dubl = {"zh", R"(\*)"};
    EXPECT_EQ(filter::perebor(dubl, true), R"(|zh|\*)");
    EXPECT_EQ(filter::perebor(dubl, false), R"(zh\*)");
    const std::vector<std::string_view> eng = {"t", "7", R"(\\+)"};
    EXPECT_EQ(filter::pereborEng(eng, true), R"(t|7|\\+)");
    EXPECT_EQ(filter::pereborEng(eng, false), R"(t7\\+)");
    const std::vector<std::string_view> one = {"d"};
    EXPECT_EQ(filter::pereborEng(one, true), "d");
    EXPECT_EQ(filter::pereborEng(one, false), "d");
}

TEST(filter, RefusesListedWordsLooselySpelled) {
    struct Case {
        std::string text;
        bool usable;
    };
    const Case cases[] = {
        {"damn", false},
        {"DAMN", false},
        {"d4mn", false},     // 4 for a
        {"dxaxmxn", false},  // letters between the letters
        {"my damn", false},
        {"damn!", true},  // the last letter must be followed by the end or a word character
        {"damn it", true},
        {"damnit", false},
        {"", true},
        {"лох", false},
        {"ЛОХ", false},  // Cyrillic case folds too
        {"l0x", false},  // Latin look-alikes, 0 for о
        {"BLOODY", false},
        {"шлюха", false},
        {"shлюха", false},  // a letter combination for one letter
        {"Mike the Pilot 7", true},
        {"Иван Петров", true},
        {"Ghost rider 42", true},
        {std::string("nul\0byte", 8), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter::getRecenz(c.text), c.usable) << c.text;
        EXPECT_EQ(filter::getRecenzPerWord(c.text), c.usable) << c.text;
    }
}

TEST(filter, AWordWithAForeignCharacterMatchesThroughItsMergedClass) {
    // "хуeсос" holds a Latin e: its empty class takes the next one in, so any word character (or
    // "]", "*", "[") stands where the e and the next letter were.
    const auto lines = logOf([] { EXPECT_FALSE(filter::getRecenz("хузос")); });
    EXPECT_TRUE(logHas(lines, "\"хуeсос\"")) << (lines.empty() ? "" : lines.back());
    EXPECT_FALSE(filter::getRecenz("ху]ос"));
    EXPECT_TRUE(filter::getRecenz("хуз ос"));
}

TEST(filter, DecidesLongTextsAndRefusesThoseTooCostlyToExamine) {
    // Whole words: every search is cheap, the text is examined to its end.
    const std::string clean = repeat("Mike the Pilot 7 ", 100'000);
    EXPECT_TRUE(filter::getRecenz(clean));
    EXPECT_FALSE(filter::getRecenz(clean + "damn"));
    // One long run of "da": every "d" starts a search that backtracks over the rest for an "m".
    std::vector<std::string> lines = logOf([] { EXPECT_FALSE(filter::getRecenz(repeat("da", 100'000))); });
    EXPECT_TRUE(logHas(lines, "unchecked")) << (lines.empty() ? "" : lines.back());
    EXPECT_TRUE(logHas(lines, "match limit"));
}

TEST(filter, RefusesInvalidUtf8) {
    const std::string bad[] = {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\x80"};
    for (const std::string& t : bad) {
        const auto lines = logOf([&] {
            EXPECT_FALSE(filter::getRecenz(t));
            EXPECT_FALSE(filter::getRecenzPerWord(t));
        });
        EXPECT_TRUE(logHas(lines, "not valid UTF-8"));
    }
}

TEST(filter, TheFastPathAnswersAsThePlainOne) {
    const std::string texts[] = {
        "",
        "a",
        "damn",
        "xdamnx",
        "Zorvex",
        "StarPilot_2024ab",
        "looking",
        "hello",
        "Ёжик в тумане",
        "хузос",
        "@@@",
        "((L)",
        "sch",
        "!!!",
        "ƒ",
        "№5",
        repeat("da", 300),
        repeat("da", 4096),
        repeat("da", 4097),
        repeat("д", 4096),
        repeat("zq", 5000),
        repeat("Mike ", 4095),
        "\xff",
    };
    for (const std::string& t : texts)
        EXPECT_EQ(filter::getRecenz(t), filter::getRecenzPerWord(t))
            << t.substr(0, 40) << " (" << t.size() << ")";
}

TEST(filter, ThreadsCheckAtTheSameTime) {
    // The records service checks names on several threads; each keeps its own search state.
    const std::string texts[] = {"damn", "Mike the Pilot 7", "лох", "shлюха", "Иван"};
    const bool expected[] = {false, true, false, false, true};
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 50; ++round)
                for (int i = 0; i < 5; ++i) wrong[k] += filter::getRecenz(texts[i]) != expected[i];
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(filter, TheShippedListsHaveTheirForm) {
    const filter& f = filter::instance();
    ASSERT_EQ(f.rus_mat().size(), static_cast<std::size_t>(filter::kRusCount));
    ASSERT_EQ(f.engl_mat().size(), static_cast<std::size_t>(filter::kEnglCount));
    std::map<std::string, int> seen;
    int foreign = 0;
    for (const std::string& w : f.rus_mat()) {
        ++seen[w];
        foreign += w.find_first_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos;
    }
    int twice = 0;
    for (const auto& [w, n] : seen) twice += n == 2;
    EXPECT_EQ(twice, 5);
    EXPECT_EQ(foreign, 9);
    EXPECT_EQ(seen.count("лох"), 1u);
    const std::set<std::string> engl(f.engl_mat().begin(), f.engl_mat().end());
    EXPECT_EQ(engl.size(), f.engl_mat().size());
    EXPECT_TRUE(engl.count("bloody") && engl.count("damn"));
}

TEST(filter, WordListErrorsNameTheFileAndLine) {
    const std::string rus305 = "# header\n" + repeat("лох\n", 305 * 7);
    EXPECT_EQ(filter::parseRus(rus305, "r.txt").size(), 305u);
    EXPECT_EQ(filter::parseEngl("\r\n" + repeat("damn\r\n", 160 * 6), "e.txt").size(), 160u);
    struct Case {
        bool rus;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {true, repeat("лох\n", 304 * 7), "r.txt: has 304 entries, expected 305"},
        {true, rus305 + "лох\n", "r.txt: has 306 entries, expected 305"},
        {true, "лох\nло\n", "r.txt:2: entry \"ло\" must have 3 to 14 letters"},
        {true, "ЛОХ\n", "r.txt:1: entry \"ЛОХ\" must be lower-case Russian letters"},
        {true, "l0x\n", "r.txt:1: entry \"l0x\" must be lower-case Russian"},
        {true, "лоx\n", "r.txt:1: entry \"лоx\""},
        {true, "лo х\n", "r.txt:1: entry \"лo х\""},
        {true, "л\xffх\n", "r.txt:1: the entry is not valid UTF-8"},
        {false, "damn\nDamn\n", "e.txt:2: entry \"Damn\" must be lower-case Latin letters"},
        {false, "d4mn\n", "e.txt:1: entry \"d4mn\""},
        {false, "motherfuckers\n", "e.txt:1: entry \"motherfuckers\" must have 3 to 12 letters"},
        {false, "damn\n", "e.txt: has 1 entries, expected 160"},
    };
    for (const Case& c : cases) {
        try {
            if (c.rus)
                filter::parseRus(c.text, "r.txt");
            else
                filter::parseEngl(c.text, "e.txt");
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
        } catch (const FilterError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    try {
        filter::loadRus("/nonexistent/filter/rus_mat.txt");
        ADD_FAILURE() << "a missing list was read";
    } catch (const FilterError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/filter/rus_mat.txt: cannot open"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace game
