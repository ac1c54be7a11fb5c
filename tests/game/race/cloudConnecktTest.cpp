// The race's records link: the target score and the queries it sends, the one fallback of the recent-runs
// query, documents read into opponents (unique names, malformed ones skipped), the stored bests and the
// upload, and answers that arrive only between physics steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/core/PrefsKeys.h"
#include "game/race/cloudConneckt.h"
#include "platform/Clock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordsStore.h"
#include "platform/Services.h"
#include "platform/SqliteRecordsStore.h"

namespace game {
namespace {

using namespace std::chrono;
using platform::RecordField;
using platform::RecordQuery;
using Bytes = platform::RecordBytes;

// The embedded store, with every query and add kept for the test to read.
class RecordingStore final : public platform::RecordsStore {
public:
    // The wrapper reports itself as a store on the device, like the embedded store it hands its
    // work to.
    bool onDevice() const override { return true; }
    void get(const RecordQuery& query, QueryDone done) override {
        // The query is kept before any replacement below, so the tests see what the link asked for
        // even when the store is made to fail.
        queries.push_back(query);
        // A query the store refuses stands in for a server that fails.
        inner->get(failQueries ? RecordQuery(query.collection()).startAt(0) : query, std::move(done));
    }
    void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) override {
        // The fields are copied before the bogus one is added, so the kept upload is exactly what
        // the link sent.
        adds.emplace_back(collection, fields);
        if (failAdds) fields.push_back({"bogus", std::int64_t{1}});
        inner->add(collection, std::move(fields), std::move(done));
    }
    // Answers wait in the inner store until this is called, which is why the tests must run a
    // frame before they look at a result.
    std::size_t deliver() override { return inner->deliver(); }

    // Puts a document in at once, as another player's upload.
    void seed(const std::string& collection, std::vector<RecordField> fields) {
        // Going straight to the inner store keeps seeded documents out of adds, where tests count
        // the link's own uploads. Delivering right after leaves no answer of the seeding pending
        // for a later frame.
        inner->add(collection, std::move(fields), {});
        inner->deliver();
    }

