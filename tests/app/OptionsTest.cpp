// The game's command line: every option, and clear messages for bad ones.
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Mixes flags with options that take a value, so an option that swallowed one argument too many or
// too few would upset those after it. The value -7 begins with a dash and must still be read as
// the seed's number.
TEST(Options, ParsesEveryOption) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(app::parseOptions({"--headless",
                                   "--data-dir",
                                   "/tmp/z",
                                   "--data",
                                   "/opt/zorvex/tables",
                                   "--script",
                                   "s.txt",
                                   "--clock",
                                   "2026-12-23T10:00:00Z",
                                   "--lang",
                                   "ru",
                                   "--seed",
                                   "-7",
                                   "--bot",
                                   "--scene",
                                   "gallery",
                                   "--frames",
                                   "30",
                                   "--size",
                                   "1600x900",
                                   "--no-vsync",
                                   "--gles",
                                   "--msaa",
                                   "0",
                                   "--ads-fill",
                                   "0.5",
                                   "--ads-delay",
                                   "2",
                                   "--ads-fail-load",
                                   "--ads-fail-show",
                                   "--stats",
                                   "--verbose",
                                   "--log",
                                   "z.log",
                                   "--server",
                                   "rooms.example.org:7777"},
                                  o, err))
        << err;
    // The flags share one check, so a failure here does not tell which of them was left unset.
    EXPECT_TRUE(o.headless && o.bot && o.gles && o.stats && o.verbose && o.adsFailLoad && o.adsFailShow);
    EXPECT_FALSE(o.vsync);
    // --data-dir and --data begin alike but fill different fields, so each is given its own path
    // to show a mix-up.
    EXPECT_EQ(o.dataDir, "/tmp/z");
    EXPECT_EQ(o.tablesDir, "/opt/zorvex/tables");
    EXPECT_EQ(o.server, "rooms.example.org:7777");
    EXPECT_EQ(o.lang, "ru");
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.frames, 30);
    // The one argument 1600x900 is split at the x into width and height.
    EXPECT_EQ(o.width, 1600);
    EXPECT_EQ(o.height, 900);
    // Zero is a valid value here, the lower end of the 0 to 16 range named in the error for a bad
    // one.
    EXPECT_EQ(o.msaa, 0);
    // The two ads values are dereferenced, so they must have been set by the parse before they can
    // be compared.
    EXPECT_DOUBLE_EQ(*o.adsFill, 0.5);
    EXPECT_DOUBLE_EQ(*o.adsDelay, 2.0);
}

// Covers repeated options, the form with an equals sign, and the first and last second the clock
// accepts.
TEST(Options, LastValueWinsAndTheEdgesOfTheClockAreKept) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(app::parseOptions(
        {"--seed", "1", "--seed=-2", "--clock", "0001-01-01T00:00:00Z", "--script=./--odd"}, o, err))
        << err;
    // The seed is given first as 1 in two arguments and then as -2 in one, so both spellings write
    // the same field and the later one stays.
    EXPECT_EQ(o.seed, -2);
    // Joined by an equals sign, a value may contain dashes; only the first equals sign's right
    // side matters here, giving ./--odd.
    EXPECT_EQ(o.script, "./--odd");
    // Parses into the same Options again, and only success is asked for.
    ASSERT_TRUE(app::parseOptions({"--clock", "9999-12-31T23:59:59Z"}, o, err)) << err;
}

// Each case pairs arguments with a piece of the message they must produce. The range of years is
// judged in UTC: 9999-12-31T23:30:00-01:00 is half past midnight on the first day of year 10000,
// so it is refused although its written year is 9999.
TEST(Options, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--lang", "de"}, "--lang takes en or ru"},
        {{"--clock", "tomorrow"}, "ISO time"},
        {{"--seed", "x1"}, "whole number"},
        {{"--size", "big"}, "WIDTHxHEIGHT"},
        {{"--ads-fill", "1.5"}, "0 to 1"},
        {{"--msaa", "99"}, "0 to 16"},
        {{"--script"}, "needs a value"},
        {{"--data"}, "--data needs a value"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--server", "rooms.example.org"}, "--server takes HOST:PORT"},
        {{"--server", "rooms.example.org:0"}, "--server takes HOST:PORT"},
        {{"stray"}, "unexpected argument 'stray'"},
        // An empty value, or the next option taken for one, is never used silently.
        {{"--script", ""}, "--script needs a value, not an empty one"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--scene", ""}, "--scene needs a value"},
        {{"--script", "--headless"}, "--script needs a value, not the option '--headless'"},
        {{"--log", "--verbose", "--headless"}, "not the option '--verbose'"},
        // Times the clock could not write back.
        {{"--clock", "0000-06-01T00:00:00Z"}, "years 0001 to 9999"},
        {{"--clock", "10000-01-01T00:00:00Z"}, "years 0001 to 9999"},
        {{"--clock", "9999-12-31T23:30:00-01:00"}, "years 0001 to 9999"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot draws in a window"},
        {{"--replay", "a.zrp", "--bot"}, "--replay plays a recording as it was"},
        {{"--replay", "a.zrp", "--record", "b.zrp"}, "takes no --record"},
    };
    for (auto& c : cases) {
        // Fresh for each case, so nothing parsed or reported earlier can make a later case pass.
        app::Options o;
        std::string err;
        EXPECT_FALSE(app::parseOptions(c.args, o, err)) << c.mentions;
        // Looks for a part of the message, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST(Options, HelpNamesEveryOption) {
    const std::string help = app::usage();
    // A new option has to be added to this list by hand, or its absence from the help goes
    // unnoticed.
    for (const char* opt :
         {"--help",      "--version",       "--data-dir",      "--lang",     "--scene",     "--clock",
          "--seed",      "--bot",           "--fullscreen",    "--size",     "--no-vsync",  "--gles",
          "--msaa",      "--screenshot",    "--frames",        "--stats",    "--headless",  "--script",
          "--analytics", "--ads-fail-load", "--ads-fail-show", "--ads-fill", "--ads-delay", "--log",
          "--verbose",   "--record",        "--replay",        "--server"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
    // Searched with its placeholder because --data alone would also be found inside --data-dir.
    EXPECT_NE(help.find("--data DIR"), std::string::npos);
}

}  // namespace
