#include "app/Options.h"

#include <cmath>
#include <sstream>

#include "platform/Clock.h"
#include "platform/EnetRoomService.h"

namespace app {

namespace {

bool toInt(const std::string& s, int lo, int hi, int& out) {
    try {
        std::size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool toDouble(const std::string& s, double lo, double hi, double& out) {
    try {
        std::size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string usage() {
    return R"(Usage: zorvex [options]

Zorvex: fly a satellite low over the Earth, collect coins from lit ground stations,
dodge the saucer's guided rockets. Hold the left or right half of the screen (or the
arrow keys) to turn; Escape goes back.

Options:
  --help                 show this help and exit
  --version              print the version and exit
  --data-dir DIR         where progress, analytics and logs live
                         (default: $XDG_DATA_HOME/zorvex, else ~/.local/share/zorvex)
  --data DIR             the game's fixed tables: stations.txt, texts.tsv
                         (default: share/zorvex beside the executable's bin/)
  --lang en|ru           language of the texts on a first start (default: the system's)
  --scene NAME           start in this scene (default: startScene)
  --clock ISO-TIME       pretend the clock read this time at start, e.g. 2026-12-23T10:00:00Z
  --seed N               a reproducible run: the shared random generator starts from N
                         and, unless --clock says otherwise, the clock starts N seconds
                         after 2026-01-01T00:00:00Z in UTC, so the station and pick-up
                         places repeat too; headless runs with the same seed, script and
                         options are identical
  --bot                  let the autopilot fly
  --fullscreen           start in full screen (F11 toggles)
  --size WxH             window size (default 1280x720)
  --no-vsync             do not wait for the display's refresh
  --gles                 draw through OpenGL ES 3.0 (also ZORVEX_GLES=1) instead of OpenGL 3.3 core
  --msaa N               multisampling samples, 0 to 16 (0 is off; default 4 on a
                         graphics card, off on a software renderer such as llvmpipe)
  --screenshot FILE      render --frames frames, save the last one as a PNG and exit
  --frames N             number of frames to run (with --screenshot or --headless)
  --stats                print median and 99th percentile CPU time per frame on exit
  --headless             run without a window (scripts, tests, servers)
  --script FILE          run an automation script (one command a line):
                           scene NAME | wait SECONDS | steps N | hold left|right|none
                           tap X Y | key left|right|back down|up | click NAME
                           type TEXT | clock ISO-TIME | bot on|off | dump
                           screenshot FILE (in a window)
                           until NAME SECONDS (frames run until the scene NAME is open or
                           the UI element NAME can be pressed, at most SECONDS real seconds)
  --record FILE          write the run to FILE as it is played: its start, every frame's
                         input and clock, and fingerprints of the world
  --replay FILE          play a recorded run back, in the window (or --headless), and check it
                         ends in the recorded world (the player's own progress is not touched)
  --analytics            print the stored level-end analytics events and exit
  --ads-fail-load        simulated adverts: every load fails
  --ads-fail-show        simulated adverts: every show fails
  --ads-fill RATE        simulated adverts: share of loads that fill, 0..1 (default 1)
  --ads-delay SECONDS    simulated adverts: load delay (default 1.5)
  --server HOST:PORT     the room server of the online battle (also the stored setting
                         "roomServer"; without either, the game runs one itself on loopback)
  --log FILE             also write the log to FILE
  --verbose              print every log line to stderr
)";
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--analytics")
            o.analytics = true;
        else if (a == "--bot")
            o.bot = true;
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--no-vsync")
            o.vsync = false;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--ads-fail-load")
            o.adsFailLoad = true;
        else if (a == "--ads-fail-show")
            o.adsFailShow = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--data") {
            if (!value(o.tablesDir)) return false;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--msaa") {
            if (!value(v)) return false;
            if (!toInt(v, 0, 16, o.msaa)) {
                error = "--msaa takes a number of samples from 0 to 16, not '" + v + "'";
                return false;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--log") {
            if (!value(o.logFile)) return false;
        } else if (a == "--server") {
            if (!value(o.server)) return false;
            if (!platform::parseRoomServer(o.server)) {
                error = "--server takes HOST:PORT, e.g. rooms.example.org:7777, not '" + o.server + "'";
                return false;
            }
        } else if (a == "--clock") {
            if (!value(o.clock)) return false;
            if (!platform::Clock::parseIso(o.clock)) {
                error = "--clock takes an ISO time such as 2026-12-23T10:00:00Z, not '" + o.clock + "'";
                return false;
            }
        } else if (a == "--lang") {
            if (!value(o.lang)) return false;
            if (o.lang != "en" && o.lang != "ru") {
                error = "--lang takes en or ru, not '" + o.lang + "'";
                return false;
            }
        } else if (a == "--seed") {
            int s = 0;
            if (!value(v)) return false;
            if (!toInt(v, INT32_MIN, INT32_MAX, s)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return false;
            }
            o.seed = s;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!toInt(v, 0, 100000000, o.frames)) {
                error = "--frames takes a whole number >= 0, not '" + v + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            if (x == std::string::npos || !toInt(v.substr(0, x), 160, 16384, o.width) ||
                !toInt(v.substr(x + 1), 120, 16384, o.height)) {
                error = "--size takes WIDTHxHEIGHT, e.g. 1280x720, not '" + v + "'";
                return false;
            }
        } else if (a == "--ads-fill") {
            double d = 0;
            if (!value(v)) return false;
            if (!toDouble(v, 0, 1, d)) {
                error = "--ads-fill takes a rate from 0 to 1, not '" + v + "'";
                return false;
            }
            o.adsFill = d;
        } else if (a == "--ads-delay") {
            double d = 0;
            if (!value(v)) return false;
            if (!toDouble(v, 0, 600, d)) {
                error = "--ads-delay takes seconds from 0 to 600, not '" + v + "'";
                return false;
            }
            o.adsDelay = d;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (!o.replay.empty() && (!o.record.empty() || !o.script.empty() || o.bot)) {
        error = "--replay plays a recording as it was: it takes no --record, --script or --bot";
        return false;
    }
    return true;
}

}  // namespace app
