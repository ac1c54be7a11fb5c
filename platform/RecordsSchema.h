// The race records' one table, shared by the game's embedded store and the records service: a column per
// document field in the upload's order, the indexes of the race's two queries, and the translation of a
// query or an add into SQL built only from the fixed field names below, with every value bound.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RecordsStore.h"
#include "platform/SqliteDatabase.h"

namespace platform {

class RecordsSchema {
public:
    // Every collection is a value of the `collection` column of this one table.
    static constexpr const char* kTable = "records";

    // The fields a document may have, in the upload's order; each lives in the column of its name. A
    // field a document does not have is NULL there.
    static constexpr std::array<const char*, 11> kFields = {
        "name", "tipe", "dead", "time", "day", "year", "point", "score", "pos", "angle", "timestmp"};

    // The route collections, by route number.
    static constexpr std::array<const char*, 11> kCollections = {
        "vladivostokmoskva", "ostrova", "vostokevropa", "aziyalatino", "sanhosenatal", "kosmodromi", "gdeeto",
        "prizraki",          "amerika", "aziya",        "porti"};

    // The SQL the statements are written in: the embedded store's and the service's SQLite (parameters
    // ?1, ?2, ...; untyped columns) or the service's PostgreSQL (parameters $1, $2, ...; typed columns).
    enum class Dialect { Sqlite, Postgres };

    // The columns after id, for a backend that reads rows by position.
    static std::string columnList();

    // A statement's text and the values to bind to ?1, ?2, ... in order; or why there is none.
    struct Sql {
        std::string text;
        std::vector<RecordValue> params;
        std::string error;
        bool ok() const { return error.empty(); }
    };

    // Creates the table and its indexes when missing, and checks that an existing table is ours
    // (a SqliteError otherwise, which the store's opening treats as a damaged file).
    static void create(SqliteDatabase& db);

    // The field's column number among kFields, or nullopt when it is not one of ours.
    static std::optional<std::size_t> fieldIndex(std::string_view field);

    // A select of id and the field columns in kFields' order, in the query's order (ties by age); a
    // where-in with an order becomes one index range per value, merged.
    static Sql select(const RecordQuery& query, Dialect dialect = Dialect::Sqlite);
    // An insert of one document; each field at most once. A shipped one is marked so in its own column,
    // which no query reads back as a field.
    // In PostgreSQL it returns the new id.
    static Sql insert(const std::string& collection, const std::vector<RecordField>& fields,
                      bool shipped = false, Dialect dialect = Dialect::Sqlite);

    // The records service's own tables beside the documents: the keys of recent uploads (a resend with a
    // key seen before is the same upload) and each stored run's path fingerprint (for copies), by the
    // document's id. The game's store never has them.
    static std::vector<std::string> serviceTables(Dialect dialect);
    // How long an upload's key is remembered.
    static constexpr std::int64_t kKeySeconds = 7 * 24 * 3600;

    static void bind(SqliteDatabase::Statement& statement, const std::vector<RecordValue>& params);
    // The current row of a select: the row id as the document's id, then the fields that are not NULL,
    // each as the kind SQLite holds it in (integer, real, text or blob).
    static RecordDocument readRow(const SqliteDatabase::Statement& row);
};

}  // namespace platform
