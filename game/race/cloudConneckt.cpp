// Opponent fetch, reading documents, stored bests and upload, in the steps the race's rules give them.
#include "game/race/cloudConneckt.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/Engine.h"
#include "game/core/LoadingObject.h"
#include "game/core/LocalTime.h"
#include "game/core/PrefsKeys.h"
#include "game/race/OwnBestRun.h"
#include "platform/RecordsSchema.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// Text of a field's value for the log. std::visit picks the branch for the type held, and if
// constexpr compiles only that branch for each type, so a blob never reaches the plain engine::cat
// at the end.
std::string valueText(const platform::RecordValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, platform::RecordBytes>) {
                // Only the size is logged: a path blob would flood the log. A blob of 1200 bytes
                // reads "<1200 bytes>".
                return engine::cat("<", v.size(), " bytes>");
            } else {
                return engine::cat(v);
            }
        },
        value);
}

// get_if gives null for a value of another type, so a text or a blob fails here instead of
// throwing. Both ends of the 32-bit range are accepted; 2147483648 is the first value refused
// above it.
bool isInt32(const platform::RecordValue& value) {
    const auto* n = std::get_if<std::int64_t>(&value);
    return n && *n >= std::numeric_limits<std::int32_t>::min() &&
           *n <= std::numeric_limits<std::int32_t>::max();
}

// What is wrong with a field for an opponent, or null when it reads.
const char* fieldProblem(const platform::RecordField& f) {
    if (f.name == "name") return std::holds_alternative<std::string>(f.value) ? nullptr : "is not a text";
    if (f.name == "point" || f.name == "time" || f.name == "tipe" || f.name == "dead" || f.name == "score") {
        return isInt32(f.value) ? nullptr : "is not a 32-bit integer";
    }
    if (f.name == "pos" || f.name == "angle") {
        return std::holds_alternative<platform::RecordBytes>(f.value) ? nullptr : "is not a byte blob";
    }
    // An unknown field does not spoil a document: it passes here and readDocument stores nothing
    // from it.
    return nullptr;  // "timestmp" and anything else are not read
}

// Call only after isInt32 has accepted the value: std::get throws on another type, and the cast
// would change a number outside 32 bits.
std::int32_t int32Of(const platform::RecordValue& value) {
    return static_cast<std::int32_t>(std::get<std::int64_t>(value));
}

// Copies the blob into shared, read-only storage, so the record's bytes do not depend on the query
// result, which is gone once its callback ends. The value must hold a blob, as fieldProblem
// checks.
trassaClass::Bytes bytesOf(const platform::RecordValue& value) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::get<platform::RecordBytes>(value));
}

}  // namespace

// The collection names keep the schema's order, because a route number is used directly as an
// index into them.
cloudConneckt::cloudConneckt() {
    std::copy(platform::RecordsSchema::kCollections.begin(), platform::RecordsSchema::kCollections.end(),
              collection.begin());
}

void cloudConneckt::awake() {
    db = engine().service<platform::RecordsStore>();
    // Seeded here rather than in start(): the race manager may ask for opponents from its own start(),
    // which can run first.
    rnd.initState(LocalTime::clockSeed(engine()));
}

void cloudConneckt::start() {
    zagruzka = LoadingObject::find(engine());
}

void cloudConneckt::fixedUpdate() {
    // db stays null when awake() got no records store, so every use of it tests first.
    if (db) db->deliver();
}

void cloudConneckt::note(const std::string& line) {
    engine().log().info(line);
}

// Brings a route number into 0..kRouteCount - 1, so -1 becomes 0. getTrassa and saveTrassa index
// the collections with the result, and an unclamped number would read outside the array.
int cloudConneckt::route(int tipeTr) {
    const int r = std::clamp(tipeTr, 0, kRouteCount - 1);
    if (r != tipeTr) engine().log().warning(engine::cat("cloudConneckt: route ", tipeTr, " taken as ", r));
    return r;
}

std::string cloudConneckt::freshName() {
    return PrefsKeys::freshNickname(engine().random());
}

std::string cloudConneckt::nickname() {
    return PrefsKeys::readNickname(engine().service<platform::SettingsStore>(), engine().random());
}

// Today and the days before it, newest first, stopping at day 1: on day 3 the list is at most 3,
// 2, 1. It never reaches into last year, which fits the query's demand that the year equal
// today's. On day 1 only that day is asked for.
std::vector<std::int64_t> cloudConneckt::recentDays(int dayOfYear) {
    std::vector<std::int64_t> days;
    for (int k = 0; k < std::min(dayOfYear, kRecentDays); ++k) days.push_back(dayOfYear - k);
    return days;
}

