/*
 * Reads a text script into checked commands, then plays them against the engine between frames.
 * load refuses the whole text at its first bad line, so the code that runs a command parses its
 * arguments again without looking at the result. After that the caller alternates tick with one
 * engine frame for as long as tick answers RunFrame. start begins a command and leaves behind what
 * it waits for (a frame count, a step target, a name, a screenshot), and tick clears that before
 * it takes the next command. A failure at run time is kept in error_, and ends the run for good
 * until load is called again.
 */
#include "game/automation/ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/automation/WorldDump.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// The white space a stream skips between words: a line of only these is blank.
constexpr const char* kSpace = " \t\r\v\f";

std::vector<std::string> splitWords(const std::string& s) {
    std::istringstream is(s);
    std::vector<std::string> out;
    for (std::string w; is >> w;) out.push_back(w);
    return out;
}

// The end position is the last character kept, hence the + 1. A script saved with CRLF line ends
// loses its \r here, since getline takes off only the \n.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(kSpace);
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(kSpace);
    return s.substr(b, e - b + 1);
}

// The whole word must be a finite number: "3x" leaves characters unused, "nan" and "inf" fail
// isfinite, and stod throws on "abc" or on a value out of range. After false, v may still have
// been changed ("3x" sets it to 3).
bool parseNumber(const std::string& s, double& v) {
    try {
        std::size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

bool fraction(const std::string& s, double& v) {
    return parseNumber(s, v) && v >= 0 && v <= 1;
}

// Well-formed UTF-8 only: no stray continuation bytes, overlong forms, surrogates or code points past
// U+10FFFF. Typed text ends up in stored names and in dumps.
bool validUtf8(const std::string& s) {
    // Each turn reads one lead byte, which gives the length and the top bits, then shifts in six
    // bits from each continuation byte. E2 82 AC: the lead gives 2, then 2 << 6 | 02 = 0x82, then
    // 0x82 << 6 | 2C = 0x20AC. Lead bytes C0 and C1 could only start overlong forms, and F5 upward
    // would pass U+10FFFF, so they are refused at once.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text; without this the loop below would read past
        // it.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The length alone does not rule out overlong forms: E0 80 80 has the right shape but
        // decodes to 0, below the 0x800 where three bytes become necessary.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// Frames a screenshot may take to be saved.
constexpr int kShotFrames = 10;

// How many words may follow a verb. load checks this first, so its later tests can index the
// arguments up to minArgs freely.
struct VerbRule {
    const char* verb;
    int minArgs, maxArgs;
};
// click, press and type take free text that may hold spaces, so their upper bound is merely large.
// The range for set lets four arguments through; load turns those down separately.
constexpr VerbRule kVerbs[] = {{"scene", 1, 1},      {"wait", 1, 1},  {"steps", 1, 1},    {"hold", 1, 3},
                               {"tap", 2, 2},        {"key", 2, 2},   {"click", 1, 1000}, {"press", 1, 1000},
                               {"type", 1, 1000},    {"clock", 1, 1}, {"dump", 0, 0},     {"bot", 1, 1},
                               {"screenshot", 1, 1}, {"pause", 1, 1}, {"set", 3, 5},      {"until", 2, 2}};

}  // namespace

// The engine's own openUrl is copied into openUrl_ before the body replaces it, so the new
// function can pass each address on. That function holds `this`, so the runner must stay at one
// address while it is installed, and the engine must outlive the runner.
ScriptRunner::ScriptRunner(engine::Engine& engine, platform::SettingsStore* store, std::ostream& out,
                           Hooks hooks)
    : engine_(engine), store_(store), out_(out), hooks_(std::move(hooks)), openUrl_(engine.openUrl) {
    // Every address the game opens shows in the dumps, whether or not the system could open it.
    engine_.openUrl = [this](const std::string& url) {
        opened_.push_back(url);
        if (openUrl_) openUrl_(url);
    };
}

ScriptRunner::~ScriptRunner() {
    // Without this the engine would keep a function that points at a destroyed runner.
    engine_.openUrl = openUrl_;
}

bool ScriptRunner::loadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "the script " + path + " is a directory, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than the limit is asked for: if that byte arrives the file is too large, and
    // no more of it had to be read to know.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail, which is the normal case here; only bad
    // means that the reading itself went wrong.
    if (in.bad()) {
        error = "cannot read the script " + path;
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + path + " is larger than " + std::to_string(kMaxScriptBytes / 1024) + " KB";
        return false;
    }
    return load(text, error);
}

// Replaces the script and drops what the old one was still waiting for. Errors found here go to
// the caller's string; error_ is kept for failures while running.
bool ScriptRunner::load(const std::string& text, std::string& error) {
    commands_.clear();
    next_ = 0;
    error_.clear();
    framesLeft_ = 0;
    tapPhase_ = 0;
    stepTarget_.reset();
    // shot_ points into commands_, which has just been emptied.
    shot_ = nullptr;
    shotResult_.reset();
    untilName_.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (raw.size() > kMaxLineLength) {
            error = "script line " + std::to_string(lineNo) + " is longer than " +
                    std::to_string(kMaxLineLength) + " characters";
            return false;
        }
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Returns false so that a check can report and leave load in one statement.
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        };
        auto words = splitWords(line);
        if (words.empty()) return bad("no command");  // white space a stream does not skip
        Command c;
        c.line = lineNo;
        c.verb = words[0];
        c.args.assign(words.begin() + 1, words.end());
        // The text after the verb with its inner spacing kept, for names and typed text: "click
        // New  Game" gives the arguments New and Game, but rest is "New  Game" with both spaces.
        auto sp = line.find_first_of(kSpace);
        c.rest = sp == std::string::npos ? "" : trim(line.substr(sp));
        const VerbRule* rule = nullptr;
        for (auto& v : kVerbs)
            if (c.verb == v.verb) rule = &v;
        if (!rule) return bad("unknown command '" + c.verb + "'");
        int n = static_cast<int>(c.args.size());
        if (n < rule->minArgs || n > rule->maxArgs) return bad("wrong number of arguments");
        double v = 0, x = 0, y = 0;
        // Bounded so the frame and step counts they turn into cannot overflow, nor a run hang for ages.
        if (c.verb == "wait" && (!parseNumber(c.args[0], v) || v < 0 || v > kMaxWaitSeconds))
            return bad("wait takes seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
        if (c.verb == "steps" && (!parseNumber(c.args[0], v) || v < 0 || v != std::floor(v) || v > kMaxSteps))
            return bad("steps takes a whole number from 0 to " + std::to_string(static_cast<int>(kMaxSteps)));
        if (c.verb == "hold") {
            // hold left|right|none, hold X Y, and the same for a second finger after "second".
            std::vector<std::string> a = c.args;
            // With "second" taken off, both fingers share one test. The test still looks at
            // c.args[0], because left and right are for the first finger only: "hold second none"
            // passes and "hold second left" does not. A bare "hold second" leaves the list empty
            // and is refused.
            if (a[0] == "second") a.erase(a.begin());
            const bool ok =
                (a.size() == 1 &&
                 (a[0] == "none" || (c.args[0] != "second" && (a[0] == "left" || a[0] == "right")))) ||
                (a.size() == 2 && fraction(a[0], x) && fraction(a[1], y));
            if (!ok)
                return bad(
                    "hold takes left, right or none, or two fractions of the screen in [0, 1]; "
                    "hold second takes X Y or none");
        }
        if (c.verb == "tap" && (!fraction(c.args[0], x) || !fraction(c.args[1], y)))
            return bad("tap takes two fractions of the screen in [0, 1]");
        if (c.verb == "key") {
            const auto& k = c.args[0];
            if (k != "left" && k != "right" && k != "back") return bad("key takes left, right or back");
            if (c.args[1] != "down" && c.args[1] != "up") return bad("key takes down or up");
        }
        if (c.verb == "type" && !validUtf8(c.rest)) return bad("type takes UTF-8 text");
        if (c.verb == "clock" && !platform::Clock::parseSettable(c.args[0]))
            return bad("clock takes an ISO time in the years 0001 to 9999");
        if ((c.verb == "bot" || c.verb == "pause") && c.args[0] != "on" && c.args[0] != "off")
            return bad(c.verb + " takes on or off");
        if (c.verb == "set") {
            // set OBJECT FIELD VALUE, or three numbers for a position.
            for (std::size_t i = 2; i < c.args.size(); ++i)
                if (!parseNumber(c.args[i], v) &&
                    !(c.args.size() == 3 && (c.args[2] == "true" || c.args[2] == "false")))
                    return bad("set takes OBJECT FIELD and a number (three for a position), true or false");
            if (c.args.size() == 4) return bad("set takes one value, or three for a position");
        }
        if (c.verb == "until" && (!parseNumber(c.args[1], v) || v <= 0 || v > 600))
            return bad("until takes a name and real seconds from 0 to 600");
        commands_.push_back(std::move(c));
    }
    return true;
}

