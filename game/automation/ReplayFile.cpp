/*
 * Turns a recorded run into lines of text and back. The two static writers stream the header and
 * then one line per frame, holding what differs from the previous frame. The reader reverses this:
 * it keeps one running set of devices and one running clock, applies a line's changes to them and
 * stores a full copy as the frame. Because both directions build on the previous frame, lines must
 * stay in order and both sides must start from the same devices and clock. The small helpers hold
 * the text form of numbers, bytes and buttons, and those that read refuse malformed text.
 */
#include "game/automation/ReplayFile.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace game {

namespace {

// Keys and controller buttons go into the file by their enum number, so reordering either enum
// changes what existing recordings mean. The counts also bound the indices the parser accepts.
constexpr int kKeys = static_cast<int>(engine::Key::Count);
constexpr int kPadButtons = static_cast<int>(engine::PadButton::Count);

// Eight hex digits with leading zeros: 1.0f becomes 3f800000. The fixed width matters, since
// floatBits refuses any other length.
std::string bits(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(v));
    return buf;
}

// Two digits a byte, high half first, so "Jo" becomes 4a6f and spaces or line breaks in the bytes
// cannot split a line. The loop takes unsigned chars because a negative char would index outside
// the digit table.
std::string hexBytes(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Succeeds when the whole text is one number that fits T. Trailing characters fail the end pointer
// check, and a value too large for T fails with an error code instead of wrapping.
template <class T>
bool number(std::string_view s, T& out, int base = 10) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The inverse of bits. Infinities and NaN are refused here, so callers can go on to plain range
// comparisons, which a NaN would slip through.
bool floatBits(std::string_view s, float& out) {
    std::uint32_t u = 0;
    if (s.size() != 8 || !number(s, u, 16)) return false;
    out = std::bit_cast<float>(u);
    return std::isfinite(out);
}

// The inverse of hexBytes; an odd number of digits is refused because a byte would be cut in half.
// On a bad pair, out keeps the bytes decoded up to there.
bool unhex(std::string_view s, std::string& out) {
    if (s.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        if (!number(s.substr(i, 2), v, 16)) return false;
        out += static_cast<char>(v);
    }
    return true;
}

// "x,y" as two float bit patterns.
bool point(std::string_view s, engine::Vec2& p) {
    // One search for the comma is enough: a second comma would make the right half longer than
    // eight characters, and floatBits would refuse it.
    const auto comma = s.find(',');
    return comma != std::string_view::npos && floatBits(s.substr(0, comma), p.x) &&
           floatBits(s.substr(comma + 1), p.y);
}

// The state of one button in one frame: whether it is down, and whether it was pressed or released
// within the frame. The three are kept apart because a quick tap can press and release in the same
// frame, which held alone would not show.
struct Trio {
    bool held, down, up;
    bool operator==(const Trio&) const = default;
};
Trio button(const engine::Input& in, int b) {
    return {in.getMouseButton(b), in.getMouseButtonDown(b), in.getMouseButtonUp(b)};
}
Trio key(const engine::Input& in, int k) {
    const auto kk = static_cast<engine::Key>(k);
    return {in.getKey(kk), in.getKeyDown(kk), in.getKeyUp(kk)};
}
Trio padButton(const engine::Input& in, int b) {
    const auto bb = static_cast<engine::PadButton>(b);
    return {in.getPadButton(bb), in.getPadButtonDown(bb), in.getPadButtonUp(bb)};
}
// Three digits in the order held, down, up: a button pressed this frame and still held is 110, and
// one let go is 001.
std::string trio(Trio t) {
    return std::string(1, t.held ? '1' : '0') + (t.down ? '1' : '0') + (t.up ? '1' : '0');
}
bool parseTrio(std::string_view s, Trio& t) {
    if (s.size() != 3) return false;
    for (char c : s)
        if (c != '0' && c != '1') return false;
    t = {s[0] == '1', s[1] == '1', s[2] == '1'};
    return true;
}

}  // namespace

