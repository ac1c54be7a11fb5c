// Where the records service keeps its documents: the records schema in SQLite (one file, WAL) or in
// PostgreSQL (several service processes behind one database). Calls come from the service's worker
// threads at once; an answer is final (an acknowledged add is committed).
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RecordsStore.h"
#include "platform/ShippedRuns.h"

namespace server {

// The database cannot be opened or set up: a setup problem, the message names it.
class BackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What comes with an uploaded run besides its fields.
struct Upload {
    std::string key;              // the client's key for this upload; empty: none
    std::int64_t time = 0;        // the run's time (ms): near copies are looked for among runs of about it
    platform::RecordBytes print;  // its path's fingerprint (RunCheck::fingerprint)
    bool refuseCopies = true;
};

struct UploadResult {
    std::string id, error;
    bool repeated = false;  // the key was seen before: `id` is the run stored then, nothing new is stored
    bool copy = false;      // the path of a stored run: nothing stored
    bool badValue = false;  // the database refused a value of the wrong kind: the request is at fault
};

class RecordsBackend {
public:
    virtual ~RecordsBackend() = default;

    // "sqlite" or "postgresql".
    virtual const char* kind() const = 0;
    virtual platform::RecordQueryResult query(const platform::RecordQuery& query) = 0;
    virtual platform::RecordAddResult add(const std::string& collection,
                                          const std::vector<platform::RecordField>& fields) = 0;
    // An uploaded run, stored with its fingerprint and key in one transaction unless its key was seen
    // or its path is stored already.
    virtual UploadResult upload(const std::string& collection,
                                const std::vector<platform::RecordField>& fields, const Upload& upload) = 0;
    // Many documents in one transaction (seeding, benchmarks); all or none. Throws BackendError.
    virtual void addMany(const std::vector<platform::ShippedRun>& runs, bool shipped) = 0;
    // How many documents there are (shipped ones only, when asked).
    virtual std::size_t count(bool shippedOnly = false) = 0;
    // The database answers.
    virtual bool healthy() = 0;

    // "sqlite:PATH" or a PostgreSQL connection string ("postgresql://..." or "postgres://...").
    // Throws BackendError naming what is wrong.
    static std::unique_ptr<RecordsBackend> open(const std::string& db, std::size_t connections = 8);
};

}  // namespace server