// Once error_ is set, every later tick answers Failed. Returns false so start can return it
// directly.
bool ScriptRunner::fail(const Command& c, const std::string& msg) {
    error_ = "script line " + std::to_string(c.line) + " (" + c.verb + "): " + msg;
    return false;
}

// Turns the fingers' fractions into pixels of the current screen: (0.25, 0.5) on 1080 by 1920 is
// (270, 960). The second finger goes into the touch list directly, and touchCount is taken from
// the list so the two agree.
void ScriptRunner::applyFingers() {
    auto& in = engine_.input();
    const auto px = [&in](engine::Vec2 f) {
        return engine::Vec2{f.x * static_cast<float>(in.screenWidth),
                            f.y * static_cast<float>(in.screenHeight)};
    };
    in.setPointer(px(finger_), fingerDown_);
    if (second_) {
        in.touches.push_back(px(*second_));
        in.touchCount = static_cast<int>(in.touches.size());
    }
}

// Begins one command. Those that set no wait (hold, key, click, set, clock, bot, dump) finish
// here, and tick goes on to the next command before any frame runs, so several can act on the same
// frame.
bool ScriptRunner::start(const Command& c) {
    double v = 0, x = 0, y = 0;
    if (c.verb == "scene") {
        if (!engine_.hasScene(c.args[0])) return fail(c, "no scene named \"" + c.args[0] + "\"");
        engine_.loadScene(c.args[0]);
        if (hooks_.sceneLoaded) hooks_.sceneLoaded(c.args[0]);
        framesLeft_ = 1;
    } else if (c.verb == "wait") {
        parseNumber(c.args[0], v);
        // Rounds to the nearest whole frame; a wait of less than half a frame runs none.
        framesLeft_ = static_cast<int>(std::lround(v / kFrameTime));
    } else if (c.verb == "steps") {
        parseNumber(c.args[0], v);
        // The step count could never reach its target with time stopped. "steps 0" is let through,
        // as its target is already met.
        if (v > 0 && engine_.time().timeScale <= 0)
            return fail(c, "time is stopped (time scale 0): no step can run");
        // The target is an absolute count: at step 100, "steps 30" waits for 130. tick tests with
        // less-than, so a frame that runs several steps and passes 130 also ends the wait.
        stepTarget_ = engine_.time().stepCount + static_cast<std::uint64_t>(v);
    } else if (c.verb == "hold") {
        if (c.args[0] == "second") {
            if (c.args[1] == "none") {
                second_.reset();
            } else {
                parseNumber(c.args[1], x);
                parseNumber(c.args[2], y);
                second_ = engine::Vec2{static_cast<float>(x), static_cast<float>(y)};
            }
        } else if (c.args[0] == "none") {
            finger_ = {0.5f, 0.5f};
            fingerDown_ = false;
        } else if (c.args.size() == 1) {
            // The middle of the left or right half of the screen.
            finger_ = {c.args[0] == "left" ? 0.25f : 0.75f, 0.5f};
            fingerDown_ = true;
        } else {
            parseNumber(c.args[0], x);
            parseNumber(c.args[1], y);
            finger_ = {static_cast<float>(x), static_cast<float>(y)};
            fingerDown_ = true;
        }
        applyFingers();
    } else if (c.verb == "tap") {
        parseNumber(c.args[0], x);
        parseNumber(c.args[1], y);
        finger_ = {static_cast<float>(x), static_cast<float>(y)};
        fingerDown_ = true;
        applyFingers();
        // A tap takes two frames: this one with the finger down, then tick lifts it and runs
        // another so the game sees the release.
        tapPhase_ = 1;
        framesLeft_ = 1;
    } else if (c.verb == "key") {
        engine::Key k = c.args[0] == "left"    ? engine::Key::Left
                        : c.args[0] == "right" ? engine::Key::Right
                                               : engine::Key::Back;
        // No frame is run for a key, so "down" followed directly by "up" would both fall before
        // the next frame; a script needs a wait between them for the game to see the key held.
        engine_.input().setKey(k, c.args[1] == "down");
    } else if (c.verb == "click" || c.verb == "press") {
        std::string why;
        // click insists that a finger could reach the element; press leaves that test out. The
        // hook below is told only of clicks that went through.
        if (!clickByName(engine_, c.rest, why, c.verb == "click")) return fail(c, why);
        if (hooks_.clicked) hooks_.clicked(c.rest);
    } else if (c.verb == "type") {
        engine_.input().addText(c.rest);
        framesLeft_ = 1;
    } else if (c.verb == "pause") {
        // The application losing (on) and regaining (off) the focus, as a phone reports it.
        engine_.setApplicationPause(c.args[0] == "on");
        framesLeft_ = 1;
    } else if (c.verb == "set") {
        std::string why;
        if (!setField(c, why)) return fail(c, why);
    } else if (c.verb == "clock") {
        if (!hooks_.setClock) return fail(c, "this clock cannot be set");
        // Dereferenced without a test because load has already parsed the same text successfully.
        hooks_.setClock(*platform::Clock::parseSettable(c.args[0]));
    } else if (c.verb == "bot") {
        if (!hooks_.setBot) return fail(c, "no autopilot in this build");
        hooks_.setBot(c.args[0] == "on");
    } else if (c.verb == "screenshot") {
        if (!hooks_.screenshot) return fail(c, "screenshots need a window (run without --headless)");
        // The pointer stays good because commands_ changes only in load, which also clears it. The
        // result is emptied before the hook is called, so an answer given during the call is not
        // lost.
        shot_ = &c;
        shotResult_.reset();
        shotFrames_ = 0;
        hooks_.screenshot(c.args[0], [this](const std::string& error) { shotResult_ = error; });
        framesLeft_ = 1;
    } else if (c.verb == "until") {
        parseNumber(c.args[1], v);
        untilName_ = c.args[0];
        // Real time, not game time: the wait can run out even while the time scale is 0.
        untilDeadline_ =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(v));
    } else if (c.verb == "dump") {
        // endl flushes, so a program reading the output gets the dump at once and a failed write
        // shows in the test that follows.
        out_ << WorldDump::json(engine_, store_, opened_) << std::endl;
        if (!out_) return fail(c, "cannot write the dump (the output is closed or its disk is full)");
    }
    return true;
}

