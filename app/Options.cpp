/*
 * Turns the command-line words into an Options struct and builds the help text from the same
 * declarations. parseOptions() and usage() each make a CommandLine, whose constructor registers
 * every option with a callback that writes straight into the Options it was given, so that struct
 * must outlive the CommandLine. parse() runs CLI11 and rewrites its exceptions as one-line errors;
 * rules that span several options are checked afterwards in parseOptions(). Fields are written
 * while parsing goes on, so after a false result the struct may be half filled and is not to be
 * used.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <functional>

#include "platform/Clock.h"
#include "platform/EnetRoomService.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebSocketUrl.h"
#endif

namespace app {

namespace {

// Reads a whole decimal number within [lo, hi], both ends included; `out` keeps its old value on
// failure.
bool toInt(const std::string& s, int lo, int hi, int& out) {
    try {
        std::size_t used = 0;
        // std::stol throws when there are no digits or the number does not fit a long; the catch
        // below turns both into a plain false.
        long v = std::stol(s, &used);
        // stol stops at the first character it cannot use: "12px" gives 12 with used = 2 of 4, and
        // is refused. The range is tested on the long, before the cast could cut it.
        if (used != s.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

// The same contract as toInt() for real numbers: the whole text, both ends included, `out`
// untouched on failure.
bool toDouble(const std::string& s, double lo, double hi, double& out) {
    try {
        std::size_t used = 0;
        double v = std::stod(s, &used);
        // stod also accepts "nan", and a NaN is neither below lo nor above hi, so the range test
        // alone would let it through.
        if (used != s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// The game's options on CLI11, one line each. Every value is read as text and handed to its own
// reader, so a bad one is named with what the option takes; an empty value, or the next option
// taken as a value (CLI11 takes whatever follows), is refused for every option alike.
class CommandLine {
public:
    explicit CommandLine(Options& o) : app_("", "zorvex") {
        app_.set_help_flag();  // --help is ours: it sets a field and main prints usage()
        app_.allow_extras();   // unknown words are reported by parse() in our own words
        app_.get_formatter()->column_width(26);
        app_.get_formatter()->label("OPTIONS", "options");
        // Has to come after set_help_flag(): while CLI11's built-in help flag exists, adding a
        // second -h,--help throws.
        declare(o);
    }

    // The callback runs only when the flag is given, so otherwise the default in Options stands.
    // `value` is what the flag stores: false serves a --no-... flag whose field starts out true.
    void flag(const char* name, bool& target, const char* help, bool value = true) {
        app_.add_flag_callback(
            name, [&target, value] { target = value; }, help);
    }

    // A value read by `read`, which returns false for a bad one; `takes` says what the option takes.
    void value(const char* name, const char* typeName, const char* help, const char* takes,
               std::function<bool(const std::string&)> read) {
        // The last of the comma-separated names, the long one by the convention used in declare(),
        // is what the messages quote.
        const std::string option = CLI::detail::split(name, ',').back();
        // The callback is empty because the work is done in the validator: `read` both checks the
        // text and stores the result, and a refusal there can carry our own message. A repeated
        // option is no error; the last one counts.
        app_.add_option_function<std::string>(
                name, [](const std::string&) {}, help)
            ->type_name(typeName)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->check(CLI::Validator(
                [option, takes, read](std::string& v) -> std::string {
                    // This test and the next come before `read`, so they also cover the options of
                    // text(), whose reader accepts everything.
                    if (v.empty()) return option + " needs a value, not an empty one";
                    // Only two dashes are refused, so a negative number such as -5 still reaches
                    // its reader.
                    if (v.rfind("--", 0) == 0) return option + " needs a value, not the option '" + v + "'";
                    // For example, --frames x ends as "--frames takes a whole number >= 0, not
                    // 'x'".
                    if (!read(v)) return std::string(takes) + ", not '" + v + "'";
                    // To CLI11 an empty string from a validator means that the value is good.
                    return {};
                },
                "", option));
    }

    // An option kept as typed. Its reader cannot fail, so the "takes" text is left empty and never
    // shown.
    void text(const char* name, const char* typeName, std::string& target, const char* help) {
        value(name, typeName, help, "", [&target](const std::string& v) {
            target = v;
            return true;
        });
    }

    // Expects the words without the program's name. On false, `error` holds one message, for the
    // first problem found.
    bool parse(const std::vector<std::string>& args, std::string& error) {
        // CLI11 reads arguments from the back.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        // ArgumentMismatch and ValidationError derive from ParseError, so their handlers must
        // stand before the general one, or it would catch them first.
        try {
            app_.parse(reversed);
        } catch (const CLI::ArgumentMismatch& e) {
            error = e.get_name() == "ArgumentMismatch" ? missingValue(e.what()) : e.what();
            return false;
        } catch (const CLI::ValidationError& e) {
            // "--lang: --lang takes en or ru, not 'de'": the message already names its option.
            const std::string what = e.what();
            // The first ": " is the one after the option's name, as no option name has a colon; a
            // later one inside the quoted value does no harm.
            const auto colon = what.find(": ");
            error = colon == std::string::npos ? what : what.substr(colon + 2);
            return false;
        } catch (const CLI::ParseError& e) {
            error = e.what();
            return false;
        }
        // Only the first leftover word is reported. One dash is enough to call it an option: -x is
        // an "unknown option", foo an "unexpected argument".
        for (const std::string& extra : app_.remaining()) {
            error = extra.rfind("-", 0) == 0 ? "unknown option '" + extra + "'"
                                             : "unexpected argument '" + extra + "'";
            return false;
        }
        return true;
    }

    std::string help() const { return app_.help(); }

private:
    // "--script: 1 required FILE missing" → "--script needs a value".
    static std::string missingValue(const std::string& what) {
        // Both marks must be present for the rewrite; any other mismatch is passed on in CLI11's
        // own words.
        const auto colon = what.find(':');
        if (colon == std::string::npos || what.find("missing") == std::string::npos) return what;
        return what.substr(0, colon) + " needs a value";
    }

    void declare(Options& o);

    CLI::App app_;
};

// The order here is the order of the lines in the help. A reader given to value() may write its
// field before it gives its verdict, since a false one makes the whole parse fail.
void CommandLine::declare(Options& o) {
    flag("-h,--help", o.help, "show this help and exit");
    flag("--version", o.version, "print the version and exit");
    text("--data-dir", "DIR", o.dataDir, "where progress, analytics and logs live (see below)");
    text("--data", "DIR", o.tablesDir, "the game's fixed tables (default: share/zorvex beside bin/)");
    value("--lang", "en|ru", "language of the texts on a first start (default: the system's)",
          "--lang takes en or ru", [&o](const std::string& v) {
              o.lang = v;
              return v == "en" || v == "ru";
          });
    text("--scene", "NAME", o.scene, "start in this scene (default: startScene)");
    value("--clock", "ISO-TIME", "pretend the clock read this time at start, e.g. 2026-12-23T10:00:00Z",
          "--clock takes an ISO time in the years 0001 to 9999, such as 2026-12-23T10:00:00Z",
          [&o](const std::string& v) {
              // The text itself is kept; parseSettable() serves here only as the test.
              o.clock = v;
              return platform::Clock::parseSettable(v).has_value();
          });
    value("--seed", "N", "a reproducible run (see below)", "--seed takes a whole number",
          [&o](const std::string& v) {
              // Read into a local first, because o.seed is optional: it stays unset unless a good
              // number came, so "no seed" and "seed 0" remain different.
              int s = 0;
              if (!toInt(v, INT32_MIN, INT32_MAX, s)) return false;
              o.seed = s;
              return true;
          });
    flag("--bot", o.bot, "let the autopilot fly");
    flag("--fullscreen", o.fullscreen, "start in full screen (F11 toggles)");
    value("--size", "WxH", "window size (default 1280x720)", "--size takes WIDTHxHEIGHT, e.g. 1280x720",
          [&o](const std::string& v) {
              // "1280x720" splits at index 4 into 1280 and 720. Only the first x splits, so
              // "800x600x2" leaves "600x2", which toInt() refuses, and a capital X is not found at
              // all. The width must be 160 to 16384, the height 120 to 16384.
              const auto x = v.find('x');
              return x != std::string::npos && toInt(v.substr(0, x), 160, 16384, o.width) &&
                     toInt(v.substr(x + 1), 120, 16384, o.height);
          });
    // The one flag that stores false: o.vsync starts out true.
    flag("--no-vsync", o.vsync, "do not wait for the display's refresh", false);
    flag("--gles", o.gles, "draw through OpenGL ES 3.0 (also ZORVEX_GLES=1), not OpenGL 3.3");
    // The lower limit 0 keeps kMsaaAuto (-1) out of reach of the command line, so that value still
    // means the option was not given.
    value("--msaa", "N", "multisampling samples, 0 (off) to 16 (default: 4, none in software)",
          "--msaa takes a number of samples from 0 to 16",
          [&o](const std::string& v) { return toInt(v, 0, 16, o.msaa); });
    text("--screenshot", "FILE", o.screenshot,
         "draw --frames frames in a window, save the last as a PNG, exit");
    // The upper limit fits an int. Forms such as 1e3 are refused, since toInt() stops at the e.
    value("--frames", "N", "number of frames to run (with --screenshot or --headless)",
          "--frames takes a whole number >= 0",
          [&o](const std::string& v) { return toInt(v, 0, 100000000, o.frames); });
    flag("--stats", o.stats, "print the median and 99th percentile CPU time per frame on exit");
    flag("--headless", o.headless, "run without a window (scripts, tests, servers)");
    text("--script", "FILE", o.script, "run an automation script, one command a line (see below)");
    text("--record", "FILE", o.record, "write the run to FILE as it is played (see below)");
    text("--replay", "FILE", o.replay, "play a recorded run back and check it ends in the recorded world");
    flag("--analytics", o.analytics, "print the stored level-end analytics events and exit");
    flag("--ads-fail-load", o.adsFailLoad, "simulated adverts: every load fails");
    flag("--ads-fail-show", o.adsFailShow, "simulated adverts: every show fails");
    value("--ads-fill", "RATE", "simulated adverts: share of loads that fill, 0..1 (default 1)",
          "--ads-fill takes a rate from 0 to 1", [&o](const std::string& v) {
              // As with the seed, the optional is set only from a good value; both 0 and 1 are
              // allowed.
              double d = 0;
              if (!toDouble(v, 0, 1, d)) return false;
              o.adsFill = d;
              return true;
          });
    value("--ads-delay", "SECONDS", "simulated adverts: load delay (default 1.5)",
          "--ads-delay takes seconds from 0 to 600", [&o](const std::string& v) {
              double d = 0;
              if (!toDouble(v, 0, 600, d)) return false;
              o.adsDelay = d;
              return true;
          });
#ifndef __EMSCRIPTEN__
    value("--server", "HOST:PORT", "the room server of the online battle (see below)",
          "--server takes HOST:PORT, e.g. rooms.example.org:7777", [&o](const std::string& v) {
              // Checked for its form only, then kept as text; the parsed result is dropped.
              if (!platform::parseRoomServer(v)) return false;
              o.server = v;
              return true;
          });
#else
    // The page reaches no ENet server: a room service's WebSocket listener, else its rooms run in the page.
    value("--rooms", "URL", "the room service of the online battle, ws://HOST:PORT",
          "--rooms takes ws://HOST:PORT or wss://HOST[:PORT][/PATH]", [&o](const std::string& v) {
              if (!platform::parseWebSocketUrl(v)) return false;
              o.server = v;
              return true;
          });
#endif
    // Stored unchecked apart from the empty and "--" tests, unlike the room service's address
    // above.
    text("--records", "URL", o.records, "race against the runs of a records service (see below)");
    text("--log", "FILE", o.logFile, "also write the log to FILE");
    flag("--verbose", o.verbose, "print every log line to stderr");
}

// A raw string, so line breaks print as they stand; the blank line at its end parts it from the
// option list.
constexpr const char* kIntro = R"(Usage: zorvex [options]

Zorvex: fly a satellite low over the Earth, collect coins from lit ground stations,
dodge the saucer's guided rockets. Hold the left or right half of the screen (or the
arrow keys) to turn; Escape goes back.

)";

// Plain text that no code ties to declare(): a change to an option or default described here has
// to be made by hand.
constexpr const char* kDetails = R"(
A value that begins with "--" is taken for the next option; give such a file as ./--name.

--data-dir DIR: the settings, analytics and the race's records; by default $XDG_DATA_HOME/zorvex,
else ~/.local/share/zorvex.
--data DIR: stations.txt, texts.tsv, the routes and the shipped race runs.
--record FILE: the run's start, every frame's input and clock, and fingerprints of the world.
--replay FILE: in the window (or --headless); the player's own progress is not touched.
--records URL: http://HOST:PORT; the stored setting "recordsUrl" does the same; without either, the
race's runs stay on this device.
--server HOST:PORT: also the stored setting "roomServer"; without either, the game runs a room
server itself on loopback.

--seed N: the shared random generator starts from N and, unless --clock says otherwise,
the clock starts N seconds after 2026-01-01T00:00:00Z in UTC, so the station and pick-up
places repeat too; headless runs with the same seed, script and options are identical.

--script FILE: one command a line; blank lines and lines starting with # are skipped (at most 1 MB,
  lines of at most 4096 characters).
  scene NAME | wait SECONDS | steps N | clock ISO-TIME | bot on|off | dump
  hold left|right|none | hold X Y | hold second X Y|none | tap X Y | pause on|off
  key left|right|back down|up | click NAME | press NAME | type TEXT
  set OBJECT FIELD VALUE | screenshot FILE (in a window)
  until NAME SECONDS (frames run until the scene NAME is open or the UI element NAME can be
  pressed, at most SECONDS real seconds: the network answers in real time)
click presses only what a finger at the element's centre would reach; NAME may hold spaces.
X and Y are fractions of the screen in [0, 1].
)";

}  // namespace

// declare() needs an Options to bind to, but nothing is parsed here, so scratch keeps its defaults
// and is thrown away.
std::string usage() {
    Options scratch;
    CommandLine cli(scratch);
    std::string help = cli.help();
    // CLI11 opens with its own usage line; ours says more.
    if (auto nl = help.find("\n\n"); nl != std::string::npos) help = help.substr(nl + 2);
    return kIntro + help + kDetails;
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    CommandLine cli(o);
    if (!cli.parse(args, error)) return false;
    // Checked after parsing because a reader sees only its own value; this way the order of the
    // words does not matter, and "--bot --replay f" fails just as "--replay f --bot" does.
    if (!o.replay.empty() && (!o.record.empty() || !o.script.empty() || o.bot)) {
        error = "--replay plays a recording as it was: it takes no --record, --script or --bot";
        return false;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws in a window: it takes no --headless";
        return false;
    }
    return true;
}

}  // namespace app
