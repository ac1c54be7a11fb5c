/*
 * Chooses the store from the prefix of the database string and throws BackendError when no prefix
 * matches.
 */
#include "server/records/RecordsBackend.h"

#include "server/records/PostgresRecordsBackend.h"
#include "server/records/SqliteRecordsBackend.h"

namespace server {

std::unique_ptr<RecordsBackend> RecordsBackend::open(const std::string& db, std::size_t connections) {
    if (db.rfind("sqlite:", 0) == 0) {
        // Cuts the 7 characters of the prefix: sqlite:/data/r.db gives /data/r.db. PostgreSQL
        // strings are passed on whole.
        const std::string path = db.substr(7);
        if (path.empty()) throw BackendError("--db sqlite:PATH needs a path");
        return std::make_unique<SqliteRecordsBackend>(path, connections);
    }
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresRecordsBackend>(db, connections);
    throw BackendError("--db takes sqlite:PATH or postgresql://...; not \"" + db + "\"");
}

}  // namespace server