// What "until" waits for: the active scene's name, or a visible UI element with that name. A
// button that is not interactable does not count, but the search goes on, as another object may
// share the name.
bool ScriptRunner::ready(const std::string& name) const {
    if (engine_.activeScene() == name) return true;
    for (auto& o : engine_.objects()) {
        if (o->name != name || !engine::Ui::visible(*o) || !o->getComponent<engine::UIRect>()) continue;
        const auto* button = o->getComponent<engine::UIButton>();
        if (!button || button->interactable) return true;
    }
    return false;
}

// Called before each frame. RunFrame means run one frame and call again; the loop goes round
// without a frame while commands finish at once. The waits are tested before the next command is
// taken, so a command starts only when the one before it is done.
ScriptRunner::Status ScriptRunner::tick() {
    if (!error_.empty()) return Status::Failed;
    for (;;) {
        // An empty result string means the picture was saved; any other text is the reason it was
        // not.
        if (shot_ && shotResult_) {
            const Command& c = *shot_;
            shot_ = nullptr;
            if (!shotResult_->empty()) {
                fail(c, *shotResult_);
                return Status::Failed;
            }
        }
        if (!untilName_.empty()) {
            if (!ready(untilName_)) {
                if (std::chrono::steady_clock::now() < untilDeadline_) return Status::RunFrame;
                // next_ moved on when the command was taken, so the one still waiting is at next_
                // - 1.
                fail(commands_[next_ - 1], "\"" + untilName_ + "\" was not there in time");
                return Status::Failed;
            }
            untilName_.clear();
        }
        if (stepTarget_) {
            if (engine_.time().stepCount < *stepTarget_) {
                // Checked on each frame, since the game may stop time halfway through the wait;
                // otherwise tick would ask for frames for ever.
                if (engine_.time().timeScale <= 0) {
                    fail(commands_[next_ - 1], "time stopped (time scale 0) before the steps were done");
                    return Status::Failed;
                }
                return Status::RunFrame;
            }
            stepTarget_.reset();
        }
        if (framesLeft_ > 0) {
            --framesLeft_;
            return Status::RunFrame;
        }
        if (tapPhase_ == 1) {
            // The finger comes up after one frame down.
            fingerDown_ = false;
            applyFingers();
            tapPhase_ = 0;
            framesLeft_ = 1;
            continue;
        }
        if (shot_) {
            // The window saves after the frame it draws; a window that never says is a failure too.
            if (++shotFrames_ > kShotFrames) {
                fail(*shot_, "the window did not save the picture");
                return Status::Failed;
            }
            return Status::RunFrame;
        }
        if (next_ >= commands_.size()) return Status::Done;
        const Command& c = commands_[next_++];
        if (!start(c)) return Status::Failed;
    }
}