    // Each RecordingStore has a fresh database in memory, so scenes share no documents and the
    // first document added gets the ID 1.
    std::unique_ptr<platform::SqliteRecordsStore> inner = platform::SqliteRecordsStore::inMemory();
    std::vector<RecordQuery> queries;
    std::vector<std::pair<std::string, std::vector<RecordField>>> adds;
    // Both switches are read at the moment of a call, so a test can turn them on in the middle of
    // a scene.
    bool failQueries = false;
    bool failAdds = false;
};

// Noon UTC is the base, so the calendar day stays the same in zones from 12 hours behind to 11
// hours ahead. Minute, second and millisecond can be set because the link's random seed is made
// from them.
platform::Clock::TimePoint at(int y, unsigned m, unsigned d, int minute = 0, int second = 0, int ms = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{12} + minutes{minute} + seconds{second} +
           milliseconds{ms};
}

// A completed run whose time and score are equal. The default day 69 is 10 March 2026 (31 + 28 +
// 10), the scene's default date. The order of the fields matters: tests drop the name as the first
// and the angles as the last.
std::vector<RecordField> run(const std::string& name, std::int64_t score, std::int64_t yr = 2026,
                             std::int64_t dy = 69) {
    const Bytes pos = trassaClass::encode({{0, 0, 0}, {1, 2, 3}});
    return {{"name", name},
            {"tipe", std::int64_t{1}},
            {"dead", std::int64_t{2}},
            {"time", score},
            {"day", dy},
            {"year", yr},
            {"point", std::int64_t{9}},
            {"score", score},
            {"pos", pos},
            {"angle", pos}};
}

// A race scene with nothing but the records link, on a fixed clock (10 March 2026 unless told).
struct CloudScene {
    // The callback captures this scene and the engine holds the address of its store, so a scene
    // is built in place and must not be copied or moved.
    explicit CloudScene(platform::Clock::TimePoint clockAt = at(2026, 3, 10), bool withStore = true)
        : services(platform::Services::InMemory{.clockAt = clockAt}) {
        e.log().setEcho(false);
        services.install(e);
        // This has to follow install, as it replaces the store installed there with the recording
        // one, or with none at all.
        e.setService<platform::RecordsStore>(withStore ? &records : nullptr);
        cc = &e.createObject("cloudConneckt").addComponent<cloudConneckt>();
        cc->onProtivn = [this](cloudConneckt::Protivniki p) { answers.push_back(std::move(p)); };
        e.frame(0.02f);
    }
    platform::MemorySettingsStore& store() { return *services.memoryStore(); }
    // Asks and steps until the answer is in (or a few steps have gone by).
    std::optional<cloudConneckt::Protivniki> fetch(int route, int model, bool usl) {
        // Counting the answers before asking tells a new answer from earlier ones in the same
        // scene. No answer within five frames, or more than one at once, gives nullopt, so a test
        // that asserts the result also checks that there was a single answer.
        const std::size_t before = answers.size();
        cc->getTrassa(route, model, usl);
        for (int i = 0; i < 5 && answers.size() == before; ++i) e.frame(0.02f);
        if (answers.size() != before + 1) return std::nullopt;
        return answers.back();
    }
    // Looks for a part of a line among the log's recent lines, so a test need not know the full
    // wording.
    bool logged(const std::string& part) {
        for (const auto& line : e.log().recent())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    platform::Services services;
    engine::Engine e;
    RecordingStore records;
    cloudConneckt* cc = nullptr;
    std::vector<cloudConneckt::Protivniki> answers;
};

// The first seed (local minute * 60000 + second * 1000 + millisecond) whose first margin is `margin`.
int seedDrawing(int margin) {
    // The limit is one hour in milliseconds, 60 * 60000, the range of seeds that minute, second
    // and millisecond can form. The result is -1 when none of them draws the wanted margin.
    for (int seed = 0; seed < 3600000; ++seed) {
        engine::Random r;
        r.initState(seed);
        if (r.rangeInt(1000, 2999) == margin) return seed;
    }
    return -1;
}

// The clock is chosen so that the first margin drawn is 1500, which turns most random targets into
// exact numbers.
TEST(cloudConnecktTest, AsksForRunsJustBehindThePlayersBest) {
    const int seed = seedDrawing(1500);
    ASSERT_GE(seed, 0);
    // Splits the seed back into clock parts. A seed of 428009 becomes minute 7, second 8 and
    // millisecond 9, and the link puts the same number together again.
    const auto clockAt = at(2026, 3, 10, seed / 60000, (seed / 1000) % 60, seed % 1000);
    // The keys are preferences written before the fetch; lo and hi are equal where the target is
    // fully determined.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::int32_t>> keys;  // route 4, model 1
        std::int64_t lo, hi;                                     // the target's range
    };
    // A completed best asks for its time plus the margin, 80000 + 1500 = 81500. An uncompleted one
    // asks for 150000 less 1000 per city, so 12 cities give 138000. With 44 points after 7 races
    // the margin is 3000 to 4999, a draw the chosen seed does not fix, hence the range from 83000
    // to 84999.
    const std::vector<Case> cases = {
        {"a new player", {}, 90000, 90000},
        {"a completed best of 80 s, margin 1.5 s",
         {{"dead_trassa_4_1", 2}, {"time_trassa_4_1", 80000}},
         81500,
         81500},
        {"an uncompleted best of 12 cities",
         {{"dead_trassa_4_1", 1}, {"point_trassa_4_1", 12}},
         138000,
         138000},
        {"an uncompleted best without cities", {{"dead_trassa_4_1", 0}}, 150000, 150000},
        {"a completed best without a time", {{"dead_trassa_4_1", 2}}, 1500, 1500},
        {"seven races with few points: 3..5 s",
         {{"dead_trassa_4_1", 2},
          {"time_trassa_4_1", 80000},
          {"ochki_gonki", 44},
          {"count_gonki_for_ochki", 7}},
         83000,
         84999},
        {"seven races with enough points: 1..3 s",
         {{"dead_trassa_4_1", 2},
          {"time_trassa_4_1", 80000},
          {"ochki_gonki", 45},
          {"count_gonki_for_ochki", 9}},
         81500,
         81500},
        {"the best of another model does not count",
         {{"dead_trassa_4_0", 2}, {"time_trassa_4_0", 1}},
         90000,
         90000},
        {"a tampered negative time reads as 0",
         {{"dead_trassa_4_1", 2}, {"time_trassa_4_1", -5000}},
         1500,
         1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudScene scene(clockAt);
        // A new scene per case starts with empty preferences, so keys of one case cannot leak into
        // the next.
        for (const auto& [key, value] : c.keys) scene.store().setInt(key, value);
        ASSERT_TRUE(scene.fetch(4, 1, false));
        // Asserted because the next line takes the first query. An unfiltered fetch must send
        // exactly one, even though nothing is found here.
        ASSERT_EQ(scene.records.queries.size(), 1u);
        const RecordQuery& q = scene.records.queries[0];
        EXPECT_EQ(q.collection(), "sanhosenatal");
        EXPECT_EQ(q.orderField(), "score");
        ASSERT_TRUE(q.startValue());
        EXPECT_GE(*q.startValue(), c.lo);
        EXPECT_LE(*q.startValue(), c.hi);
        // The limit equals the number of opponent slots. Ordering by score from the target upward
        // makes these three the nearest runs at or above it.
        EXPECT_EQ(q.limitCount(), 3);
        EXPECT_TRUE(q.equal().empty());
        EXPECT_TRUE(q.in().empty());
        EXPECT_TRUE(scene.logged("getTrassa 4"));
        EXPECT_TRUE(scene.logged("score = " + std::to_string(*q.startValue())));
    }
}

// The window is the current day of the year and up to four days before it, and it is cut off at 1
// January instead of reaching into the previous year.
TEST(cloudConnecktTest, RecentRunsAreThisYearsLastFewDays) {
    struct Case {
        platform::Clock::TimePoint clock;
        std::int64_t year;
        std::vector<std::int64_t> days;
    };
    // On 3 January three days remain and on 1 January just one, while 10 March, day 69, has the
    // full five from 69 down to 65.
    for (const Case& c : {Case{at(2027, 1, 3), 2027, {3, 2, 1}}, Case{at(2027, 1, 1), 2027, {1}},
                          Case{at(2026, 3, 10), 2026, {69, 68, 67, 66, 65}}}) {
        CloudScene scene(c.clock);
        // The run is seeded on the oldest day of the window, so finding it without a fallback
        // shows that the far end is included. Its score of 95000 lies above the new player's
        // target of 90000.
        scene.records.seed("ostrova", run("x", 95000, c.year, c.days.back()));
        ASSERT_TRUE(scene.fetch(1, 0, true));
        ASSERT_EQ(scene.records.queries.size(), 1u);  // found something: no fallback
        const RecordQuery& q = scene.records.queries[0];
        ASSERT_EQ(q.equal().size(), 1u);
        EXPECT_EQ(q.equal()[0], (std::pair<std::string, std::int64_t>{"year", c.year}));
        ASSERT_EQ(q.in().size(), 1u);
        EXPECT_EQ(q.in()[0].first, "day");
        // The vectors are compared in order, so the days have to be listed from the newest to the
        // oldest.
        EXPECT_EQ(q.in()[0].second, c.days);
        EXPECT_EQ(q.startValue(), 90000);
    }
}

TEST(cloudConnecktTest, AnEmptyRecentResultFallsBackOnceWithTheMarginDrawnAgain) {
    CloudScene scene(at(2026, 3, 10, 7, 8, 9));
    // Repeats the link's own draws: the same seed from minute, second and millisecond, then two
    // numbers in a row. The second comes from the continuing sequence, so seeding again before the
    // fallback would be caught.
    engine::Random margins;
    margins.initState(7 * 60000 + 8 * 1000 + 9);
    const int first = margins.rangeInt(1000, 2999);
    const int second = margins.rangeInt(1000, 2999);
    scene.store().setInt("dead_trassa_0_0", 2);
    scene.store().setInt("time_trassa_0_0", 60000);
    // The day matches but the year does not, so the filtered query misses this run. Its score of
    // 70000 is above 60000 plus any margin drawn here, so the unfiltered query finds it.
    scene.records.seed("vladivostokmoskva", run("old", 70000, 2025, 69));

    auto result = scene.fetch(0, 0, true);
    ASSERT_TRUE(result);
    ASSERT_EQ(scene.records.queries.size(), 2u);
    EXPECT_FALSE(scene.records.queries[0].in().empty());
    // The expected start is the stored time plus the first draw; the fallback below must use the
    // second draw on the same time.
    EXPECT_EQ(scene.records.queries[0].startValue(), 60000 + first);
    EXPECT_TRUE(scene.records.queries[1].in().empty());
    EXPECT_TRUE(scene.records.queries[1].equal().empty());
    EXPECT_EQ(scene.records.queries[1].startValue(), 60000 + second);
    ASSERT_NE((*result)[0], nullptr);
    EXPECT_EQ((*result)[0]->score, 70000);

    // Nothing anywhere: two queries, then one empty answer.
    CloudScene empty;
    result = empty.fetch(5, 0, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(empty.records.queries.size(), 2u);
    EXPECT_EQ(*result, cloudConneckt::Protivniki{});
    // Some more frames show that an empty fallback is final: no third query follows and no second
    // answer.
    for (int i = 0; i < 5; ++i) empty.e.frame(0.02f);
    EXPECT_EQ(empty.records.queries.size(), 2u);
    EXPECT_EQ(empty.answers.size(), 1u);
    // The unfiltered query never falls back.
    ASSERT_TRUE(empty.fetch(5, 0, false));
    // One more than the two before, although the result is empty again.
    EXPECT_EQ(empty.records.queries.size(), 3u);
}

// Names identify the racers, so a name taken by the player or by an earlier opponent is replaced
// with a fresh one starting with Sputnik.
TEST(cloudConnecktTest, OpponentsGetNamesOfTheirOwn) {
    CloudScene scene;
    scene.store().setString("nickname", "Ace");
    // The rising scores decide the slots: the player's namesake comes first, then the two called
    // Bee.
    scene.records.seed("porti", run("Ace", 91000));  // the player's own name
    scene.records.seed("porti", run("Bee", 92000));
    scene.records.seed("porti", run("Bee", 93000));  // an earlier opponent's
    // The fetch is for model 2 while the seeded runs have model 1; the model selects the player's
    // stored best and does not filter opponents.
    auto result = scene.fetch(10, 2, false);
    ASSERT_TRUE(result);
    std::vector<std::string> names;
    // An empty slot is turned into text, so a missing opponent fails the comparison below instead
    // of being dereferenced.
    for (const auto& r : *result) names.push_back(r ? r->name : "(none)");
    EXPECT_TRUE(names[0].starts_with("Sputnik")) << names[0];
    EXPECT_EQ(names[1], "Bee");
    EXPECT_TRUE(names[2].starts_with("Sputnik")) << names[2];
    EXPECT_NE(names[0], names[2]);

    // An empty name and one that is missing get fresh names too; a player without a nickname gets one.
    CloudScene other;
    other.records.seed("porti", run("", 91000));
    auto nameless = run("", 92000);
    // The name is the first field made by run, so this removes it from the document altogether.
    nameless.erase(nameless.begin());
    other.records.seed("porti", nameless);
    result = other.fetch(10, 0, false);
    ASSERT_TRUE(result);
    // Fetching has a lasting effect here: the nickname made up for the player is stored in the
    // preferences, and the opponents must then differ from it.
    ASSERT_TRUE(other.store().hasKey("nickname"));
    const std::string nick = other.store().getString("nickname");
    EXPECT_TRUE(nick.starts_with("Sputnik"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE((*result)[i], nullptr);
        EXPECT_TRUE((*result)[i]->name.starts_with("Sputnik"));
        EXPECT_NE((*result)[i]->name, nick);
    }
    EXPECT_NE((*result)[0]->name, (*result)[1]->name);
    EXPECT_EQ((*result)[2], nullptr);
}

// Reading a document either gives a complete record or null with a reason that names the offending
// field.
TEST(cloudConnecktTest, ReadsADocumentWholeOrNotAtAll) {
    const Bytes pos = trassaClass::encode({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}});
    // The angles differ from the positions, so a reader that mixed up the two paths would fail.
    const Bytes angle = trassaClass::encode({{0, 0, 0}, {90, 180, 270}, {1, 1, 1}});
    // The last two fields must not disturb the reading: an unknown one, and a second day with a
    // real number where the others are whole.
    platform::RecordDocument good{"7",
                                  {{"name", std::string("Bee")},
                                   {"tipe", std::int64_t{2}},
                                   {"dead", std::int64_t{1}},
                                   {"time", std::int64_t{61234}},
                                   {"day", std::int64_t{3}},
                                   {"year", std::int64_t{2026}},
                                   {"point", std::int64_t{7}},
                                   {"score", std::int64_t{143000}},
                                   {"pos", pos},
                                   {"angle", angle},
                                   {"timestmp", std::string("2026-01-03")},
                                   {"day", 2.5}}};  // a field the game does not read may hold anything
    std::vector<std::string> lines;
    std::string why;
    auto record = cloudConneckt::readDocument(
        good, [&](const std::string& l) { lines.push_back(l); }, why);
    ASSERT_NE(record, nullptr) << why;
    EXPECT_EQ(record->name, "Bee");
    EXPECT_EQ(record->tipeApparat, 2);
    EXPECT_EQ(record->dead, 1);
    EXPECT_EQ(record->time, 61234);
    EXPECT_EQ(record->points, 7);
    EXPECT_EQ(record->score, 143000);
    EXPECT_FALSE(record->isPlayer);
    // The encoded bytes are kept beside the decoded points, so both forms are checked.
    EXPECT_EQ(*record->dataPos, pos);
    EXPECT_EQ(record->position->size(), 3u);
    EXPECT_EQ(record->angle->at(1), glm::vec3(90, 180, 270));
    EXPECT_EQ(lines.front(), "name Bee");
    // A field the game does not use is still logged by its name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "timestmp"), lines.end());

    struct Bad {
        const char* name;
        std::string field;
        std::optional<platform::RecordValue> value;  // none: the field is left out
    };
    // The numbers sit outside 32 bits: 1 shifted by 40 is far above the maximum of 2147483647, and
    // the score is -2147483649, one below the minimum. They must be refused, not cut down to fit.
    const std::vector<Bad> bad = {
        {"a name that is a number", "name", std::int64_t{5}},
        {"a time beyond 32 bits", "time", std::int64_t{1} << 40},
        {"a score below 32 bits", "score", std::int64_t{-(std::int64_t{1} << 31) - 1}},
        {"a real for the dead value", "dead", 2.0},
        {"cities as text", "point", std::string("7")},
        {"a model as bytes", "tipe", Bytes{1}},
        {"positions as text", "pos", std::string("x")},
        {"no positions", "pos", std::nullopt},
        {"no angles", "angle", std::nullopt},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        platform::RecordDocument doc = good;
        // Takes the first field of that name and uses it unchecked, so a case may name only fields
        // present in the good document.
        auto it =
            std::find_if(doc.fields.begin(), doc.fields.end(), [&](auto& f) { return f.name == c.field; });
        if (c.value) {
            it->value = *c.value;
        } else {
            doc.fields.erase(it);
        }
        // Lines and reason are cleared because the same variables serve all cases; text left from
        // an earlier one could satisfy the checks below.
        lines.clear();
        why.clear();
        EXPECT_EQ(cloudConneckt::readDocument(
                      doc, [&](const std::string& l) { lines.push_back(l); }, why),
                  nullptr);
        EXPECT_NE(why.find(c.field), std::string::npos) << why;
        EXPECT_TRUE(lines.empty());  // not even half read
    }

    // In a fetch the bad ones are skipped and the good ones fill the slots in order.
    CloudScene scene;
    auto wrong = run("Wrong", 90500);
    // The first field is the name, which now holds a number, so the document with the lowest score
    // is unreadable.
    wrong[0].value = std::int64_t{5};
    scene.records.seed("ostrova", wrong);
    scene.records.seed("ostrova", run("Bee", 91000));
    auto noPath = run("NoPath", 92000);
    // Removes the angles, the last field made by run.
    noPath.pop_back();
    scene.records.seed("ostrova", noPath);
    // Skipped documents still use up the query's limit: scores 90500, 91000 and 92000 are fetched,
    // two of them are dropped, and this run is not asked for in their place.
    scene.records.seed("ostrova", run("Cee", 99000));  // beyond the limit of 3
    auto result = scene.fetch(1, 0, false);
    ASSERT_TRUE(result);
    ASSERT_NE((*result)[0], nullptr);
    // Bee is the second document but takes slot 0, so good runs move up and leave no gaps.
    EXPECT_EQ((*result)[0]->name, "Bee");
    EXPECT_EQ((*result)[1], nullptr);
    EXPECT_EQ((*result)[2], nullptr);
    EXPECT_TRUE(scene.logged("document 1 skipped"));
    EXPECT_TRUE(scene.logged("document 3 skipped"));
    EXPECT_TRUE(scene.logged("Count document: 3"));
}

TEST(cloudConnecktTest, AFailedQueryMeansNoOpponents) {
    CloudScene scene;
    scene.records.failQueries = true;
    // A run that would match is in the store, so the empty answer below can come only from the
    // failure.
    scene.records.seed("ostrova", run("Bee", 91000));
    auto result = scene.fetch(1, 0, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, cloudConneckt::Protivniki{});
    EXPECT_EQ(scene.records.queries.size(), 1u);  // an error is not an empty result: no fallback
    EXPECT_TRUE(scene.logged("query failed"));
    // A failed query must also end the fetch, or the link would refuse the next one as still under
    // way.
    EXPECT_FALSE(scene.cc->fetching());

    // Without a store at all, the race still gets its (empty) answer, a step later.
    CloudScene none(at(2026, 3, 10), false);
    result = none.fetch(1, 0, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, cloudConneckt::Protivniki{});
}

// Calls are made directly here instead of through fetch, because the state before the next frame
// is what matters.
TEST(cloudConnecktTest, AnswersArriveBetweenStepsOneFetchAtATime) {
    CloudScene scene;
    scene.records.seed("ostrova", run("Bee", 91000));
    scene.cc->getTrassa(1, 0, false);
    scene.cc->getTrassa(1, 0, false);  // refused while the first is under way
    // The answer must not arrive inside getTrassa itself; it waits for the frame below.
    EXPECT_TRUE(scene.answers.empty());
    EXPECT_TRUE(scene.cc->fetching());
    scene.e.frame(0.02f);
    ASSERT_EQ(scene.answers.size(), 1u);
    // The refused call sent no query and brought no answer of its own.
    EXPECT_EQ(scene.records.queries.size(), 1u);
    EXPECT_TRUE(scene.logged("under way"));

    // An answer for a link that has gone is dropped, even when a later one delivers it.
    scene.cc->getTrassa(1, 0, false);
    // The link goes away while its third query is still waiting in the store.
    scene.e.destroy(scene.cc->gameObject());
    scene.e.frame(0.0f);
    auto& next = scene.e.createObject("cloudConneckt").addComponent<cloudConneckt>();
    scene.e.frame(0.02f);
    EXPECT_FALSE(next.fetching());
    // Still the one answer from before: the handler of the destroyed link was not called for the
    // late result.
    EXPECT_EQ(scene.answers.size(), 1u);
}

TEST(cloudConnecktTest, StoredBestsFollowTheThreeRules) {
    // The three stored values of a best; the defaulted comparison lets them be checked together.
    struct Best {
        std::int32_t dead, time, points;
        bool operator==(const Best&) const = default;
    };
    struct Case {
        const char* name;
        std::optional<Best> stored;
        Best run;
        Best expected;
    };
    // The city count decides against an uncompleted best: a run with dead 2 but the same 5 cities
    // does not replace it, while one with 12 does. Against a completed best only a faster
    // completed run wins, so an uncompleted run of 20000 loses to 80000 despite the shorter time.
    const std::vector<Case> cases = {
        {"no best yet: the run", std::nullopt, {1, 50000, 5}, {1, 50000, 5}},
        {"uncompleted best, more cities", Best{1, 40000, 5}, {0, 60000, 7}, {0, 60000, 7}},
        {"uncompleted best, as many cities", Best{1, 40000, 5}, {2, 70000, 5}, {1, 40000, 5}},
        {"uncompleted best, a completed run", Best{1, 40000, 5}, {2, 90000, 12}, {2, 90000, 12}},
        {"completed best, a faster run", Best{2, 80000, 12}, {2, 79000, 12}, {2, 79000, 12}},
        {"completed best, a slower run", Best{2, 80000, 12}, {2, 81000, 12}, {2, 80000, 12}},
        {"completed best, an uncompleted run", Best{2, 80000, 12}, {1, 20000, 3}, {2, 80000, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudScene scene;
        // Without a stored best the keys stay absent, which is the state of a player's first race.
        if (c.stored) {
            scene.store().setInt("dead_trassa_6_2", c.stored->dead);
            scene.store().setInt("time_trassa_6_2", c.stored->time);
            scene.store().setInt("point_trassa_6_2", c.stored->points);
        }
        trassaClass record;
        record.tipeApparat = 2;
        record.dead = c.run.dead;
        record.time = c.run.time;
        record.points = c.run.points;
        scene.cc->saveTrassa(record, 6);
        // Stored at once, before the store has even answered.
        const auto& s = scene.store();
        EXPECT_EQ(
            (Best{s.getInt("dead_trassa_6_2"), s.getInt("time_trassa_6_2"), s.getInt("point_trassa_6_2")}),
            c.expected);
        // The run is uploaded whether or not it became the new best.
        EXPECT_EQ(scene.records.adds.size(), 1u);
    }
}

TEST(cloudConnecktTest, UploadsTheRunAsADocumentOfItsRoute) {
    CloudScene scene(at(2027, 1, 3));
    // An uncompleted best of 12 cities on route 8 with model 1, so the fetch further down asks for
    // 150000 - 12000 = 138000.
    scene.store().setInt("dead_trassa_8_1", 1);
    scene.store().setInt("point_trassa_8_1", 12);
    trassaClass record;
    record.isPlayer = true;
    record.name = "Ace";
    record.tipeApparat = 1;
    record.dead = 1;
    record.time = 47250;
    record.points = 12;
    // This gives 137999, and the upload is expected to carry 138000. Without that one point the
    // run would fall just short of the target and not be found.
    record.score = 149999 - 12 * 1000;
    record.serializePos({{0, 0, 0}, {1, 2, 3}});
    record.serializeAngle({{0, 0, 0}, {4, 5, 6}});
    scene.cc->saveTrassa(record, 8);
    EXPECT_FALSE(scene.logged("Added document"));  // only once the store confirms

    ASSERT_EQ(scene.records.adds.size(), 1u);
    EXPECT_EQ(scene.records.adds[0].first, "amerika");
    // The list is compared in order, so moving a field in the upload counts as a change. Day 3 and
    // year 2027 come from the scene's clock, not from the record.
    const std::vector<RecordField> expected = {
        {"name", std::string("Ace")},  {"tipe", std::int64_t{1}},       {"dead", std::int64_t{1}},
        {"time", std::int64_t{47250}}, {"day", std::int64_t{3}},        {"year", std::int64_t{2027}},
        {"point", std::int64_t{12}},   {"score", std::int64_t{138000}}, {"pos", *record.dataPos},
        {"angle", *record.dataAngle},
    };
    EXPECT_EQ(scene.records.adds[0].second, expected);
    scene.e.frame(0.02f);
    // The braces are part of the logged text as it stands, followed by the ID of the first
    // document in a fresh store.
    EXPECT_TRUE(scene.logged("Added document with ID: {0} - 1"));

    // The run stored one higher is exactly what a best of the same cities asks for: it comes back.
    auto result = scene.fetch(8, 1, false);
    ASSERT_TRUE(result);
    ASSERT_NE((*result)[0], nullptr);
    EXPECT_EQ((*result)[0]->score, 138000);
    EXPECT_EQ(*(*result)[0]->dataPos, *record.dataPos);

    // A completed run is stored with its own score; a failed upload is logged.
    record.dead = 2;
    record.score = 47250;
    // Turned on after the first upload, so the store refuses just the one that follows.
    scene.records.failAdds = true;
    scene.cc->saveTrassa(record, 8);
    // Index 7 is the score in the field order listed above. The refused upload was still recorded,
    // because the wrapper keeps it before passing it on.
    EXPECT_EQ(scene.records.adds.back().second[7], (RecordField{"score", std::int64_t{47250}}));
    scene.e.frame(0.02f);
    EXPECT_TRUE(scene.logged("upload failed"));
}

}  // namespace
}  // namespace game
