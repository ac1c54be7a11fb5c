/*
 * Judges whether an uploaded race run could have been flown in the game, and names the first rule
 * it breaks. The fields are first read into one record, then its numbers, the sizes of its two
 * sample blobs, the flown path, the orientation and the pilot's name are checked in that order.
 * Each stage relies on the ones before it: ranges guard later table lookups, and blob lengths
 * guard the raw reads of samples. Route geometry is computed once and shared by all checks.
 * Separate helpers reduce a path to a sparse fingerprint and measure whether two paths are nearly
 * the same.
 */
#include "game/race/RunCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include "game/core/SputnikModels.h"
#include "game/core/filter.h"
#include "game/race/RouteTable.h"
#include "game/race/constants.h"
#include "game/race/routeSetup.h"
#include "platform/RecordsSchema.h"

namespace game {

namespace {

using Reason = RunCheck::Reason;
using platform::RecordBytes;
using platform::RecordField;

struct P {
    double x = 0, y = 0, z = 0;
};
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(P a) {
    return std::sqrt(dot(a, a));
}
// Distance from c to the segment a..b.
double segmentDistance(P a, P b, P c) {
    // Projects c on the line and clamps to the ends. For a = (0,0,0), b = (10,0,0), c = (12,3,0),
    // t is 1.2, clamped to 1, so the distance is taken from b: about 3.61. When a and b coincide,
    // t stays 0 and the distance is simply that to a.
    const P ab = b - a;
    const double len2 = dot(ab, ab);
    double t = len2 > 0 ? dot(c - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const P q{a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t};
    return length(c - q);
}

// Where a route's cities, start and finish stand in the world: the route tables, turned once.
struct RouteGeometry {
    std::vector<P> cities;
    P start, finish;
};

P toP(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}

// Indexed by route number and built on the first call, which also reads the route tables and so
// can fail with their error. Cities and finish are placed at the flight radius, the same sphere
// checkPath holds the samples to.
const std::array<RouteGeometry, RouteTable::kRoutes>& geometry() {
    static const auto table = [] {
        std::array<RouteGeometry, RouteTable::kRoutes> out;
        for (int r = 0; r < RouteTable::kRoutes; ++r) {
            RouteGeometry& g = out[static_cast<std::size_t>(r)];
            const int n = static_cast<int>(RouteTable::instance().cities(r).size());
            for (int c = 0; c < n; ++c)
                g.cities.push_back(toP(cityPosition(r, c, static_cast<float>(RunCheck::kFlightRadius))));
            g.start = toP(constants::posStartSp()[static_cast<std::size_t>(r)]);
            g.finish = toP(finishPosition(r, static_cast<float>(RunCheck::kFlightRadius)));
        }
        return out;
    }();
    return table;
}

// Assembles the bytes lowest first, so the result does not depend on the machine's byte order: 00
// 00 80 3F reads as 1.0. The copy through memcpy avoids reading an integer through a float
// pointer.
float readFloat(const std::uint8_t* p) {
    std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Element k is three floats from byte 12 * k, so element 2 starts at byte 24. Nothing is
// bounds-checked here: the caller must keep k below size / 12.
P element(const RecordBytes& bytes, std::size_t k) {
    const std::uint8_t* e = bytes.data() + 12 * k;
    return {readFloat(e), readFloat(e + 4), readFloat(e + 8)};
}

RunCheck::Verdict refuse(Reason reason, std::string field, std::string detail) {
    return {reason, std::move(field), std::move(detail)};
}

// The upload's fields, as the game writes them.
constexpr std::array<const char*, 10> kUploadFields = {"name", "tipe",  "dead",  "time", "day",
                                                       "year", "point", "score", "pos",  "angle"};

// The two blobs are borrowed from the field list, not copied, so that list must outlive the
// record.
struct Run {
    std::string name;
    std::int64_t tipe = 0, dead = 0, time = 0, day = 0, year = 0, point = 0, score = 0;
    const RecordBytes* pos = nullptr;
    const RecordBytes* angle = nullptr;
};

// Fields may come in any order, but each exactly once and with its own type. When this returns
// nothing, both blob pointers are set, which the later checks rely on without testing them.
std::optional<RunCheck::Verdict> readRun(const std::vector<RecordField>& fields, Run& run) {
    std::array<bool, kUploadFields.size()> seen{};
    for (const RecordField& f : fields) {
        std::size_t i = 0;
        while (i < kUploadFields.size() && f.name != kUploadFields[i]) ++i;
        if (i == kUploadFields.size()) return refuse(Reason::UnknownField, f.name, "not a field of a run");
        // A repeated field is refused under the same reason as an unknown one; only the detail
        // text differs. Without this the later value would silently replace the earlier.
        if (seen[i]) return refuse(Reason::UnknownField, f.name, "given twice");
        seen[i] = true;
        if (f.name == "name") {
            const auto* s = std::get_if<std::string>(&f.value);
            if (!s) return refuse(Reason::WrongType, f.name, "not a text");
            run.name = *s;
        } else if (f.name == "pos" || f.name == "angle") {
            const auto* b = std::get_if<RecordBytes>(&f.value);
            if (!b) return refuse(Reason::WrongType, f.name, "not bytes");
            (f.name == "pos" ? run.pos : run.angle) = b;
        } else {
            const auto* v = std::get_if<std::int64_t>(&f.value);
            if (!v) return refuse(Reason::WrongType, f.name, "not an integer");
            // Values arrive as 64-bit integers; holding them to 32 bits keeps the later arithmetic
            // far from overflow.
            if (*v < std::numeric_limits<std::int32_t>::min() ||
                *v > std::numeric_limits<std::int32_t>::max())
                return refuse(Reason::OutOfRange, f.name, "outside 32 bits");
            std::int64_t* slot = f.name == "tipe"    ? &run.tipe
                                 : f.name == "dead"  ? &run.dead
                                 : f.name == "time"  ? &run.time
                                 : f.name == "day"   ? &run.day
                                 : f.name == "year"  ? &run.year
                                 : f.name == "point" ? &run.point
                                                     : &run.score;
            *slot = *v;
        }
    }
    for (std::size_t i = 0; i < kUploadFields.size(); ++i)
        if (!seen[i]) return refuse(Reason::MissingField, kUploadFields[i], "missing");
    return std::nullopt;
}

// The ranges of model and city count matter beyond this function: checkPath looks up the model's
// speed with one and indexes the route's cities up to the other.
std::optional<RunCheck::Verdict> checkNumbers(const Run& run, int cityCount) {
    const auto range = [](const char* field, std::int64_t v, std::int64_t lo,
                          std::int64_t hi) -> std::optional<RunCheck::Verdict> {
        if (v >= lo && v <= hi) return std::nullopt;
        return refuse(Reason::OutOfRange, field,
                      std::to_string(v) + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
    };
    if (auto v = range("tipe", run.tipe, 0, SputnikModels::kModelCount - 1)) return v;
    if (auto v = range("dead", run.dead, 0, 2)) return v;
    if (auto v = range("point", run.point, 0, cityCount)) return v;
    if (auto v = range("time", run.time, 0, RunCheck::kMaxTime - 1)) return v;
    if (auto v = range("day", run.day, 1, 366)) return v;
    if (auto v = range("year", run.year, 1, 9999)) return v;
    // A completed run (dead is 2) scores its time, so 83200 ms gives 83200. Any other run scores
    // by cities passed: with 6 of them, 150000 - 6000 = 144000. Fewer is better in both cases.
    const std::int64_t want = run.dead == 2 ? run.time : 150000 - 1000 * run.point;
    if (run.score != want)
        return refuse(Reason::ScoreMismatch, "score",
                      std::to_string(run.score) + " where the rule gives " + std::to_string(want));
    if (run.dead == 2 && run.point != cityCount)
        return refuse(Reason::CitiesSkipped, "point",
                      "a completed run passes all " + std::to_string(cityCount));
    return std::nullopt;
}

// Establishes that both blobs hold the same whole number of 12-byte elements, at least one, so
// that later stages can read the two side by side by index.
std::optional<RunCheck::Verdict> checkBlobs(const Run& run, std::size_t& elements) {
    const std::size_t posBytes = run.pos->size(), angleBytes = run.angle->size();
    if (posBytes % 12 != 0) return refuse(Reason::BadBlobLength, "pos", std::to_string(posBytes) + " bytes");
    if (angleBytes % 12 != 0)
        return refuse(Reason::BadBlobLength, "angle", std::to_string(angleBytes) + " bytes");
    if (posBytes != angleBytes)
        return refuse(Reason::BadBlobLength, "angle",
                      std::to_string(angleBytes) + " bytes against " + std::to_string(posBytes) + " of pos");
    elements = posBytes / 12;
    if (elements > RunCheck::kMaxElements)
        return refuse(Reason::PathTooLong, "pos", std::to_string(elements) + " elements");
    // n samples are n + 1 elements; the clock passes sample k at k * 100 ms.
    const std::int64_t samples = static_cast<std::int64_t>(elements) - 1;
    // One sample either way is tolerated. A time of 12345 ms gives 123 due, so 122 to 124 samples
    // pass, which is 123 to 125 elements.
    const std::int64_t due = run.time / 100;
    // The test for no elements is needed on its own: an empty blob counts as -1 samples, which the
    // tolerance would accept for a run under 100 ms, and element 0 is read just below.
    if (elements == 0 || samples < due - 1 || samples > due + 1)
        return refuse(Reason::SampleCount, "pos",
                      std::to_string(samples) + " samples for " + std::to_string(run.time) + " ms");
    // The recorder never fills element 0.
    const P p0 = element(*run.pos, 0), a0 = element(*run.angle, 0);
    // Written as a negated equality so that a NaN is refused as well.
    if (!(p0.x == 0 && p0.y == 0 && p0.z == 0))
        return refuse(Reason::NotAtStart, "pos", "element 0 is not zero");
    if (!(a0.x == 0 && a0.y == 0 && a0.z == 0))
        return refuse(Reason::NotAtStart, "angle", "element 0 is not zero");
    return std::nullopt;
}

// A zero vector stays zero instead of becoming NaN, so its dot product with anything is 0.
P unit(P a) {
    const double l = length(a);
    return l > 0 ? P{a.x / l, a.y / l, a.z / l} : P{};
}

// Each orientation sample finite, its up axis along the step to the next sample, its local z axis to the
// centre of the globe (the recorder's Euler angles: q = Ry(y) * Rx(x) * Rz(z), degrees).
std::optional<RunCheck::Verdict> checkAngles(const Run& run, std::size_t elements) {
    // Runs after checkPath, so the positions read here are already known to be finite and near the
    // flight sphere, and the direction to the centre is well defined.
    constexpr double kDeg = 3.14159265358979323846 / 180;
    for (std::size_t k = 1; k < elements; ++k) {
        const P e = element(*run.angle, k);
        if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z))
            return refuse(Reason::BadAngle, "angle", "sample " + std::to_string(k) + " is not a number");
        // The last sample has no following step to give a heading, so only its finiteness is
        // checked.
        if (k + 1 == elements) break;
        const P p = element(*run.pos, k), step = element(*run.pos, k + 1) - p;
        // A satellite that hardly moves has no heading to compare with.
        if (length(step) < 0.05) continue;
        const double sx = std::sin(e.x * kDeg), cx = std::cos(e.x * kDeg), sy = std::sin(e.y * kDeg),
                     cy = std::cos(e.y * kDeg), sz = std::sin(e.z * kDeg), cz = std::cos(e.z * kDeg);
        // The second and third columns of the rotation matrix, that is, the local y and z axes
        // turned into the world. With all angles zero they are (0,1,0) and (0,0,1).
        const P up{-sz * cy + cz * sx * sy, cz * cx, sz * sy + cz * sx * cy};
        const P forward{cx * sy, -sx, cx * cy};
        // Position vectors point outward from the globe's centre, so a z axis aimed at the centre
        // gives a dot product near -1, hence the negative limit.
        if (dot(up, unit(step)) < RunCheck::kMinHeadingCos || dot(forward, unit(p)) > -RunCheck::kMinDownCos)
            return refuse(Reason::BadAngle, "angle",
                          "sample " + std::to_string(k) + " is not along the path's heading");
    }
    return std::nullopt;
}

std::optional<RunCheck::Verdict> checkPath(const Run& run, std::size_t elements, const RouteGeometry& g) {
    // Steps of this run's own model; a jump beyond what even the fastest model could make is a teleport.
    const double step = RunCheck::maxStep(static_cast<int>(run.tipe));
    const double jump = RunCheck::maxStep() * RunCheck::kTeleportFactor;
    double flown = 0;
    // Index of the next city due. It only moves forward, so cities count in route order alone, and
    // one step may pass several. Testing the segment between samples, not the samples themselves,
    // catches a city flown through between two of them.
    std::size_t target = 0;
    const auto points = static_cast<std::size_t>(run.point);
    // Element 0 is all zeros, so the first real sample is measured from the start gate instead.
    P prev = g.start;
    for (std::size_t k = 1; k < elements; ++k) {
        const P p = element(*run.pos, k);
        const double r = length(p);
        // Written so that NaN fails too.
        if (!(std::abs(r - RunCheck::kFlightRadius) <= RunCheck::kSphereSlack))
            return refuse(Reason::OffSphere, "pos",
                          "sample " + std::to_string(k) + " at radius " + std::to_string(r));
        // The radius test above has already refused NaN, so this distance is a real number and the
        // comparisons below can be relied on.
        const double d = length(p - prev);
        // The stretch from the gate to sample 1 is held to the step limits but left out of the
        // average, which covers only intervals between recorded samples.
        if (k > 1) flown += d;
        // Tested before the model's own limit, so that a leap is reported as a teleport and not
        // merely as too fast.
        if (d > jump)
            return refuse(Reason::Teleport, "pos",
                          "sample " + std::to_string(k) + " jumps " + std::to_string(d));
        if (d > step)
            return refuse(Reason::TooFast, "pos",
                          "sample " + std::to_string(k) + " moves " + std::to_string(d));
        while (target < points && segmentDistance(prev, p, g.cities[target]) <= RunCheck::kReach) ++target;
        prev = p;
    }
    // On average no faster than the model at its top level, over a run long enough to tell.
    const double top = SputnikModels::speed(static_cast<int>(run.tipe), SputnikModels::kMaxLevel);
    // Twelve elements are samples 1 to 11, ten intervals of 0.1 s: one second of flight at the
    // least. The single-step limit allows top thrust, while this one holds the whole run closer to
    // the model's plain speed.
    if (elements >= 12) {
        const double average = flown / (static_cast<double>(elements - 2) * 0.1);
        if (average > top * RunCheck::kAverageSlack)
            return refuse(Reason::TooFast, "pos",
                          "flies " + std::to_string(average) + " units a second on average, its model " +
                              std::to_string(top));
    }
    // The run may end up to one sample after its last one: that much flight is unseen.
    while (target < points && length(g.cities[target] - prev) <= RunCheck::kReach + step) ++target;
    if (target < points)
        return refuse(
            Reason::CitiesSkipped, "pos",
            "passes " + std::to_string(target) + " of the " + std::to_string(points) + " cities it claims");
    // Either gate is accepted as the end of a completed run, with one full step added to the reach
    // for the flight after the last sample.
    if (run.dead == 2 && length(g.finish - prev) > RunCheck::kReach + step &&
        length(g.start - prev) > RunCheck::kReach + step)
        return refuse(Reason::FinishNotReached, "pos", "ends away from the gates");
    return std::nullopt;
}

}  // namespace

// Accepts the prefix followed by one to five digits with no leading zero: Sputnik7 and
// Sputnik99999 pass, while Sputnik, Sputnik07 and Sputnik123456 do not. check() lets such names
// skip the filter.
bool RunCheck::defaultName(const std::string& name) {
    constexpr std::string_view prefix = "Sputnik";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 5 ||
        name.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (name[prefix.size()] == '0') return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

double RunCheck::maxStep() {
    double fastest = 0;
    for (int m = 0; m < SputnikModels::kModelCount; ++m) fastest = std::max(fastest, maxStep(m));
    return fastest;
}

// The farthest a model can move between two samples: its speed at the top level, under the
// strongest thrust, over the longest span allowed for a sample. The model number must be a valid
// one.
double RunCheck::maxStep(int model) {
    return SputnikModels::speed(model, SputnikModels::kMaxLevel) * kTopThrust * kSampleSpan;
}

// Decodes the name as UTF-8 one code point at a time and refuses it at the first bad byte or
// unwanted character. The size limit counts bytes, so Cyrillic letters use it up twice as fast as
// Latin ones.
bool RunCheck::plainName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t cp = s[i];
        // The lead byte's top bits give the length: 0x41 is 1 byte, 0xD0 is 2. A stray
        // continuation byte such as 0x80 matches none and gives 0.
        std::size_t len = cp < 0x80 ? 1 : (cp >> 5) == 6 ? 2 : (cp >> 4) == 14 ? 3 : (cp >> 3) == 30 ? 4 : 0;
        // Also refuses a sequence cut off by the end of the name, before its missing bytes are
        // read.
        if (len == 0 || i + len > n) return false;
        // Drops the length bits, keeping 5, 4 or 3 bits for lengths 2, 3 and 4. For D0 9F this
        // leaves 0x10, and the loop makes it 0x10 << 6 | 0x1F = 0x41F.
        if (len > 1) cp &= 0x3Fu >> (len - 1);
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (s[i + k] & 0x3Fu);
        }
        // Over-long forms, surrogates and beyond Unicode are not UTF-8.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length and holds the smallest code point that needs it. C0 80
        // decodes to 0, below the 0x80 that two bytes require, and is refused.
        if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        // Control characters (a forged log line, a broken label), line separators and the marks that turn
        // text direction around what follows.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
            (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
            return false;
        i += len;
    }
    return true;
}

// Keeps every tenth element, starting from element 10. A blob of 35 elements yields 10, 20 and 30,
// 36 bytes in all; one shorter than 11 elements yields nothing. The bytes are copied unchanged, so
// equal paths give equal fingerprints.
platform::RecordBytes RunCheck::fingerprint(const platform::RecordBytes& pos) {
    platform::RecordBytes out;
    for (std::size_t k = 10; 12 * k + 12 <= pos.size(); k += 10)
        out.insert(out.end(), pos.begin() + static_cast<std::ptrdiff_t>(12 * k),
                   pos.begin() + static_cast<std::ptrdiff_t>(12 * k + 12));
    return out;
}

bool RunCheck::sameRun(const platform::RecordBytes& a, const platform::RecordBytes& b) {
    // Runs of about the same length, long enough that two honest ones part ways.
    const std::size_t na = a.size() / 12, nb = b.size() / 12, n = std::min(na, nb);
    // At least five shared elements are needed, and lengths may differ by two at most: 100 against
    // 102 elements are compared, 100 against 103 are not.
    if (n < 5 || std::max(na, nb) - n > 2) return false;
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double d = length(element(a, k) - element(b, k));
        // A single NaN would make the whole mean NaN; a huge distance in its place counts the
        // elements as far apart.
        sum += std::isfinite(d) ? d : 1e9;
    }
    // The mean distance between elements of the same index, so a copy with small changes still
    // matches, while the same path shifted in time may not.
    return sum / static_cast<double>(n) <= kCopyDistance;
}