// Presses the first visible UI element with the name, in the engine's object order. With `reach`
// it must also be on the screen and uncovered at its centre.
bool ScriptRunner::clickByName(engine::Engine& engine, const std::string& name, std::string& error,
                               bool reach) {
    engine::GameObject* target = nullptr;
    for (auto& o : engine.objects())
        if (o->name == name && engine::Ui::visible(*o) && o->getComponent<engine::UIRect>()) {
            target = o.get();
            break;
        }
    if (!target) {
        error = "no visible UI element named \"" + name + "\"";
        return false;
    }
    // Only what a finger at the element's centre would press: not under a shade or another element.
    engine::Ui& ui = engine.ui();
    if (!reach) {
        if (ui.click(*target)) return true;
        error = "\"" + name + "\" cannot be clicked";
        return false;
    }
    const auto r = target->getComponent<engine::UIRect>()->screenRect();
    // An element at x 100 and 40 wide is tested at 120. A centre exactly on the screen's edge
    // still counts as on it.
    const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const auto& in = engine.input();
    if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(in.screenWidth) ||
        centre.y > static_cast<float>(in.screenHeight)) {
        error = "\"" + name + "\" is off the screen";
        return false;
    }
    // Compares what would receive the press rather than the objects themselves, so hitting another
    // part of the same control is fine. When nothing would receive the target's press, the test is
    // skipped and ui.click decides.
    engine::GameObject* wanted = ui.receiver(target);
    engine::GameObject* hit = ui.hitTest(centre);
    if (wanted && ui.receiver(hit) != wanted) {
        error = "\"" + name + "\" is covered by " + (hit ? "\"" + hit->name + "\"" : std::string("nothing")) +
                " at its centre, so a finger cannot reach it";
        return false;
    }
    if (!ui.click(*target)) {
        error = "\"" + name + "\" cannot be clicked";
        return false;
    }
    return true;
}

