#include "platform/RecordsSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <type_traits>
#include <variant>

namespace platform {

namespace {

// The field columns carry no type (and the blobs BLOB, which is the same to SQLite), so a value keeps the
// kind it was written with: a document that someone wrote wrongly reads back as what it is, and the
// reader decides what to do with it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS records ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " collection TEXT NOT NULL,"
    " name, tipe, dead, time, day, year, point, score,"
    " pos BLOB, angle BLOB,"
    " timestmp,"
    // Not a document field: marks the runs that come with the game, so they never count as the player's.
    " shipped INTEGER NOT NULL DEFAULT 0"
    ")";
// The recent-runs query (year, days, score from the target up) and the unfiltered one (score only).
constexpr const char* kCreateRecentIndex =
    "CREATE INDEX IF NOT EXISTS records_recent ON records (collection, year, day, score)";
constexpr const char* kCreateScoreIndex =
    "CREATE INDEX IF NOT EXISTS records_score ON records (collection, score)";

std::string quoted(std::string_view field) {
    return "\"" + std::string(field) + "\"";
}

// The column's name for SQL text, taken from the fixed list, never from the caller's string.
std::optional<std::string> column(std::string_view field) {
    const auto i = RecordsSchema::fieldIndex(field);
    if (!i) return std::nullopt;
    return quoted(RecordsSchema::kFields[*i]);
}

std::string param(const RecordsSchema::Sql& sql, RecordsSchema::Dialect dialect) {
    return (dialect == RecordsSchema::Dialect::Sqlite ? "?" : "$") + std::to_string(sql.params.size());
}

RecordsSchema::Sql refused(std::string why) {
    RecordsSchema::Sql sql;
    sql.error = std::move(why);
    return sql;
}

}  // namespace

void RecordsSchema::create(SqliteDatabase& db) {
    db.exec(kCreateTable);
    db.exec(kCreateRecentIndex);
    db.exec(kCreateScoreIndex);
    // Preparing checks that the table has our columns.
    db.prepare("SELECT " + columnList() + ", collection FROM records LIMIT 0");
}

std::string RecordsSchema::columnList() {
    std::string out = "id";
    for (const char* f : kFields) out += ", " + quoted(f);
    return out;
}

std::optional<std::size_t> RecordsSchema::fieldIndex(std::string_view field) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (field == kFields[i]) return i;
    return std::nullopt;
}

RecordsSchema::Sql RecordsSchema::select(const RecordQuery& query, Dialect dialect) {
    Sql sql;
    const auto p = [&] { return param(sql, dialect); };
    // The filters of one branch; `split` is the where-in taken one value per branch, or -1.
    const auto where = [&](int split, std::int64_t splitValue) -> std::string {
        sql.params.emplace_back(query.collection());
        std::string text = " FROM records WHERE collection = " + p();
        for (const auto& [field, value] : query.equal()) {
            sql.params.emplace_back(value);
            text += " AND " + *column(field) + " = " + p();
        }
        for (std::size_t i = 0; i < query.in().size(); ++i) {
            const auto& [field, values] = query.in()[i];
            if (static_cast<int>(i) == split) {
                sql.params.emplace_back(splitValue);
                text += " AND " + *column(field) + " = " + p();
                continue;
            }
            text += " AND " + *column(field) + " IN (";
            for (std::size_t k = 0; k < values.size(); ++k) {
                sql.params.emplace_back(values[k]);
                text += (k ? ", " : "") + p();
            }
            text += ")";
        }
        if (!query.orderField().empty()) {
            const std::string col = *column(query.orderField());
            // Only documents with an integer in the order field take part in an ordered query (the
            // server's columns are typed, so there it is any value at all).
            text += dialect == Dialect::Sqlite ? " AND typeof(" + col + ") = 'integer'"
                                               : " AND " + col + " IS NOT NULL";
            if (query.startValue()) {
                sql.params.emplace_back(*query.startValue());
                text += " AND " + col + " >= " + p();
            }
        }
        return text;
    };
    const auto limit = [&]() -> std::string {
        if (!query.limitCount()) return "";
        sql.params.emplace_back(std::int64_t{*query.limitCount()});
        return " LIMIT " + p();
    };

    for (const auto& [field, value] : query.equal())
        if (!column(field)) return refused("unknown field \"" + field + "\" in a where-equal");
    for (const auto& [field, values] : query.in()) {
        if (!column(field)) return refused("unknown field \"" + field + "\" in a where-in");
        if (values.empty()) return refused("a where-in on \"" + field + "\" with no values");
    }
    if (query.limitCount() && *query.limitCount() < 0) return refused("a negative limit");

    if (query.orderField().empty()) {
        if (query.startValue()) return refused("a start-at needs an order");
        sql.text = "SELECT " + columnList() + where(-1, 0) + " ORDER BY id" + limit();
        return sql;
    }
    const auto col = column(query.orderField());
    if (!col) return refused("unknown field \"" + query.orderField() + "\" in an order");
    const std::string order = " ORDER BY " + *col + ", id";

    if (query.in().empty()) {
        // With a where-equal, sorting the few runs it lets through beats walking the whole score order,
        // which SQLite would otherwise pick to save the sort: "+" keeps it from ordering by the score index.
        const bool filtered = !query.equal().empty() && dialect == Dialect::Sqlite;
        sql.text = "SELECT " + columnList() + where(-1, 0) + " ORDER BY " + std::string(filtered ? "+" : "") +
                   *col + ", id" + limit();
        return sql;
    }

    // A where-in with an order: one index range per value, each already in order and cut at the limit,
    // merged. Repeated values would repeat their documents, so each is asked once.
    std::vector<std::int64_t> values;
    for (std::int64_t v : query.in().front().second)
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string branch = "SELECT " + columnList() + where(0, values[i]) + order + limit();
        sql.text +=
            (i ? " UNION ALL " : "") + std::string("SELECT * FROM (") + branch + ") AS b" + std::to_string(i);
    }
    sql.text = "SELECT * FROM (" + sql.text + ") AS merged" + order + limit();
    return sql;
}