// The score from which opponents are sought, taken from the player's stored best on this route
// with this satellite. Lower scores are better, so a higher target means slower opponents. Without
// a settings store or a stored best it is kNewPlayerScore.
std::int64_t cloudConneckt::targetScore(int tipeTr, int tipeApp) {
    const platform::SettingsStore* store = engine().service<platform::SettingsStore>();
    if (!store || !store->hasKey(PrefsKeys::deadTrassa(tipeTr, tipeApp))) return kNewPlayerScore;

    std::int64_t margin = rnd.rangeInt(1000, 2999);
    // A player who keeps losing gets slower opponents.
    if (PrefsKeys::readIntOr(*store, PrefsKeys::kOchkiGonki, 0) <= 44 &&
        PrefsKeys::readIntOr(*store, PrefsKeys::kCountGonkiForOchki, 0) >= 7) {
        // Replaces the first margin, it is not added to it. Both conditions must hold: at most 44
        // points and at least 7 races counted. Missing keys read as 0, so a player with no races
        // counted keeps the smaller margin.
        margin = rnd.rangeInt(3000, 4999);
    }
    // 64-bit sums, and no negative time or cities from a tampered store.
    const auto read = [&](const std::string& key) {
        const std::int32_t stored = PrefsKeys::readIntOr(*store, key, 0);
        if (stored < 0)
            engine().log().warning(engine::cat("cloudConneckt: ", key, " holds ", stored, "; read as 0"));
        return std::int64_t{std::max(stored, 0)};
    };
    // A stored 2 marks a completed run, which is ranked by time: a best of 90000 ms with a margin
    // of 1500 asks for scores from 91500.
    if (store->getInt(PrefsKeys::deadTrassa(tipeTr, tipeApp)) == 2) {
        return read(PrefsKeys::timeTrassa(tipeTr, tipeApp)) + margin;
    }
    // An uncompleted best is ranked by its cities and takes no margin: 12 cities give 150000 -
    // 12000 = 138000, and each further city lowers the target by 1000.
    return 150000 - 1000 * read(PrefsKeys::pointTrassa(tipeTr, tipeApp));
}

// Starts one search for opponents; the answer comes later through returnProtivn. With usl only
// runs of recent days are sought at first. fetching_ stays set until the answer, across the second
// query too, so two searches never overlap.
void cloudConneckt::getTrassa(int tipeTr, int tipeApp, bool usl) {
    if (fetching_) {
        engine().log().warning("cloudConneckt: getTrassa while a fetch is under way; ignored");
        return;
    }
    fetching_ = true;
    if (!db) {
        // The race would wait for ever; it gets its empty answer on the next delayed-call pass instead.
        engine().log().warning("cloudConneckt: no records store; a race without ghosts");
        // Deferred rather than called here, so the caller's own code finishes before onProtivn
        // runs, as with a real query.
        invoke("returnProtivn", 0.0f, [this] { returnProtivn({}); });
        return;
    }
    fetch(route(tipeTr), tipeApp, usl);
}

void cloudConneckt::fetch(int tipeTr, int tipeApp, bool usl) {
    note(engine::cat("getTrassa ", tipeTr));
    TakenNames taken;
    // The last slot holds the player's own name, so no opponent is shown under it. Slots 0..kSlots
    // - 1 are filled by onResult as opponents are accepted.
    taken[kSlots] = nickname();

    const std::int64_t target = targetScore(tipeTr, tipeApp);
    note(engine::cat("score = ", target));

    platform::RecordQuery query(collection[static_cast<std::size_t>(tipeTr)]);
    if (usl) {
        const platform::DateTime today = LocalTime::now(engine());
        query.whereEqualTo("year", today.year).whereIn("day", recentDays(today.dayOfYear));
    }
    query.orderBy("score").startAt(target).limit(kSlots);

    // The answer may come after this object is destroyed. The callback holds only a weak reference
    // and must test it before touching this; when it has expired, nobody is left to answer.
    std::weak_ptr<int> alive = alive_;
    db->get(query, [this, alive, tipeTr, tipeApp, usl, taken](platform::RecordQueryResult result) {
        if (alive.expired()) return;
        onResult(tipeTr, tipeApp, usl, taken, std::move(result));
    });
}