// position and active are handled here for any object; other names are offered to the object's
// components.
bool ScriptRunner::setField(const Command& c, std::string& error) {
    const std::string& name = c.args[0];
    const std::string& field = c.args[1];
    engine::GameObject* o = engine_.find(name);
    if (!o) {
        error = "no active object named \"" + name + "\"";
        return false;
    }
    // Holds only the words that are numbers. "true" leaves it empty, so a field other than active
    // then fails the count test below.
    std::vector<double> values;
    for (std::size_t i = 2; i < c.args.size(); ++i) {
        double v = 0;
        if (parseNumber(c.args[i], v)) values.push_back(v);
    }
    if (field == "position") {
        if (values.size() != 3) {
            error = "position takes three numbers, X Y Z";
            return false;
        }
        o->transform().setPosition(
            {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2])});
        return true;
    }
    if (field == "active") {
        if (c.args[2] != "true" && c.args[2] != "false") {
            error = "active takes true or false";
            return false;
        }
        o->setActive(c.args[2] == "true");
        return true;
    }
    if (values.size() != 1) {
        error = field + " takes one number";
        return false;
    }
    // The components are asked in order and the first that accepts the field ends the search, so a
    // name that two of them share reaches only the first.
    for (auto& comp : o->components())
        if (comp->setState(field, values[0])) return true;
    error = "\"" + name + "\" has no field \"" + field + "\" a script can set";
    return false;
}

// The same dump for callers without a script; unlike the dump command it passes no list of opened
// addresses.
std::string ScriptRunner::dumpJson(engine::Engine& engine, const platform::SettingsStore* store) {
    return WorldDump::json(engine, store);
}

}  // namespace game