// Takes the fields of a document that may also carry a timestamp. It is dropped first, because
// readRun refuses any field outside the upload's own list.
RunCheck::Verdict RunCheck::checkDocument(const std::string& collection,
                                          const std::vector<platform::RecordField>& fields,
                                          const NameCheck& nameOk) {
    std::vector<platform::RecordField> run;
    run.reserve(fields.size());
    for (const auto& f : fields)
        if (f.name != "timestmp") run.push_back(f);
    return check(collection, run, nameOk);
}

RunCheck::Verdict RunCheck::check(const std::string& collection,
                                  const std::vector<platform::RecordField>& fields, const NameCheck& nameOk) {
    // A collection's position in this list is used directly as the route number, so the list must
    // keep the route table's order and be no longer than it.
    const auto& names = platform::RecordsSchema::kCollections;
    const auto it = std::find(names.begin(), names.end(), collection);
    if (it == names.end())
        return refuse(Reason::UnknownRoute, "collection", "no route \"" + collection + "\"");
    const auto route = static_cast<std::size_t>(it - names.begin());
    const RouteGeometry& g = geometry()[route];

    Run run;
    if (auto v = readRun(fields, run)) return *v;
    if (auto v = checkNumbers(run, static_cast<int>(g.cities.size()))) return *v;
    std::size_t elements = 0;
    if (auto v = checkBlobs(run, elements)) return *v;
    if (auto v = checkPath(run, elements, g)) return *v;
    if (auto v = checkAngles(run, elements)) return *v;
    // Comes before the filter, so that the filter sees only well-formed text.
    if (!plainName(run.name))
        return refuse(Reason::NameRefused, "name",
                      "empty, over-long, or with control or direction characters");
    // A generated name needs no filter. Otherwise the caller's check decides, and the built-in
    // filter steps in only when none was given.
    const bool named = defaultName(run.name) || (nameOk ? nameOk(run.name) : filter::getRecenz(run.name));
    if (!named) return refuse(Reason::NameRefused, "name", "refused by the filter");
    return {};
}