// Turns the query's answer into opponents. Every path ends in returnProtivn or in one more fetch;
// a path without either would leave fetching_ set and block all later searches.
void cloudConneckt::onResult(int tipeTr, int tipeApp, bool usl, const TakenNames& given,
                             platform::RecordQueryResult result) {
    if (!result.ok()) {
        engine().log().warning("cloudConneckt: the opponents' query failed: " + result.error);
        returnProtivn({});
        return;
    }
    note(engine::cat("Count document: ", result.documents.size()));
    if (result.documents.empty() && usl) {
        // Once only: the unfiltered query never falls back.
        fetch(tipeTr, tipeApp, false);
        return;
    }

    TakenNames taken = given;
    Protivniki records;
    std::size_t i = 0;
    const LogFn log = [this](const std::string& line) { note(line); };
    for (const platform::RecordDocument& doc : result.documents) {
        // Stops when the opponent slots are full, so the writes to records and taken below stay in
        // bounds whatever number of documents arrives.
        if (i == records.size()) break;
        note("Document data for " + doc.id + " document:");
        note(engine::cat("Documents count = ", doc.fields.size()));
        std::string why;
        std::shared_ptr<trassaClass> record = readDocument(doc, log, why);
        if (!record) {
            engine().log().warning("cloudConneckt: document " + doc.id + " skipped as an opponent: " + why);
            // i is not advanced for a skipped document, so accepted opponents fill the slots from
            // 0 without gaps and the unused ones stay at the end.
            continue;
        }
        // A document without a name counts as one with an empty name: it gets a fresh one too.
        while (std::find(taken.begin(), taken.end(), record->name) != taken.end()) record->name = freshName();
        // Noted after any renaming, so the next documents are compared with the name really used.
        // Of two documents with the same name, the first keeps it and the second gets a fresh one.
        taken[i] = record->name;
        records[i] = std::move(record);
        ++i;
        note(engine::cat("i = ", i));
    }
    returnProtivn(std::move(records));
}

// Returns null with the reason in why when a field has the wrong type or a path blob is missing.
// Other absent fields are allowed and keep trassaClass's defaults. log may be empty.
std::shared_ptr<trassaClass> cloudConneckt::readDocument(const platform::RecordDocument& doc,
                                                         const LogFn& log, std::string& why) {
    // Checked whole before anything is read, so a bad document is never half an opponent.
    bool hasPos = false;
    bool hasAngle = false;
    for (const platform::RecordField& f : doc.fields) {
        if (const char* problem = fieldProblem(f)) {
            why = "\"" + f.name + "\" " + problem;
            return nullptr;
        }
        hasPos = hasPos || f.name == "pos";
        hasAngle = hasAngle || f.name == "angle";
    }
    if (!hasPos || !hasAngle) {
        // When both blobs are missing, only "pos" is reported.
        why = hasPos ? "no \"angle\"" : "no \"pos\"";
        return nullptr;
    }

    auto record = std::make_shared<trassaClass>();
    // The types were checked above, so int32Of and bytesOf cannot throw here. Should a field occur
    // twice, the later one wins.
    for (const platform::RecordField& f : doc.fields) {
        if (log) log(f.name + " " + valueText(f.value));
        if (f.name == "point") {
            record->points = int32Of(f.value);
        } else if (f.name == "time") {
            record->time = int32Of(f.value);
        } else if (f.name == "tipe") {
            record->tipeApparat = int32Of(f.value);
        } else if (f.name == "dead") {
            record->dead = int32Of(f.value);
        } else if (f.name == "score") {
            record->score = int32Of(f.value);
        } else if (f.name == "pos") {
            record->deserializePos(bytesOf(f.value));
        } else if (f.name == "angle") {
            record->deserializeAngle(bytesOf(f.value));
        } else if (f.name == "timestmp") {
            if (log) log("timestmp");
        } else if (f.name == "name") {
            record->name = std::get<std::string>(f.value);
        }
    }
    return record;
}

void cloudConneckt::returnProtivn(Protivniki records) {
    // Cleared before the handler runs, so the handler may itself call getTrassa without being
    // refused.
    fetching_ = false;
    if (onProtivn) {
        onProtivn(std::move(records));
    } else {
        engine().log().warning("cloudConneckt: opponents arrived with no race manager to take them");
    }
}

