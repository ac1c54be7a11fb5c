// Uploads as a client can send them: the genuine runs the autopilot flew are stored, and forged ones are
// refused with the reason that fits, counted, and not stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

#include "game/race/RouteTable.h"
#include "game/race/RunCheck.h"
#include "game/race/routeSetup.h"
#include "platform/RecordsSchema.h"
#include "server/records/SqliteRecordsBackend.h"
#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

using game::RunCheck;
using platform::RecordBytes;
using platform::RecordField;
using Fields = std::vector<RecordField>;

// A sample is 12 bytes, three floats for x, y and z, so component c of sample k starts at byte 12k
// + 4c: sample 2's z is at 32. The bytes go through memcpy because a byte buffer may not simply be
// read as floats. Neither this nor setF checks bounds, so k must be below size / 12 and c from 0
// to 2.
float getF(const RecordBytes& b, std::size_t k, int c) {
    float f;
    std::memcpy(&f, b.data() + 12 * k + 4 * static_cast<std::size_t>(c), 4);
    return f;
}
void setF(RecordBytes& b, std::size_t k, int c, float f) {
    std::memcpy(b.data() + 12 * k + 4 * static_cast<std::size_t>(c), &f, 4);
}

// Moves sample k and every later one by the same turn about the z axis (so the path stays on the sphere).
RecordBytes turnFrom(RecordBytes b, std::size_t from, double radians) {
    // The samples from `from` on keep their distances to each other, so the one step that grows is
    // the one from `from - 1` to `from`. With 0.5 radians a point at distance r from the z axis
    // jumps about 0.49 r.
    for (std::size_t k = from; k < b.size() / 12; ++k) {
        // Both coordinates are read before either is written, since the new y needs the old x.
        const double x = getF(b, k, 0), y = getF(b, k, 1);
        setF(b, k, 0, static_cast<float>(x * std::cos(radians) - y * std::sin(radians)));
        setF(b, k, 1, static_cast<float>(x * std::sin(radians) + y * std::cos(radians)));
    }
    return b;
}

// A run's path with every sample pulled along: each step `factor` times as long, along the same course
// (on a sphere a great circle from the start: the first sample's direction kept, spread out).
RecordBytes stretched(const RecordBytes& b, double factor) {
    RecordBytes out = b;
    const std::size_t n = b.size() / 12;
    // Samples 0 and 1 stay as they are: element 0 has to remain zero, and sample 1 is the start
    // the course is spread out from.
    for (std::size_t k = 2; k < n; ++k) {
        // With factor 5, sample 2 takes old sample 6 and sample 3 takes old 11. Past the end the
        // index is held at n - 1, so the path rests at its last point and the sample count still
        // fits the unchanged time and angle.
        const std::size_t src = std::min(n - 1, static_cast<std::size_t>(std::lround(1 + (k - 1) * factor)));
        // Reads from `b`, not `out`, so samples already overwritten don't feed into later ones.
        for (int c = 0; c < 3; ++c) setF(out, k, c, getF(b, src, c));
    }
    return out;
}

// A completed run that turns back along its own path 3 s after its last city, and claims the
// finish: every city passed, no gate reached.
Fields turnedBack(Fields fields, const std::string& collection) {
    const auto& names = platform::RecordsSchema::kCollections;
    // The position of the name in kCollections is the route number that the city tables are
    // indexed by, so `collection` must be one of those names.
    const int route = static_cast<int>(std::find(names.begin(), names.end(), collection) - names.begin());
    const int cities = game::RouteTable::kCityCounts[static_cast<std::size_t>(route)];
    const auto last = game::cityPosition(route, cities - 1, 21);
    const auto& pos = std::get<RecordBytes>(field(fields, "pos"));
    // j becomes the first sample within 1.0 of the last city. Zero stands for "not found yet",
    // which is why the search starts at 1 and ends as soon as j is set.
    std::size_t j = 0;
    for (std::size_t k = 1; k < pos.size() / 12 && !j; ++k) {
        const double dx = getF(pos, k, 0) - last.x, dy = getF(pos, k, 1) - last.y,
                     dz = getF(pos, k, 2) - last.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 1.0) j = k;
    }
    // Samples are 100 ms apart, so 30 of them make the 3 s. The run has to reach its last city at
    // sample 30 or later, as j - i below is unsigned.
    const std::size_t back = 30;
    // Keeps samples 0 to j; the loop then appends j - 1, j - 2 and so on down to j - 30. Retracing
    // flown samples keeps the way back on the sphere and at speeds the run itself had.
    RecordBytes path(pos.begin(), pos.begin() + static_cast<std::ptrdiff_t>(12 * (j + 1)));
    for (std::size_t i = 1; i <= back; ++i)
        path.insert(path.end(), pos.begin() + static_cast<std::ptrdiff_t>(12 * (j - i)),
                    pos.begin() + static_cast<std::ptrdiff_t>(12 * (j - i + 1)));
    // The time has to agree with the sample count, or that would be the reason given. With j =
    // 1000 the path has 1031 samples, the last at index 1030, and the time is 103050.
    const auto time = static_cast<std::int64_t>((j + back) * 100 + 50);
    // As long as the path, because unequal lengths are refused as BadBlobLength before the finish
    // could matter.
    RecordBytes angle(path.size(), 0);
    return with(with(with(with(fields, "pos", path), "angle", angle), "time", time), "score", time);
}