void ReplayFile::writeHeader(std::ostream& out, const ReplayFile& h) {
    out << "zorvex-replay " << kVersion << "\n";
    out << "scene " << h.scene << "\n";
    out << "seed " << h.seed << "\n";
    out << "clock " << h.clockMs << " " << h.utcOffsetMinutes << "\n";
    out << "lang " << h.language << "\n";
    out << "ads";
    for (const auto& item : h.adItems) out << " " << item;
    out << "\n";
    // The letter after "store" records the value's type, so the parser can rebuild the same
    // alternative of the variant.
    for (const auto& e : h.store) {
        if (const auto* i = std::get_if<std::int32_t>(&e.value))
            out << "store i " << e.key << " " << *i << "\n";
        else
            out << "store s " << e.key << " " << hexBytes(std::get<std::string>(e.value)) << "\n";
    }
    out << "frames\n";
}

// For the first frame, the caller must pass what the parser starts from: a default Input as `last`
// and the header's clock as `lastClockMs`. Other starting values would leave out or misstate
// changes, and the error would carry through the later frames.
void ReplayFile::writeFrame(std::ostream& out, float dt, std::int64_t clockMs, std::int64_t lastClockMs,
                            const engine::Input& in, const engine::Input& last) {
    out << "f " << bits(dt);
    // The clock is written as a signed step: going from 1000 to 1016 gives c16, and a clock set
    // back by 5 ms gives c-5.
    if (clockMs != lastClockMs) out << " c" << clockMs - lastClockMs;
    if (in.mousePosition != last.mousePosition)
        out << " p" << bits(in.mousePosition.x) << "," << bits(in.mousePosition.y);
    // The count and the positions are written together when either changes, since the parser
    // replaces both from one item. The first position follows a colon and later ones a semicolon.
    if (in.touchCount != last.touchCount || in.touches != last.touches) {
        out << " t" << in.touchCount;
        for (std::size_t i = 0; i < in.touches.size(); ++i)
            out << (i == 0 ? ":" : ";") << bits(in.touches[i].x) << "," << bits(in.touches[i].y);
    }
    if (in.screenWidth != last.screenWidth || in.screenHeight != last.screenHeight)
        out << " s" << in.screenWidth << "," << in.screenHeight;
    // A button or key is written when it is not simply as it was: held changed, or pressed or
    // released within the frame.
    for (int b = 0; b < 3; ++b)
        if (const Trio t = button(in, b); !(t == Trio{last.getMouseButton(b), false, false}))
            out << " b" << b << "=" << trio(t);
    for (int k = 0; k < kKeys; ++k)
        if (const Trio t = key(in, k); !(t == Trio{key(last, k).held, false, false}))
            out << " k" << k << "=" << trio(t);
    // Typed text belongs to its own frame, so it is written whenever there is some, without
    // comparing it with the previous frame.
    if (!in.inputString().empty()) out << " x" << hexBytes(in.inputString());
    if (in.padConnected != last.padConnected) out << " g" << (in.padConnected ? 1 : 0);
    if (in.padStick != last.padStick) out << " a" << bits(in.padStick.x) << "," << bits(in.padStick.y);
    for (int b = 0; b < kPadButtons; ++b)
        if (const Trio t = padButton(in, b); !(t == Trio{padButton(last, b).held, false, false}))
            out << " j" << b << "=" << trio(t);
    out << "\n";
}

// Adds the path to the parser's message, which already names the line. After a failure the object
// may hold part of the file, so its contents should not be used.
bool ReplayFile::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path;
        return false;
    }
    if (!parse(in, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

namespace {

// The years the clock can be set to and written back (as the command line's --clock takes them), in
// milliseconds since 1970; a file that steps the clock outside them is refused, not wrapped.
constexpr std::int64_t kFirstClockMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::sys_days{std::chrono::year{0} / std::chrono::January / 1}.time_since_epoch())
        .count();
// The first millisecond of year 10000, and so an exclusive bound: the last accepted time is one
// millisecond earlier.
constexpr std::int64_t kPastLastClockMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::sys_days{std::chrono::year{10000} / std::chrono::January / 1}.time_since_epoch())
        .count();

bool clockInRange(std::int64_t ms) {
    return ms >= kFirstClockMs && ms < kPastLastClockMs;
}

}  // namespace

