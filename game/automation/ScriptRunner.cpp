#include "game/automation/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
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

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(kSpace);
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(kSpace);
    return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& s, double& v) {
    try {
        std::size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

constexpr double kMaxWaitSeconds = 7 * 24 * 3600;
constexpr double kMaxSteps = kMaxWaitSeconds * 50;

struct VerbRule {
    const char* verb;
    int minArgs, maxArgs;
};
constexpr VerbRule kVerbs[] = {{"scene", 1, 1}, {"wait", 1, 1}, {"steps", 1, 1}, {"hold", 1, 1},
                               {"tap", 2, 2},   {"key", 2, 2},  {"click", 1, 1}, {"type", 1, 1000},
                               {"clock", 1, 1}, {"dump", 0, 0}, {"bot", 1, 1},   {"screenshot", 1, 1},
                               {"until", 2, 2}};

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, platform::SettingsStore* store, std::ostream& out,
                           Hooks hooks)
    : engine_(engine), store_(store), out_(out), hooks_(std::move(hooks)) {}

bool ScriptRunner::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return load(ss.str(), error);
}

bool ScriptRunner::load(const std::string& text, std::string& error) {
    commands_.clear();
    next_ = 0;
    error_.clear();
    framesLeft_ = 0;
    tapPhase_ = 0;
    stepTarget_.reset();
    untilName_.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        Command c;
        c.line = lineNo;
        auto words = splitWords(line);
        c.verb = words[0];
        c.args.assign(words.begin() + 1, words.end());
        auto sp = line.find_first_of(kSpace);
        c.rest = sp == std::string::npos ? "" : trim(line.substr(sp));
        const VerbRule* rule = nullptr;
        for (auto& v : kVerbs)
            if (c.verb == v.verb) rule = &v;
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        };
        if (!rule) return bad("unknown command '" + c.verb + "'");
        int n = static_cast<int>(c.args.size());
        if (n < rule->minArgs || n > rule->maxArgs) return bad("wrong number of arguments");
        double v = 0;
        // Bounded so the frame and step counts they turn into cannot overflow: a week of game time.
        if (c.verb == "wait" && (!parseNumber(c.args[0], v) || v < 0 || v > kMaxWaitSeconds))
            return bad("wait takes seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
        if (c.verb == "steps" && (!parseNumber(c.args[0], v) || v < 0 || v != std::floor(v) || v > kMaxSteps))
            return bad("steps takes a whole number from 0 to " + std::to_string(static_cast<int>(kMaxSteps)));
        if (c.verb == "hold" && c.args[0] != "left" && c.args[0] != "right" && c.args[0] != "none")
            return bad("hold takes left, right or none");
        if (c.verb == "tap") {
            double x = 0, y = 0;
            if (!parseNumber(c.args[0], x) || !parseNumber(c.args[1], y) || x < 0 || x > 1 || y < 0 || y > 1)
                return bad("tap takes two fractions of the screen in [0, 1]");
        }
        if (c.verb == "key") {
            const auto& k = c.args[0];
            if (k != "left" && k != "right" && k != "back") return bad("key takes left, right or back");
            if (c.args[1] != "down" && c.args[1] != "up") return bad("key takes down or up");
        }
        if (c.verb == "clock" && !platform::Clock::parseIso(c.args[0])) return bad("clock takes an ISO time");
        if (c.verb == "until" && (!parseNumber(c.args[1], v) || v <= 0 || v > 600))
            return bad("until takes a name and real seconds from 0 to 600");
        if (c.verb == "bot" && c.args[0] != "on" && c.args[0] != "off") return bad("bot takes on or off");
        commands_.push_back(std::move(c));
    }
    return true;
}

bool ScriptRunner::fail(const Command& c, const std::string& msg) {
    error_ = "script line " + std::to_string(c.line) + " (" + c.verb + "): " + msg;
    return false;
}

void ScriptRunner::setPointer(float fx, float fy, bool held) {
    auto& in = engine_.input();
    in.setPointer({fx * static_cast<float>(in.screenWidth), fy * static_cast<float>(in.screenHeight)}, held);
}

bool ScriptRunner::start(const Command& c) {
    double v = 0;
    if (c.verb == "scene") {
        if (!engine_.hasScene(c.args[0])) return fail(c, "no scene named \"" + c.args[0] + "\"");
        engine_.loadScene(c.args[0]);
        if (hooks_.sceneLoaded) hooks_.sceneLoaded(c.args[0]);
        framesLeft_ = 1;
    } else if (c.verb == "wait") {
        parseNumber(c.args[0], v);
        framesLeft_ = static_cast<int>(std::lround(v / kFrameTime));
    } else if (c.verb == "steps") {
        parseNumber(c.args[0], v);
        if (v > 0 && engine_.time().timeScale <= 0)
            return fail(c, "time is stopped (time scale 0): no step can run");
        stepTarget_ = engine_.time().stepCount + static_cast<std::uint64_t>(v);
    } else if (c.verb == "hold") {
        const auto& side = c.args[0];
        if (side == "none")
            setPointer(0.5f, 0.5f, false);
        else
            setPointer(side == "left" ? 0.25f : 0.75f, 0.5f, true);
    } else if (c.verb == "tap") {
        double x = 0, y = 0;
        parseNumber(c.args[0], x);
        parseNumber(c.args[1], y);
        setPointer(static_cast<float>(x), static_cast<float>(y), true);
        tapPhase_ = 1;
        framesLeft_ = 1;
    } else if (c.verb == "key") {
        engine::Key k = c.args[0] == "left"    ? engine::Key::Left
                        : c.args[0] == "right" ? engine::Key::Right
                                               : engine::Key::Back;
        engine_.input().setKey(k, c.args[1] == "down");
    } else if (c.verb == "click") {
        std::string why;
        if (!clickByName(engine_, c.args[0], why)) return fail(c, why);
        if (hooks_.clicked) hooks_.clicked(c.args[0]);
    } else if (c.verb == "type") {
        engine_.input().addText(c.rest);
        framesLeft_ = 1;
    } else if (c.verb == "clock") {
        if (!hooks_.setClock) return fail(c, "this clock cannot be set");
        hooks_.setClock(*platform::Clock::parseIso(c.args[0]));
    } else if (c.verb == "bot") {
        if (!hooks_.setBot) return fail(c, "no autopilot in this build");
        hooks_.setBot(c.args[0] == "on");
    } else if (c.verb == "screenshot") {
        if (!hooks_.screenshot) return fail(c, "screenshots need a window (run without --headless)");
        hooks_.screenshot(c.args[0]);
        framesLeft_ = 1;
    } else if (c.verb == "until") {
        parseNumber(c.args[1], v);
        untilName_ = c.args[0];
        untilDeadline_ =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(v));
    } else if (c.verb == "dump") {
        out_ << dumpJson(engine_, store_) << std::endl;
    }
    return true;
}