// A `dead` of 2 marks a completed run. The reference points into the static list behind
// shippedRuns(), so it stays valid for the whole test program.
const platform::ShippedRun& completed() {
    for (const auto& r : shippedRuns())
        if (std::get<std::int64_t>(field(r.fields, "dead")) == 2 && r.collection == "vladivostokmoskva")
            return r;
    throw std::runtime_error("no completed shipped run");
}

// Like completed(), but for a given `tipe`, so that a run can be passed off as another model's.
const platform::ShippedRun& completedBy(std::int64_t model) {
    for (const auto& r : shippedRuns())
        if (std::get<std::int64_t>(field(r.fields, "dead")) == 2 && r.collection == "vladivostokmoskva" &&
            std::get<std::int64_t>(field(r.fields, "tipe")) == model)
            return r;
    throw std::runtime_error("no completed shipped run of that model");
}

// A genuine run played `factor` times as fast: every factor-th sample kept, the time divided.
Fields spedUp(const Fields& fields, std::size_t factor) {
    const auto& pos = std::get<RecordBytes>(field(fields, "pos"));
    const auto& angle = std::get<RecordBytes>(field(fields, "angle"));
    RecordBytes p, a;
    // Starts at 0, so the zero element stays first. The same samples are taken from both blobs,
    // which therefore stay equally long, provided they were so before.
    for (std::size_t k = 0; 12 * k < pos.size(); k += factor) {
        p.insert(p.end(), pos.begin() + static_cast<std::ptrdiff_t>(12 * k),
                 pos.begin() + static_cast<std::ptrdiff_t>(12 * k + 12));
        a.insert(a.end(), angle.begin() + static_cast<std::ptrdiff_t>(12 * k),
                 angle.begin() + static_cast<std::ptrdiff_t>(12 * k + 12));
    }
    // The time is worked out from the samples kept, so that only the speed is wrong: 1001 samples
    // with factor 2 leave 501, and the time goes from 100050 to 50050. The score follows, since a
    // completed run's score is its time.
    const auto time = static_cast<std::int64_t>(p.size() / 12 - 1) * 100 + 50;
    return with(with(with(with(fields, "pos", p), "angle", a), "time", time), "score", time);
}

// The name filter given to the check and to the service here. It refuses a single name, so the
// "name refused" entry shows the filter's answer being used, while other bad names must fail by
// the check's own rules.
bool anyName(const std::string& name) {
    return name != "Forbidden";
}

TEST(RunCheck, EveryGenuineRunFlownByTheAutopilotPasses) {
    // With no runs the loop below would pass without checking anything.
    ASSERT_FALSE(shippedRuns().empty());
    int completedRuns = 0, uncompleted = 0;
    for (const auto& run : shippedRuns()) {
        // Called without a name filter, so this covers the rules on the flight and the fields.
        const auto v = RunCheck::check(run.collection, run.fields);
        EXPECT_TRUE(v.ok()) << run.collection << " " << std::get<std::string>(field(run.fields, "name"))
                            << ": " << RunCheck::reasonName(v.reason) << " " << v.field << " " << v.detail;
        (std::get<std::int64_t>(field(run.fields, "dead")) == 2 ? completedRuns : uncompleted)++;
    }
    // Both kinds must be among the shipped runs, as completed and uncompleted ones are scored by
    // different rules.
    EXPECT_GT(completedRuns, 0);
    EXPECT_GT(uncompleted, 0);
}