// Builds the fields for an upload; day and year are what the recent-days query filters on. The
// score is widened before 1 is added, so the sum cannot overflow.
std::vector<platform::RecordField> cloudConneckt::document(const trassaClass& record, int day, int year) {
    // An uncompleted run is stored one higher, which is the target a best of the same cities asks for.
    const std::int64_t score = record.dead == 2 ? std::int64_t{record.score} : std::int64_t{record.score} + 1;
    // A record without bytes gives an empty blob, so both path fields are present in the document.
    const auto bytes = [](const trassaClass::Bytes& b) { return b ? *b : platform::RecordBytes{}; };
    return {
        {"name", record.name},
        {"tipe", std::int64_t{record.tipeApparat}},
        {"dead", std::int64_t{record.dead}},
        {"time", std::int64_t{record.time}},
        {"day", std::int64_t{day}},
        {"year", std::int64_t{year}},
        {"point", std::int64_t{record.points}},
        {"score", score},
        {"pos", bytes(record.dataPos)},
        {"angle", bytes(record.dataAngle)},
    };
}

// Updates the stored best for this route and satellite. Returns true only when something was
// written, which is saveTrassa's sign to keep the path as well. The three values are written
// together so that they describe one run.
bool cloudConneckt::updateBests(const trassaClass& record, int tipeTr) {
    platform::SettingsStore* store = engine().service<platform::SettingsStore>();
    if (!store) return false;
    const int m = record.tipeApparat;
    const std::string deadKey = PrefsKeys::deadTrassa(tipeTr, m);
    const std::string timeKey = PrefsKeys::timeTrassa(tipeTr, m);
    const std::string pointKey = PrefsKeys::pointTrassa(tipeTr, m);
    // The first run becomes the best however it ended.
    if (!store->hasKey(deadKey)) {
        store->setInt(deadKey, record.dead);
        store->setInt(timeKey, record.time);
        store->setInt(pointKey, record.points);
        return true;
    }
    // While the best is uncompleted, cities decide: a stored 5 gives way to 6, and a tie keeps the
    // old run.
    if (store->getInt(deadKey) != 2) {
        if (PrefsKeys::readIntOr(*store, pointKey, 0) >= record.points) return false;
        store->setInt(deadKey, record.dead);
        store->setInt(timeKey, record.time);
        store->setInt(pointKey, record.points);
        return true;
    }
    // A completed best gives way only to a faster completed run; an equal time changes nothing.
    // The dead key already holds 2, so it is not written again.
    if (record.dead == 2 && record.time < PrefsKeys::readIntOr(*store, timeKey, 0)) {
        store->setInt(timeKey, record.time);
        store->setInt(pointKey, record.points);
        return true;
    }
    return false;
}

// Stores a finished run on the device and then sends it. Without a records store the local part is
// still done.
void cloudConneckt::saveTrassa(const trassaClass& record, int tipeTr) {
    const int r = route(tipeTr);
    const platform::DateTime today = LocalTime::now(engine());
    std::vector<platform::RecordField> doc = document(record, today.dayOfYear, today.year);
    // The bests first: they stand whatever becomes of the upload. A run that became the best is kept
    // with its path too, for a race against it.
    if (updateBests(record, r)) {
        if (auto* store = engine().service<platform::SettingsStore>()) OwnBestRun::save(*store, record, r);
    }
    if (!db) {
        engine().log().warning("cloudConneckt: no records store; the run was not uploaded");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    db->add(collection[static_cast<std::size_t>(r)], std::move(doc),
            [this, alive](platform::RecordAddResult result) {
                if (alive.expired()) return;
                if (result.ok()) {
                    // Joined, not formatted: the "{0}" stays in the line.
                    note("Added document with ID: {0} - " + result.id);
                } else {
                    engine().log().warning("cloudConneckt: the upload failed: " + result.error);
                }
            });
}

// Asks the most direct source first. An answer from serviceUp() is final, even a no on a device
// with a network; only when it has none does general reachability count. A store kept on the
// device counts as online without any network.
bool cloudConneckt::deviceOnline(const engine::Engine& e) {
    if (const platform::RecordsStore* service = e.service<platform::RecordsStore>())
        if (const auto up = service->serviceUp()) return *up;
    const platform::SystemServices* sys = e.service<platform::SystemServices>();
    if (sys && sys->isReachable()) return true;
    const platform::RecordsStore* records = e.service<platform::RecordsStore>();
    return records && records->onDevice();
}

}  // namespace game