bool ReplayFile::parse(std::istream& in, std::string& error) {
    *this = ReplayFile{};
    std::string line;
    int lineNo = 0;
    bool inFrames = false, ended = false;
    engine::Input devices;  // the devices as the last frame left them
    std::int64_t clock = 0;
    // Events come before the frame they belong to, so they wait here in file order until the next
    // "f" line takes them.
    std::vector<Frame::Event> pending;
    // Returns false so that a failing check can set the message and leave in one statement. It
    // holds lineNo by reference and so reports the line being read.
    auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The file is opened in binary mode, so a line ending in CR LF still carries its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (lineNo == 1) {
            int version = 0;
            if (verb != "zorvex-replay" || !(words >> version)) return bad("not a Zorvex replay");
            if (version < kOldestVersion || version > kVersion)
                return bad("replay version " + std::to_string(version) + ", this game reads versions " +
                           std::to_string(kOldestVersion) + " to " + std::to_string(kVersion));
            continue;
        }
        if (verb.empty()) continue;
        if (ended) return bad("nothing may follow \"end\"");
        if (!inFrames) {
            if (verb == "scene") {
                if (!(words >> scene)) return bad("scene needs a name");
            } else if (verb == "seed") {
                if (!(words >> seed)) return bad("seed needs a number");
            } else if (verb == "clock") {
                if (!(words >> clockMs >> utcOffsetMinutes) || utcOffsetMinutes < -24 * 60 ||
                    utcOffsetMinutes > 24 * 60 || !clockInRange(clockMs))
                    return bad("clock needs UTC milliseconds (years 0000 to 9999) and an offset in minutes");
                clock = clockMs;
            } else if (verb == "lang") {
                if (!(words >> language) || language < 0 || language > 1) return bad("lang is 0 or 1");
            } else if (verb == "ads") {
                for (std::string item; words >> item;) adItems.push_back(item);
            } else if (verb == "store") {
                std::string kind, key, value;
                if (!(words >> kind >> key >> value)) return bad("store needs a kind, a key and a value");
                if (kind == "i") {
                    std::int32_t v = 0;
                    if (!number(value, v)) return bad("store i needs a 32-bit int");
                    store.push_back({key, v});
                } else if (kind == "s") {
                    std::string v;
                    if (!unhex(value, v)) return bad("store s needs hex bytes");
                    store.push_back({key, v});
                } else {
                    return bad("store kind is i or s");
                }
            } else if (verb == "frames") {
                // The scene is the one header value that is required. From here on the verb
                // "scene" means a scene load before a frame, no longer the starting scene.
                if (scene.empty()) return bad("no scene before the frames");
                inFrames = true;
            } else {
                return bad("unknown header line \"" + verb + "\"");
            }
            continue;
        }
        if (verb == "bot" || verb == "pause") {
            int on = 0;
            if (!(words >> on) || (on != 0 && on != 1)) return bad(verb + " takes 0 or 1");
            pending.push_back(
                {verb == "bot" ? Frame::Event::Kind::Bot : Frame::Event::Kind::Pause, on == 1, {}});
        } else if (verb == "click" || verb == "scene") {
            // The rest of the line: an element's name may hold spaces.
            std::string name;
            std::getline(words >> std::ws, name);
            if (name.empty()) return bad(verb + " needs a name");
            pending.push_back(
                {verb == "click" ? Frame::Event::Kind::Click : Frame::Event::Kind::Scene, false, name});
        } else if (verb == "h" || verb == "end") {
            std::size_t n = 0;
            std::string hash;
            std::uint64_t h = 0;
            if (!(words >> n >> hash) || !number(hash, h, 16))
                return bad(verb + " needs a frame count and a hash");
            // The count must equal the frames read so far: "h 3" is valid only straight after the
            // third frame and before the fourth. This catches a frame line that was lost or
            // repeated.
            if (n != frames.size())
                return bad(verb + " names frame " + std::to_string(n) + " after frame " +
                           std::to_string(frames.size()));
            if (verb == "h") {
                checkpoints.emplace_back(n, h);
            } else {
                finalHash = h;
                ended = true;
            }
        } else if (verb == "f") {
            Frame f;
            std::string tok;
            if (!(words >> tok) || !floatBits(tok, f.dt) || f.dt < 0 || f.dt > 10)
                return bad("a frame starts with its length");
            // The writer compares buttons with the previous held state and no press or release, so
            // the last frame has to be closed before this line's changes are applied.
            devices.endFrame();
            while (words >> tok) {
                const char tag = tok[0];
                const std::string_view rest = std::string_view(tok).substr(1);
                if (tag == 'c') {
                    std::int64_t d = 0;
                    // Both ends are in range, so a step within it cannot overflow.
                    if (!number(rest, d) || d <= kFirstClockMs - kPastLastClockMs ||
                        d >= kPastLastClockMs - kFirstClockMs || !clockInRange(clock + d))
                        return bad("clock step " + tok + " leaves the years 0000 to 9999");
                    clock += d;
                } else if (tag == 'p') {
                    if (!point(rest, devices.mousePosition)) return bad("bad pointer " + tok);
                } else if (tag == 't') {
                    const auto colon = rest.find(':');
                    int n = 0;
                    if (!number(rest.substr(0, colon), n) || n < 0 || n > 10)
                        return bad("bad touches " + tok);
                    devices.touchCount = n;
                    // Cleared even when no positions follow, so a plain t0 also drops the earlier
                    // points.
                    devices.touches.clear();
                    if (colon != std::string_view::npos) {
                        std::string_view list = rest.substr(colon + 1);
                        while (!list.empty()) {
                            const auto semi = list.find(';');
                            engine::Vec2 p;
                            if (!point(list.substr(0, semi), p) || devices.touches.size() >= 10)
                                return bad("bad touches " + tok);
                            devices.touches.push_back(p);
                            list =
                                semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
                        }
                    }
                } else if (tag == 's') {
                    const auto comma = rest.find(',');
                    int w = 0, h = 0;
                    if (comma == std::string_view::npos || !number(rest.substr(0, comma), w) ||
                        !number(rest.substr(comma + 1), h) || w < 1 || h < 1 || w > 65536 || h > 65536)
                        return bad("bad screen size " + tok);
                    devices.screenWidth = w;
                    devices.screenHeight = h;
                } else if (tag == 'b' || tag == 'k' || tag == 'j') {
                    const auto eq = rest.find('=');
                    int i = 0;
                    Trio t{};
                    // The index is checked against the count for its kind before it is cast to an
                    // enum or handed to the devices.
                    const int count = tag == 'b' ? 3 : (tag == 'k' ? kKeys : kPadButtons);
                    if (eq == std::string_view::npos || !number(rest.substr(0, eq), i) ||
                        !parseTrio(rest.substr(eq + 1), t) || i < 0 || i >= count)
                        return bad("bad button or key " + tok);
                    if (tag == 'b')
                        devices.restoreMouseButton(i, t.held, t.down, t.up);
                    else if (tag == 'k')
                        devices.restoreKey(static_cast<engine::Key>(i), t.held, t.down, t.up);
                    else
                        devices.restorePadButton(static_cast<engine::PadButton>(i), t.held, t.down, t.up);
                } else if (tag == 'g') {
                    if (rest != "0" && rest != "1") return bad("bad controller " + tok);
                    devices.padConnected = rest == "1";
                } else if (tag == 'a') {
                    // Read into a local first, so the range check comes before the devices change.
                    engine::Vec2 stick;
                    if (!point(rest, stick) || stick.x < -1 || stick.x > 1 || stick.y < -1 || stick.y > 1)
                        return bad("bad stick " + tok);
                    devices.padStick = stick;
                } else if (tag == 'x') {
                    std::string text;
                    if (!unhex(rest, text)) return bad("bad text " + tok);
                    devices.addText(text);
                } else {
                    return bad("unknown frame item " + tok);
                }
            }
            // The clock and devices carry over, so a frame whose line has no items besides its
            // length still gets a complete state and can be used without the frames before it.
            f.clockMs = clock;
            f.input = devices;
            f.events = std::move(pending);
            // A moved-from vector is valid but its contents are unspecified, so it is emptied
            // explicitly before collecting the next frame's events.
            pending.clear();
            frames.push_back(std::move(f));
        } else {
            return bad("unknown line \"" + verb + "\"");
        }
    }
    if (lineNo == 0) return bad("empty file");
    // This asks for the "frames" line, not for a frame: a file that has the line and nothing after
    // it is accepted with an empty list.
    if (!inFrames) return bad("no frames");
    return true;
}

}  // namespace game