// One forged upload and the answer expected for it: `reason` is the rule that must refuse it and
// `field` the document field that must be blamed. `what` only labels failures.
struct Forged {
    const char* what;
    Fields fields;
    RunCheck::Reason reason;
    const char* field;
};

// Each entry starts from a genuine run and is adjusted so that one particular rule refuses it.
// Where a change would also upset another rule, such as the sample count, the other fields are
// brought into line. Both the direct check and the upload test use this list.
std::vector<Forged> forgedRuns() {
    const Fields good = completed().fields;
    const auto& pos = std::get<RecordBytes>(field(good, "pos"));
    const auto& angle = std::get<RecordBytes>(field(good, "angle"));
    const auto time = std::get<std::int64_t>(field(good, "time"));
    const std::size_t n = pos.size() / 12;

    // Both blobs lose their last 30 samples, 3 s of flight, while the time stays, so the count is
    // wrong but the lengths agree. shortAngle is used again beside the full path to get unequal
    // lengths.
    RecordBytes shortPos(pos.begin(), pos.end() - 12 * 30), shortAngle(angle.begin(), angle.end() - 12 * 30);
    // One byte more, so the length is no longer a multiple of 12.
    RecordBytes odd = pos;
    odd.push_back(0);
    RecordBytes lifted = pos;
    // Scaling z alone changes the distance from the centre, for this one sample.
    setF(lifted, n / 2, 2, getF(lifted, n / 2, 2) * 1.2f);
    RecordBytes nanPos = pos;
    // Comparisons with a NaN are false, so a test of the form "too far off" would let it through;
    // this entry pins that it is refused.
    setF(nanPos, n / 3, 0, std::nanf(""));
    RecordBytes startMoved = pos;
    setF(startMoved, 0, 0, 1);
    // The last third of the course never flown: cut after the first city's neighbourhood, time kept.
    Fields uncompletedAll =
        with(with(with(good, "dead", std::int64_t{1}), "score", std::int64_t{150000 - 14000}), "point",
             std::int64_t{14});
    // 40 samples have 39 steps, hence the time 3950. The score 136000 is 150000 less 1000 for each
    // of the 14 claimed cities, so what remains wrong is that 3.9 s of flight cannot have passed
    // them.
    Fields cut = with(with(with(uncompletedAll, "pos", RecordBytes(pos.begin(), pos.begin() + 12 * 40)),
                           "angle", RecordBytes(angle.begin(), angle.begin() + 12 * 40)),
                      "time", std::int64_t{3950});
    RecordBytes nanAngle = angle, turnedAngle = angle;
    setF(nanAngle, n / 2, 1, std::nanf(""));
    // Five samples in a row get 90 added to component 1. The values are still finite numbers, so
    // unlike nanAngle this has to be caught by comparing with the direction of flight.
    for (std::size_t k = n / 2; k < n / 2 + 5; ++k) setF(turnedAngle, k, 1, getF(turnedAngle, k, 1) + 90);
    // The upload test counts refusals by reason: four TooFast, one Teleport and two ScoreMismatch.
    // Adding or removing an entry with one of these means changing the number there. The route has
    // 14 cities, so a `point` of 13 is a skipped city on a completed run and 15 is out of range.
    return {
        {"twice as fast: every second sample, half the time", spedUp(good, 2), RunCheck::Reason::TooFast,
         "pos"},
        {"three times as fast", spedUp(good, 3), RunCheck::Reason::TooFast, "pos"},
        {"the fastest model's run claimed by the slowest",
         with(completedBy(2).fields, "tipe", std::int64_t{0}), RunCheck::Reason::TooFast, "pos"},
        {"not a number in the orientation", with(good, "angle", nanAngle), RunCheck::Reason::BadAngle,
         "angle"},
        {"orientations off the heading", with(good, "angle", turnedAngle), RunCheck::Reason::BadAngle,
         "angle"},
        {"an empty name", with(good, "name", std::string()), RunCheck::Reason::NameRefused, "name"},
        {"a name with a new line", with(good, "name", std::string("Vega\nrecords: forged")),
         RunCheck::Reason::NameRefused, "name"},
        {"a name turning the text around", with(good, "name", std::string("Vega\u202Eagev")),
         RunCheck::Reason::NameRefused, "name"},
        {"an over-long name", with(good, "name", std::string(RunCheck::kMaxNameBytes + 1, 'a')),
         RunCheck::Reason::NameRefused, "name"},
        {"teleporting path", with(good, "pos", turnFrom(pos, n / 2, 0.5)), RunCheck::Reason::Teleport, "pos"},
        {"too fast", with(good, "pos", stretched(pos, 5)), RunCheck::Reason::TooFast, "pos"},
        {"off the flight sphere", with(good, "pos", lifted), RunCheck::Reason::OffSphere, "pos"},
        {"not a number in the path", with(good, "pos", nanPos), RunCheck::Reason::OffSphere, "pos"},
        {"element 0 not zero", with(good, "pos", startMoved), RunCheck::Reason::NotAtStart, "pos"},
        {"wrong sample count", with(with(good, "pos", shortPos), "angle", shortAngle),
         RunCheck::Reason::SampleCount, "pos"},
        {"score not matching", with(good, "score", time - 5000), RunCheck::Reason::ScoreMismatch, "score"},
        {"uncompleted score not one higher", with(uncompletedAll, "score", std::int64_t{150000 - 14000 - 1}),
         RunCheck::Reason::ScoreMismatch, "score"},
        {"cities skipped", cut, RunCheck::Reason::CitiesSkipped, "pos"},
        {"completed without every city", with(good, "point", std::int64_t{13}),
         RunCheck::Reason::CitiesSkipped, "point"},
        {"finish not reached", turnedBack(good, "vladivostokmoskva"), RunCheck::Reason::FinishNotReached,
         "pos"},
        {"name refused", with(good, "name", std::string("Forbidden")), RunCheck::Reason::NameRefused, "name"},
        {"bad blob length", with(good, "pos", odd), RunCheck::Reason::BadBlobLength, "pos"},
        {"pos and angle of unequal length", with(good, "angle", shortAngle), RunCheck::Reason::BadBlobLength,
         "angle"},
        {"model out of range", with(good, "tipe", std::int64_t{3}), RunCheck::Reason::OutOfRange, "tipe"},
        {"dead out of range", with(good, "dead", std::int64_t{-1}), RunCheck::Reason::OutOfRange, "dead"},
        {"more cities than the route", with(good, "point", std::int64_t{15}), RunCheck::Reason::OutOfRange,
         "point"},
        {"150 s or more", with(good, "time", std::int64_t{150000}), RunCheck::Reason::OutOfRange, "time"},
        {"a name that is not a text", with(good, "name", std::int64_t{5}), RunCheck::Reason::WrongType,
         "name"},
        {"a field of no run", with(good, "timestmp", std::int64_t{5}), RunCheck::Reason::UnknownField,
         "timestmp"},
    };
}