// These strings are fixed identifiers, separate from the readable detail in a verdict. The switch
// has no default, so compilers that warn about unhandled enum values can point out a new reason;
// the last return serves values outside the enum.
const char* RunCheck::reasonName(Reason reason) {
    switch (reason) {
        case Reason::None:
            return "ok";
        case Reason::UnknownRoute:
            return "unknown_route";
        case Reason::UnknownField:
            return "unknown_field";
        case Reason::MissingField:
            return "missing_field";
        case Reason::WrongType:
            return "wrong_type";
        case Reason::OutOfRange:
            return "out_of_range";
        case Reason::ScoreMismatch:
            return "score_mismatch";
        case Reason::BadBlobLength:
            return "bad_blob_length";
        case Reason::PathTooLong:
            return "path_too_long";
        case Reason::SampleCount:
            return "sample_count";
        case Reason::NotAtStart:
            return "not_at_start";
        case Reason::OffSphere:
            return "off_sphere";
        case Reason::Teleport:
            return "teleport";
        case Reason::TooFast:
            return "too_fast";
        case Reason::CitiesSkipped:
            return "cities_skipped";
        case Reason::FinishNotReached:
            return "finish_not_reached";
        case Reason::NameRefused:
            return "name_refused";
        case Reason::BadAngle:
            return "bad_angle";
        case Reason::Copy:
            return "copy";
    }
    return "unknown";
}

}  // namespace game