RecordsSchema::Sql RecordsSchema::insert(const std::string& collection,
                                         const std::vector<RecordField>& fields, bool shipped,
                                         Dialect dialect) {
    Sql sql;
    sql.params.emplace_back(collection);
    std::string columns = "collection";
    std::string values = param(sql, dialect);
    std::array<bool, kFields.size()> seen{};
    for (const RecordField& field : fields) {
        const auto i = fieldIndex(field.name);
        if (!i) return refused("unknown field \"" + field.name + "\"");
        if (seen[*i]) return refused("the field \"" + field.name + "\" given twice");
        seen[*i] = true;
        sql.params.push_back(field.value);
        columns += ", " + quoted(kFields[*i]);
        values += ", " + param(sql, dialect);
    }
    if (shipped) {
        columns += ", shipped";
        values += ", 1";
    }
    sql.text = "INSERT INTO records (" + columns + ") VALUES (" + values + ")";
    if (dialect == Dialect::Postgres) sql.text += " RETURNING id";
    return sql;
}

std::vector<std::string> RecordsSchema::serviceTables(Dialect dialect) {
    const bool pg = dialect == Dialect::Postgres;
    const std::string integer = pg ? "BIGINT" : "INTEGER", blob = pg ? "BYTEA" : "BLOB";
    return {
        "CREATE TABLE IF NOT EXISTS upload_keys (key TEXT PRIMARY KEY, record " + integer + " NOT NULL, at " +
            integer + " NOT NULL)",
        "CREATE INDEX IF NOT EXISTS upload_keys_at ON upload_keys (at)",
        "CREATE TABLE IF NOT EXISTS fingerprints (record " + integer +
            " PRIMARY KEY, collection TEXT NOT NULL, time " + integer + " NOT NULL, print " + blob +
            " NOT NULL)",
        "CREATE INDEX IF NOT EXISTS fingerprints_time ON fingerprints (collection, time)",
        // One row the health check writes: a store that cannot write is not healthy.
        "CREATE TABLE IF NOT EXISTS service_health (id INTEGER PRIMARY KEY, at " + integer + " NOT NULL)",
    };
}

void RecordsSchema::bind(SqliteDatabase::Statement& statement, const std::vector<RecordValue>& params) {
    int index = 1;
    for (const RecordValue& value : params) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    statement.bind(index, std::string_view{v});
                } else if constexpr (std::is_same_v<T, RecordBytes>) {
                    statement.bindBlob(index, v);
                } else {
                    statement.bind(index, v);
                }
            },
            value);
        ++index;
    }
}

RecordDocument RecordsSchema::readRow(const SqliteDatabase::Statement& row) {
    RecordDocument doc;
    doc.id = std::to_string(row.columnInt64(0));
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const int c = static_cast<int>(i) + 1;
        switch (row.columnType(c)) {
            case SQLITE_INTEGER:
                doc.fields.push_back({kFields[i], row.columnInt64(c)});
                break;
            case SQLITE_FLOAT:
                doc.fields.push_back({kFields[i], row.columnDouble(c)});
                break;
            case SQLITE_TEXT:
                doc.fields.push_back({kFields[i], row.columnText(c)});
                break;
            case SQLITE_BLOB:
                doc.fields.push_back({kFields[i], row.columnBlob(c)});
                break;
            default:  // NULL: the document has no such field
                break;
        }
    }
    return doc;
}

}  // namespace platform