TEST(RunCheck, ForgedRunsAreRefusedWithTheirReason) {
    for (const Forged& f : forgedRuns()) {
        const auto v = RunCheck::check("vladivostokmoskva", f.fields, anyName);
        // Compares the names rather than the enum values, so a failure prints readable reasons.
        EXPECT_EQ(RunCheck::reasonName(v.reason), std::string(RunCheck::reasonName(f.reason)))
            << f.what << ": " << v.detail;
        EXPECT_EQ(v.field, f.field) << f.what;
    }
    // The fields are good, so the refusal comes from the collection name alone.
    EXPECT_EQ(RunCheck::check("nowhere", completed().fields, anyName).reason, RunCheck::Reason::UnknownRoute);
    // The game's own name for a player without one passes whatever the filter says; near misses do not.
    const auto refuseAll = [](const std::string&) { return false; };
    // The two ends of the accepted numbers, 1 and 99999. The filter refuses everything here, so
    // passing shows that it has no say over these names.
    for (const char* name : {"Sputnik1", "Sputnik99999"})
        EXPECT_TRUE(RunCheck::check("vladivostokmoskva", with(completed().fields, "name", std::string(name)),
                                    refuseAll)
                        .ok())
            << name;
    // No number, zero, six digits, a trailing letter, a small first letter and a prefix: each
    // falls outside the pattern and so is left to the filter, which refuses it.
    for (const char* name : {"Sputnik", "Sputnik0", "Sputnik100000", "Sputnik12a", "sputnik5", "xSputnik5"})
        EXPECT_EQ(RunCheck::check("vladivostokmoskva", with(completed().fields, "name", std::string(name)),
                                  refuseAll)
                      .reason,
                  RunCheck::Reason::NameRefused)
            << name;
    // Text that is not UTF-8 cannot come through the service's JSON, but the check holds on its own.
    EXPECT_EQ(RunCheck::check("vladivostokmoskva", with(completed().fields, "name", std::string("Veg\xC3")),
                              anyName)
                  .reason,
              RunCheck::Reason::NameRefused);
    // Names of any script pass, up to the longest.
    for (const std::string& name :
         std::vector<std::string>{"Вега", "星", std::string(RunCheck::kMaxNameBytes, 'a'), "Ada Lovelace"})
        EXPECT_TRUE(
            RunCheck::check("vladivostokmoskva", with(completed().fields, "name", name), anyName).ok())
            << name;
    // Relies on `angle` being the last field of a shipped run; with another field order a
    // different name would be reported.
    Fields missing = completed().fields;
    missing.pop_back();
    EXPECT_EQ(RunCheck::check("vladivostokmoskva", missing, anyName).field, "angle");
}

