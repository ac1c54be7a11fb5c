#include "platform/RecordsSchema.h"

#include <sqlite3.h>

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

std::string columnList() {
    std::string out = "id";
    for (const char* f : RecordsSchema::kFields) out += ", " + quoted(f);
    return out;
}

// The column's name for SQL text, taken from the fixed list, never from the caller's string.
std::optional<std::string> column(std::string_view field) {
    const auto i = RecordsSchema::fieldIndex(field);
    if (!i) return std::nullopt;
    return quoted(RecordsSchema::kFields[*i]);
}

std::string param(const RecordsSchema::Sql& sql) {
    return "?" + std::to_string(sql.params.size());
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

std::optional<std::size_t> RecordsSchema::fieldIndex(std::string_view field) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (field == kFields[i]) return i;
    return std::nullopt;
}

RecordsSchema::Sql RecordsSchema::select(const RecordQuery& query) {
    Sql sql;
    sql.params.emplace_back(query.collection());
    sql.text = "SELECT " + columnList() + " FROM records WHERE collection = " + param(sql);

    for (const auto& [field, value] : query.equal()) {
        const auto col = column(field);
        if (!col) return refused("unknown field \"" + field + "\" in a where-equal");
        sql.params.emplace_back(value);
        sql.text += " AND " + *col + " = " + param(sql);
    }
    for (const auto& [field, values] : query.in()) {
        const auto col = column(field);
        if (!col) return refused("unknown field \"" + field + "\" in a where-in");
        if (values.empty()) return refused("a where-in on \"" + field + "\" with no values");
        sql.text += " AND " + *col + " IN (";
        for (std::size_t i = 0; i < values.size(); ++i) {
            sql.params.emplace_back(values[i]);
            sql.text += (i ? ", " : "") + param(sql);
        }
        sql.text += ")";
    }

    if (query.orderField().empty()) {
        if (query.startValue()) return refused("a start-at needs an order");
        sql.text += " ORDER BY id";
    } else {
        const auto col = column(query.orderField());
        if (!col) return refused("unknown field \"" + query.orderField() + "\" in an order");
        // Only documents with an integer in the order field take part in an ordered query.
        sql.text += " AND typeof(" + *col + ") = 'integer'";
        if (query.startValue()) {
            sql.params.emplace_back(*query.startValue());
            sql.text += " AND " + *col + " >= " + param(sql);
        }
        // With filters, sorting the few runs they let through beats walking the whole score order, which
        // SQLite would otherwise pick to save the sort: "+" keeps it from ordering by the score index.
        const bool filtered = !query.equal().empty() || !query.in().empty();
        sql.text += " ORDER BY " + std::string(filtered ? "+" : "") + *col + ", id";
    }

    if (query.limitCount()) {
        if (*query.limitCount() < 0) return refused("a negative limit");
        sql.params.emplace_back(std::int64_t{*query.limitCount()});
        sql.text += " LIMIT " + param(sql);
    }
    return sql;
}

RecordsSchema::Sql RecordsSchema::insert(const std::string& collection,
                                         const std::vector<RecordField>& fields, bool shipped) {
    Sql sql;
    sql.params.emplace_back(collection);
    std::string columns = "collection";
    std::string values = param(sql);
    std::array<bool, kFields.size()> seen{};
    for (const RecordField& field : fields) {
        const auto i = fieldIndex(field.name);
        if (!i) return refused("unknown field \"" + field.name + "\"");
        if (seen[*i]) return refused("the field \"" + field.name + "\" given twice");
        seen[*i] = true;
        sql.params.push_back(field.value);
        columns += ", " + quoted(kFields[*i]);
        values += ", " + param(sql);
    }
    if (shipped) {
        columns += ", shipped";
        values += ", 1";
    }
    sql.text = "INSERT INTO records (" + columns + ") VALUES (" + values + ")";
    return sql;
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
