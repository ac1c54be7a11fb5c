// The records service's wire form, shared by the service and the game's client of it: a query, a
// document's fields and the answers as JSON, blobs as base64. A field travels as an object naming its
// kind, so a text stays a text and a blob a blob: {"name": "pos", "bytes": "AAAA"}, {"name": "tipe",
// "int": 2}, {"name": "name", "text": "Pilot"}, {"name": "x", "real": 1.5}. Decoding never trusts the
// input: every refusal names the field that is wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RecordsStore.h"

namespace platform {

// Why a body was not decoded, and the field (or key) at fault.
struct WireError {
    std::string error;
    std::string field;
    bool operator==(const WireError&) const = default;
};

class RecordsJson {
public:
    // The service answers the race's query only: at most this many documents, and days this many.
    static constexpr int kMaxLimit = 3;
    static constexpr std::size_t kMaxDays = 10;

    // {"where": [{"field": "year", "value": 2026}], "in": [{"field": "day", "values": [3, 2, 1]}],
    //  "orderBy": "score", "startAt": 90000, "limit": 3}; the collection is in the address.
    static std::string encodeQuery(const RecordQuery& query);
    // Accepts the race's query shape only: "year" equal, "day" in a list, ordered by "score", a start
    // and a limit of 0..3. False with `error` set otherwise.
    static bool decodeQuery(const std::string& collection, std::string_view body, RecordQuery& out,
                            WireError& error);

    // {"fields": [...]}
    static std::string encodeFields(const std::vector<RecordField>& fields);
    // A blob longer than `maxBlob` bytes is refused with the field named (error "too large").
    static bool decodeFields(std::string_view body, std::vector<RecordField>& out, WireError& error,
                             std::size_t maxBlob);

    // An answer's documents in JSON, or in CBOR for a client that asks for it (Accept: application/cbor):
    // the same tree, blobs as CBOR byte strings instead of base64, so a full path costs a copy to read
    // rather than a text scan.
    enum class Format { Json, Cbor };
    static constexpr const char* kCborType = "application/cbor";

    // {"documents": [{"id": "7", "fields": [...]}]}
    static std::string encodeDocuments(const std::vector<RecordDocument>& documents,
                                       Format format = Format::Json);
    static bool decodeDocuments(std::string_view body, std::vector<RecordDocument>& out, WireError& error,
                                Format format = Format::Json);

    // {"id": "7"}: an add's answer; an empty id from a body that is not one.
    static std::string encodeId(const std::string& id);
    static std::string decodeId(std::string_view body);

    static std::string encodeError(const WireError& error);
    // The error object of an answer; a body that is not one gives the whole body as the text.
    static WireError decodeError(std::string_view body);
};

}  // namespace platform