// Runs the real service over a SQLite store in a temporary folder and talks to it by HTTP. Each
// test gets its own service and store, but the collected log lines are static and carry over from
// one test to the next.
class Uploads : public ::testing::Test {
protected:
    static RecordsServer::Options options() {
        // Without rate limits, as the tests send dozens of uploads from one address and would
        // otherwise get 429 instead of the answer they look for.
        auto o = LocalServer::quiet();
        o.nameOk = anyName;
        // Written on the service's worker threads.
        o.log = [](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        return o;
    }
    // Static because options() is static and its log function captures nothing. They also outlive
    // the service, whose threads may write until it is destroyed.
    static inline std::mutex linesMutex;
    static inline std::vector<std::string> lines;
    // Must be declared before `local`, which opens its store in this folder. Members are destroyed
    // in reverse order, so the service is gone before the folder is.
    TempDir dir;
    LocalServer local{std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 2), options()};

    httplib::Result upload(const Fields& fields, const std::string& c = "vladivostokmoskva") {
        return local.http.Post("/v1/collections/" + c + "/documents",
                               platform::RecordsJson::encodeFields(fields), "application/json");
    }
};

TEST_F(Uploads, TheServiceStoresGenuineRunsAndRefusesForgedOnesCountedByReason) {
    // Drops what an earlier test of this fixture logged, which would spoil the line count at the
    // end.
    lines.clear();
    auto ok = upload(completed().fields);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 201) << ok->body;
    const auto forged = forgedRuns();
    for (const Forged& f : forged) {
        auto r = upload(f.fields);
        ASSERT_TRUE(r) << f.what;
        // Stops here on another status, because the body is parsed next and parse throws on
        // anything but JSON.
        ASSERT_EQ(r->status, 422) << f.what << ": " << r->body;
        const auto j = nlohmann::json::parse(r->body);
        EXPECT_EQ(j["reason"], RunCheck::reasonName(f.reason)) << f.what;
        EXPECT_EQ(j["field"], f.field) << f.what;
    }
    // The one stored run is the genuine upload from the start of the test.
    EXPECT_EQ(local.server.backend().count(), 1u) << "no refused run is stored";
    EXPECT_EQ(local.server.stats().accepted, 1u);
    // The counters are indexed by the reason's enum value. The two are the completed run with 5000
    // taken off its score and the uncompleted one with 135999 instead of 136000.
    EXPECT_EQ(local.server.stats().refused[static_cast<std::size_t>(RunCheck::Reason::ScoreMismatch)], 2u);
    const auto stats = nlohmann::json::parse(local.http.Get("/v1/stats")->body);
    EXPECT_EQ(stats["refused"]["too_fast"], 4);
    EXPECT_EQ(stats["refused"]["teleport"], 1);
    // One line per refusal, and no blob in it.
    std::lock_guard lock(linesMutex);
    // Equal to the number of forged runs, so the accepted upload must not write a line either.
    EXPECT_EQ(lines.size(), forged.size());
    // A path of a few dozen samples is already longer than 300 bytes, so a line with a blob in it
    // would show up here.
    for (const auto& l : lines) EXPECT_LT(l.size(), 300u) << l;
}

