/*
 * Stores each event as one row in `events` plus one row per parameter in `params`, and folds the
 * joined rows back into events on reading. The constructor must succeed first: it creates the
 * tables and tries out the statements that logEvent() and events() prepare again on each call.
 * After that a SqliteError stays inside these two methods: it goes to the log, and the caller sees
 * a lost event or a shorter list.
 */
#include "platform/SqliteAnalytics.h"

#include <sqlite3.h>

#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/DataDirectory.h"

namespace platform {

namespace {

// An INTEGER PRIMARY KEY is SQLite's own rowid, so the insert leaves it out and lastInsertRowId()
// returns it.
constexpr const char* kEventsSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY,"
    " time TEXT NOT NULL,"
    " name TEXT NOT NULL"
    ")";

// `value` has no declared type, so SQLite keeps each value's own kind (integer, real or text).
constexpr const char* kParamsSchema =
    "CREATE TABLE IF NOT EXISTS params ("
    " event_id INTEGER NOT NULL REFERENCES events (id),"
    " position INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " value,"
    " PRIMARY KEY (event_id, position)"
    ") WITHOUT ROWID";

constexpr const char* kInsertEvent = "INSERT INTO events (time, name) VALUES (?1, ?2)";
constexpr const char* kInsertParam =
    "INSERT INTO params (event_id, position, name, value) VALUES (?1, ?2, ?3, ?4)";
// The LEFT JOIN keeps an event without parameters as one row whose parameter columns are NULL; an
// event with two parameters gives two rows. The order keeps the rows of one event together, which
// events() depends on.
constexpr const char* kSelectAll =
    "SELECT e.id, e.time, e.name, p.position, p.name, p.value"
    " FROM events e LEFT JOIN params p ON p.event_id = e.id"
    " ORDER BY e.id, p.position";

}  // namespace

SqliteAnalytics::SqliteAnalytics(const std::filesystem::path& dataDirectory, const Clock& clock, LogSink log)
    : path_(dataDirectory / kFileName), clock_(clock), log_(logSinkOrStderr(std::move(log))) {
    // SQLite creates a missing file but not a missing directory, so this comes before the opening.
    DataDirectory::ensure(dataDirectory);
    db_ = SqliteDatabase::openOrReplaceDamaged(
        path_, SqliteDatabase::Locking::Shared,
        [](SqliteDatabase& db) {
            db.exec(kEventsSchema);
            db.exec(kParamsSchema);
            // Preparing checks that the tables have our columns.
            db.prepare(kInsertEvent);
            // CREATE TABLE IF NOT EXISTS leaves a table with other columns as it is, so the
            // mismatch first shows here as SQLITE_ERROR. damagedFile() counts that as damage: the
            // file is moved aside and this setup runs again on a new one.
            db.prepare(kInsertParam);
            db.prepare(kSelectAll);
        },
        log_);
}

void SqliteAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
    try {
        SqliteDatabase::Transaction transaction(*db_);
        const std::string time = Clock::formatIso(clock_.now());
        db_->prepare(kInsertEvent).bind(1, std::string_view{time}).bind(2, std::string_view{name}).run();
        const std::int64_t eventId = db_->lastInsertRowId();

        auto insertParam = db_->prepare(kInsertParam);
        // The position is half of the key, so a parameter name may occur twice in one event; three
        // parameters get 0, 1 and 2.
        std::int64_t position = 0;
        for (const auto& [paramName, value] : params) {
            insertParam.bind(1, eventId).bind(2, position++).bind(3, std::string_view{paramName});
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::string>) {
                        insertParam.bind(4, std::string_view{v});
                    } else {
                        insertParam.bind(4, v);
                    }
                },
                value);
            // run() also clears the bindings, which is why all four are bound again on each round.
            insertParam.run();
        }
        // An SqliteError before this point leaves the rollback to the transaction's destructor,
        // which removes the event row too.
        transaction.commit();
    } catch (const SqliteError& error) {
        log_("analytics: could not record the event \"" + name + "\" in " + path_.string() + ": " +
             error.what());
    }
}

std::vector<AnalyticsEvent> SqliteAnalytics::events() const {
    std::vector<AnalyticsEvent> out;
    try {
        auto rows = db_->prepare(kSelectAll);
        // Empty at first and so unequal to any id: the first row opens an event even if its id is
        // 0.
        std::optional<std::int64_t> currentId;
        bool skipping = false;  // the current event did not read back
        while (rows.step()) {
            const std::int64_t id = rows.columnInt64(0);
            if (id != currentId) {
                currentId = id;
                const auto time = Clock::parseIso(rows.columnText(1));
                // Holds for all rows of this event. Without it, its parameters would land in
                // out.back(), which is the event before it or nothing at all.
                skipping = !time;
                if (skipping) {
                    log_("analytics: skipping event " + std::to_string(id) + " with an unreadable time \"" +
                         rows.columnText(1) + "\"");
                } else {
                    out.push_back(AnalyticsEvent{*time, rows.columnText(2), {}});
                }
            }
            // `position` is NOT NULL in the table, so NULL here means the join found no parameter.
            // The value column could not tell, since a NaN is NULL there too.
            if (skipping || rows.columnType(3) == SQLITE_NULL) continue;  // no parameters

            const std::string paramName = rows.columnText(4);
            switch (rows.columnType(5)) {
                case SQLITE_INTEGER:
                    out.back().params.emplace_back(paramName, rows.columnInt64(5));
                    break;
                case SQLITE_FLOAT:
                    out.back().params.emplace_back(paramName, rows.columnDouble(5));
                    break;
                case SQLITE_TEXT:
                    out.back().params.emplace_back(paramName, rows.columnText(5));
                    break;
                case SQLITE_NULL:
                    // SQLite stores a NaN as NULL; nothing else writes one.
                    out.back().params.emplace_back(paramName, std::numeric_limits<double>::quiet_NaN());
                    break;
                default:
                    log_("analytics: skipping parameter \"" + paramName + "\" of event " +
                         std::to_string(id) + " with a value of an unknown kind");
                    break;
            }
        }
    } catch (const SqliteError& error) {
        // Events read before the error stay in the result; the last of them may lack some
        // parameters.
        log_("analytics: could not read all events from " + path_.string() + ": " + error.what());
    }
    return out;
}

}  // namespace platform