bool ScriptRunner::ready(const std::string& name) const {
    if (engine_.activeScene() == name) return true;
    for (auto& o : engine_.objects()) {
        if (o->name != name || !engine::Ui::visible(*o) || !o->getComponent<engine::UIRect>()) continue;
        const auto* button = o->getComponent<engine::UIButton>();
        if (!button || button->interactable) return true;
    }
    return false;
}

ScriptRunner::Status ScriptRunner::tick() {
    if (!error_.empty()) return Status::Failed;
    for (;;) {
        if (!untilName_.empty()) {
            if (!ready(untilName_)) {
                if (std::chrono::steady_clock::now() < untilDeadline_) return Status::RunFrame;
                fail(commands_[next_ - 1], "\"" + untilName_ + "\" was not there in time");
                return Status::Failed;
            }
            untilName_.clear();
        }
        if (stepTarget_) {
            if (engine_.time().stepCount < *stepTarget_) {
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
            auto& in = engine_.input();
            setPointer(in.mousePosition.x / static_cast<float>(in.screenWidth),
                       in.mousePosition.y / static_cast<float>(in.screenHeight), false);
            tapPhase_ = 0;
            framesLeft_ = 1;
            continue;
        }
        if (next_ >= commands_.size()) return Status::Done;
        const Command& c = commands_[next_++];
        if (!start(c)) return Status::Failed;
    }
}

bool ScriptRunner::clickByName(engine::Engine& engine, const std::string& name, std::string& error) {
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
    if (!engine.ui().click(*target)) {
        error = "\"" + name + "\" cannot be clicked";
        return false;
    }
    return true;
}

std::string ScriptRunner::dumpJson(engine::Engine& engine, const platform::SettingsStore* store) {
    using engine::StateDump;
    std::ostringstream os;
    os << "{\"scene\":" << StateDump::quote(engine.activeScene())
       << ",\"time\":" << StateDump::number(engine.time().time)
       << ",\"timeScale\":" << StateDump::number(engine.time().timeScale) << ",\"ui\":[";
    bool first = true;
    for (auto& o : engine.objects()) {
        if (!o->getComponent<engine::UIRect>() || !engine::Ui::visible(*o)) continue;
        os << (first ? "" : ",") << "{\"name\":" << StateDump::quote(o->name);
        if (auto* t = o->getComponent<engine::UIText>()) os << ",\"text\":" << StateDump::quote(t->text);
        if (auto* b = o->getComponent<engine::UIButton>())
            os << ",\"button\":" << (b->interactable ? "true" : "false");
        if (auto* f = o->getComponent<engine::UIInputField>())
            os << ",\"input\":" << StateDump::quote(f->text);
        if (auto* img = o->getComponent<engine::UIImage>();
            img && img->fillMethod != engine::UIImage::Fill::None)
            os << ",\"fill\":" << StateDump::number(img->fillAmount);
        os << "}";
        first = false;
    }
    // The scene managers' fields by their game names; every other reporting component under its
    // object's name (a repeated name gets "#<instance id>").
    os << "],\"state\":{";
    first = true;
    for (engine::Component* c : engine.liveComponents()) {
        if (!c->isActiveAndEnabled() || !engine.isSingleton(c)) continue;
        StateDump d;
        c->dumpState(d);
        for (auto& [k, v] : d.fields()) {
            os << (first ? "" : ",") << StateDump::quote(k) << ":" << v;
            first = false;
        }
    }
    os << "},\"objects\":{";
    first = true;
    std::set<std::string> seen;
    for (engine::Component* c : engine.liveComponents()) {
        if (!c->isActiveAndEnabled() || engine.isSingleton(c)) continue;
        StateDump d;
        c->dumpState(d);
        if (d.fields().empty()) continue;
        std::string name = c->gameObject().name;
        if (!seen.insert(name).second) name += "#" + std::to_string(c->gameObject().instanceId());
        os << (first ? "" : ",") << StateDump::quote(name) << ":{";
        bool f2 = true;
        for (auto& [k, v] : d.fields()) {
            os << (f2 ? "" : ",") << StateDump::quote(k) << ":" << v;
            f2 = false;
        }
        os << "}";
        first = false;
    }
    os << "},\"settings\":{";
    if (store) {
        first = true;
        for (auto& e : store->entries()) {
            os << (first ? "" : ",") << StateDump::quote(e.key) << ":";
            if (auto* i = std::get_if<std::int32_t>(&e.value))
                os << *i;
            else
                os << StateDump::quote(std::get<std::string>(e.value));
            first = false;
        }
    }
    os << "}}";
    return os.str();
}

}  // namespace game