// Requests that fail before a run can be judged: by size, form, route or query. They get 400, 404
// or 413, not the 422 of a refused run.
TEST_F(Uploads, BadRequestsGetAJsonErrorNamingTheField) {
    struct Case {
        const char* what;
        std::string path, body;
        int status;
        const char* field;
    };
    // One byte over the limit. It is not JSON either, so the 413 shows that size is judged before
    // the content.
    const std::string big(RecordsServer::kMaxBody + 1, 'x');
    const Fields good = completed().fields;
    // One sample over the blob limit. Base64 makes it a third longer, and the request must still
    // fit in kMaxBody, or the answer would blame "body" instead of "pos".
    RecordBytes huge(RecordsServer::kMaxBlob + 12, 0);
    // The wide integer, 1e30, is far beyond the 64-bit maximum of about 9.2e18. Text that is not
    // JSON has no field to blame, so an empty one is expected.
    const std::vector<Case> cases = {
        {"oversized body", "/v1/collections/ostrova/documents", big, 413, "body"},
        {"a blob over the recorder's size", "/v1/collections/ostrova/documents",
         platform::RecordsJson::encodeFields(with({}, "pos", huge)), 413, "pos"},
        {"not JSON", "/v1/collections/ostrova/documents", "{fields", 400, ""},
        {"not base64", "/v1/collections/ostrova/documents", R"({"fields":[{"name":"pos","bytes":"@@@@"}]})",
         400, "pos"},
        {"an integer too wide", "/v1/collections/ostrova/documents",
         R"({"fields":[{"name":"time","int":1e30}]})", 400, "time"},
        {"unknown route", "/v1/collections/nowhere/documents", platform::RecordsJson::encodeFields(good), 404,
         "collection"},
        {"query ordered by another field", "/v1/collections/ostrova/query", R"({"orderBy":"time","limit":3})",
         400, "orderBy"},
        {"query over the limit", "/v1/collections/ostrova/query", R"({"orderBy":"score","limit":4})", 400,
         "limit"},
        {"query on another field", "/v1/collections/ostrova/query",
         R"({"where":[{"field":"name","value":1}],"orderBy":"score","limit":3})", 400, "where"},
        {"unknown operation", "/v1/collections/ostrova/delete", "{}", 404, "path"},
    };
    for (const Case& c : cases) {
        auto r = local.http.Post(c.path, c.body, "application/json");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        // Read with the decoder from the platform code, so the error's form is checked along with
        // its content.
        const auto e = platform::RecordsJson::decodeError(r->body);
        EXPECT_FALSE(e.error.empty()) << c.what;
        EXPECT_EQ(e.field, c.field) << c.what << ": " << r->body;
    }
    EXPECT_EQ(local.server.backend().count(), 0u);
}

TEST(RateLimits, EachAddressHasItsBucketAndWaitsAsToldAfterwards) {
    TempDir dir;
    auto o = LocalServer::quiet();
    // One query is regained every 2 s after a burst of 3. The three queries below use up the burst
    // and the fourth is refused, with 1 / 0.5 = 2 s as the wait it is told. The upload limits stay
    // off.
    o.queryRate = 0.5;
    o.queryBurst = 3;
    LocalServer local(std::make_unique<SqliteRecordsBackend>(dir.path() / "r.db", 1), o);
    const std::string q = R"({"orderBy":"score","limit":3})";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(local.http.Post("/v1/collections/ostrova/query", q, "application/json")->status, 200);
    auto r = local.http.Post("/v1/collections/ostrova/query", q, "application/json");
    EXPECT_EQ(r->status, 429);
    EXPECT_EQ(r->get_header_value("Retry-After"), "2");
    EXPECT_EQ(local.server.stats().rateLimited, 1u);

    // The limiter by itself, with 1 request per second and a burst of 2. The time is passed in, so
    // the test needs no sleeping and does not depend on the machine's speed.
    RateLimiter limiter(1, 2);
    const auto t0 = RateLimiter::Clock::now();
    int retry = 0;
    EXPECT_TRUE(limiter.allow("a", retry, t0));
    EXPECT_TRUE(limiter.allow("a", retry, t0));
    EXPECT_FALSE(limiter.allow("a", retry, t0));
    EXPECT_TRUE(limiter.allow("b", retry, t0)) << "another address has its own bucket";
    // One second at rate 1 gives back exactly the one request needed.
    EXPECT_TRUE(limiter.allow("a", retry, t0 + std::chrono::seconds(1)));
}

}  // namespace
}  // namespace server::test
