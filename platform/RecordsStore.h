// The document store behind the space race: one collection per route, one document per uploaded run,
// and exactly the operations the race uses (collection by name, where-equal, where-in, order by a field
// ascending, start at a value of that field, limit, get; add a document of named fields). Every answer
// comes back through a continuation that runs on the thread that calls deliver(), the engine's main
// thread, never inside the call that asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A field's value as the database holds it: an integer, a text, a byte blob or a real number (which the
// game never writes, but a document written by someone else may hold). Readers convert integers to the
// width they need and check the range themselves.
using RecordBytes = std::vector<std::uint8_t>;
using RecordValue = std::variant<std::int64_t, std::string, RecordBytes, double>;

struct RecordField {
    std::string name;
    RecordValue value;
    bool operator==(const RecordField&) const = default;
};

// One document: the identifier the database gave it and its fields in the order the database lists them.
struct RecordDocument {
    std::string id;
    std::vector<RecordField> fields;
    bool operator==(const RecordDocument&) const = default;
};

// A query on one collection, built as the race builds it:
//   RecordQuery("ostrova").whereEqualTo("year", 2026).whereIn("day", {3, 2, 1}).orderBy("score")
//       .startAt(90000).limit(3)
// Filters and the order are on integer fields.
class RecordQuery {
public:
    explicit RecordQuery(std::string collection) : collection_(std::move(collection)) {}

    RecordQuery& whereEqualTo(std::string field, std::int64_t value) {
        equal_.emplace_back(std::move(field), value);
        return *this;
    }
    RecordQuery& whereIn(std::string field, std::vector<std::int64_t> values) {
        in_.emplace_back(std::move(field), std::move(values));
        return *this;
    }
    // Ascending; documents that have no integer in this field are not in the result.
    RecordQuery& orderBy(std::string field) {
        orderBy_ = std::move(field);
        return *this;
    }
    // Documents whose order field is at least `value`. Needs orderBy.
    RecordQuery& startAt(std::int64_t value) {
        startAt_ = value;
        return *this;
    }
    RecordQuery& limit(int n) {
        limit_ = n;
        return *this;
    }

    const std::string& collection() const { return collection_; }
    const std::vector<std::pair<std::string, std::int64_t>>& equal() const { return equal_; }
    const std::vector<std::pair<std::string, std::vector<std::int64_t>>>& in() const { return in_; }
    const std::string& orderField() const { return orderBy_; }
    const std::optional<std::int64_t>& startValue() const { return startAt_; }
    const std::optional<int>& limitCount() const { return limit_; }

private:
    std::string collection_;
    std::vector<std::pair<std::string, std::int64_t>> equal_;
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> in_;
    std::string orderBy_;
    std::optional<std::int64_t> startAt_;
    std::optional<int> limit_;
};

// What a get delivers: the documents in query order, or an error text (then no documents).
struct RecordQueryResult {
    std::vector<RecordDocument> documents;
    std::string error;
    bool ok() const { return error.empty(); }
};

// What an add delivers: the new document's identifier, or an error text.
struct RecordAddResult {
    std::string id;
    std::string error;
    bool ok() const { return error.empty(); }
};

class RecordsStore {
public:
    using QueryDone = std::function<void(RecordQueryResult)>;
    using AddDone = std::function<void(RecordAddResult)>;

    virtual ~RecordsStore() = default;

    // True when the store is on this device and needs no network (the embedded one).
    virtual bool onDevice() const = 0;
    // Whether the records service answers, by its last health check; nullopt for a store that has no
    // service to check (the one on the device, doubles). The race's connection rule reads it.
    virtual std::optional<bool> serviceUp() const { return std::nullopt; }

    // Reads from the store itself, never from a cache. `done` runs from a later deliver().
    virtual void get(const RecordQuery& query, QueryDone done) = 0;
    // Adds a document to `collection` with these fields, in this order.
    virtual void add(const std::string& collection, std::vector<RecordField> fields, AddDone done) = 0;

    // Runs the continuations whose answers have arrived, on the calling thread, in the order the calls
    // were made; returns how many ran. The race calls it once per physics step.
    virtual std::size_t deliver() = 0;
};

}  // namespace platform
