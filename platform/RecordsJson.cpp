/*
 * Turns record queries, field lists, documents, ids and errors into message bodies and back, as
 * JSON text or, for documents only, also as CBOR. A decoder first parses the body into a json
 * tree, then checks its shape key by key and copies the values into the record types; a failed
 * check fills the WireError and returns false. Ids and errors are read more loosely: a bad id body
 * gives an empty string, and an unreadable error body becomes the error text itself. No state is
 * kept between calls.
 */
#include "platform/RecordsJson.h"

#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "platform/ShippedRuns.h"

namespace platform {

namespace {

using nlohmann::json;

// Whether a CBOR body is one well-formed item the library can read without running the stack out: its
// reader recurses per nesting level and per chunk of an indefinite length, so nesting is bounded, and
// indefinite lengths and tags (which our answers never use) are refused. Walked with a stack of its own.
bool plainCbor(std::string_view body) {
    // The stack starts with one entry for the body itself, so 16 containers may be nested and the
    // 17th is refused.
    constexpr std::size_t kMaxDepth = 16;
    const std::size_t n = body.size();
    // For {"x": 5}, the bytes A1 61 78 05, the stack goes from {1} to {0, 2} at the map head, {0,
    // 1} after the key and {0, 0} after the value; both entries are then popped with i at 4, the
    // body's size.
    std::vector<std::uint64_t> open{1};  // items still to read in each open container; the top item
    std::size_t i = 0;
    while (!open.empty()) {
        if (open.back() == 0) {
            open.pop_back();
            continue;
        }
        // The item is counted off its container before its head is read, because a nested
        // container pushes a new top entry below.
        --open.back();
        if (i >= n) return false;
        const auto head = static_cast<std::uint8_t>(body[i++]);
        // The top three bits of a head byte are the kind of item, the low five its value or
        // length, or how many bytes hold it.
        const int major = head >> 5, info = head & 31;
        std::uint64_t v = static_cast<std::uint64_t>(info);
        if (info >= 24) {
            // 24 to 27 mean that 1, 2, 4 or 8 bytes follow; 31 marks an indefinite length and 28
            // to 30 are reserved, so all of these are refused.
            if (info > 27) return false;
            const std::size_t len = std::size_t{1} << (info - 24);
            if (n - i < len) return false;
            v = 0;
            // The bytes are read most significant first: 19 01 00 has info 25, so two bytes follow
            // and v becomes 256.
            for (std::size_t k = 0; k < len; ++k) v = v << 8 | static_cast<std::uint8_t>(body[i++]);
        }
        switch (major) {
            case 2:
            case 3:
                // Compared with what is left rather than added to i, since a length near 2^64
                // would wrap the sum round to a small offset.
                if (v > n - i) return false;
                i += static_cast<std::size_t>(v);
                break;
            case 4:
            case 5:
                // Every item takes a byte at least, so a count beyond what is left is a lie.
                if (v > n - i || open.size() > kMaxDepth) return false;
                // A map's count is of pairs, so it owes two items for each. The doubling cannot
                // overflow, as v is already bounded by the bytes left.
                open.push_back(major == 4 ? v : 2 * v);
                break;
            case 6:
                return false;
            default:
                // Integers, simple values and floats end with their head: the bytes that belong to
                // them were consumed with v.
                break;
        }
    }
    // Bytes left over after the one item make the body invalid.
    return i == n;
}

// Text that is not UTF-8 (a CBOR answer can carry it) becomes U+FFFD rather than an exception.
std::string dump(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The result is false in every case, so a decoder can record the error and leave in a single
// return statement.
bool fail(WireError& error, std::string text, std::string field) {
    error = {std::move(text), std::move(field)};
    return false;
}

// A body as JSON; nothing is thrown for bad text (and the depth of what is accepted is what a body of
// bounded size can hold).
bool parse(std::string_view body, json& out, WireError& error) {
    try {
        out = json::parse(body.begin(), body.end(), nullptr, false);
    } catch (const json::exception&) {
        // Exceptions are turned off in the call above, and one that still comes is folded into the
        // same discarded value, so a single test below covers both.
        out = json(json::value_t::discarded);
    }
    if (out.is_discarded()) return fail(error, "the body is not JSON", "");
    if (!out.is_object()) return fail(error, "the body is not a JSON object", "");
    return true;
}

bool integer(const json& v, std::int64_t& out) {
    // Unsigned first: the library counts 2^63..2^64-1 as integers too, and they do not fit.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // 9223372036854775807 is the largest value accepted; one more would turn negative in the
        // cast.
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return true;
    }
    // Numbers with a fraction or exponent end here, even 5.0, because the library holds them as
    // floating point.
    return false;
}

// Writes one field as its name plus one key that tells the kind, which readFields uses to choose
// the type again. Only bytes depend on `binary`: raw for CBOR, base64 for JSON text, which has no
// binary type.
json fieldJson(const RecordField& f, bool binary = false) {
    json j = json::object();
    j["name"] = f.name;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                j["int"] = v;
            else if constexpr (std::is_same_v<T, std::string>)
                j["text"] = v;
            else if constexpr (std::is_same_v<T, RecordBytes>)
                j["bytes"] = binary ? json::binary(v) : json(ShippedRuns::base64(v));
            else
                j["real"] = v;
        },
        f.value);
    return j;
}

// Replaces `out` with the fields of the list. On failure `out` keeps the fields read before the
// bad one, so callers must go by the result. The error names the offending field, or "fields" when
// the shape itself is wrong.
bool readFields(const json& list, std::vector<RecordField>& out, WireError& error, std::size_t maxBlob) {
    if (!list.is_array()) return fail(error, "\"fields\" is not a list", "fields");
    out.clear();
    // With exactly two keys, one of them "name", the other has to be the kind, so a field cannot
    // carry two values.
    for (const json& f : list) {
        if (!f.is_object() || f.size() != 2 || !f.contains("name") || !f["name"].is_string())
            return fail(error, "a field is not {\"name\": ..., <kind>: ...}", "fields");
        RecordField field;
        field.name = f["name"].get<std::string>();
        bool kind = false;
        for (const auto& [key, v] : f.items()) {
            if (key == "name") continue;
            kind = true;
            if (key == "int") {
                std::int64_t i = 0;
                if (!integer(v, i)) return fail(error, "not a 64-bit integer", field.name);
                field.value = i;
            } else if (key == "text") {
                if (!v.is_string()) return fail(error, "not a text", field.name);
                field.value = v.get<std::string>();
            } else if (key == "bytes" && v.is_binary()) {
                if (v.get_binary().size() > maxBlob) return fail(error, "too large", field.name);
                field.value = RecordBytes(v.get_binary().begin(), v.get_binary().end());
            } else if (key == "bytes") {
                if (!v.is_string()) return fail(error, "not base64 text", field.name);
                const auto& text = v.get_ref<const std::string&>();
                // Checked before decoding: base64 is 4 characters for 3 bytes.
                if (text.size() / 4 * 3 > maxBlob + 2) return fail(error, "too large", field.name);
                RecordBytes bytes;
                if (!ShippedRuns::fromBase64(text, bytes)) return fail(error, "not base64", field.name);
                if (bytes.size() > maxBlob) return fail(error, "too large", field.name);
                field.value = std::move(bytes);
            } else if (key == "real") {
                // Whole numbers are accepted too, so 3 is read as 3.0, whereas "int" refuses 3.0.
                if (!v.is_number()) return fail(error, "not a number", field.name);
                field.value = v.get<double>();
            } else {
                return fail(error, "unknown kind \"" + key + "\"", field.name);
            }
        }
        if (!kind) return fail(error, "a field without a value", field.name);
        out.push_back(std::move(field));
    }
    return true;
}

}  // namespace

// Parts that are not set are left out of the body. The collection is not written either, so the
// decoding side has to be given it separately. Conditions are written as they stand: decodeQuery's
// limits are not checked here.
std::string RecordsJson::encodeQuery(const RecordQuery& query) {
    json j = json::object();
    if (!query.equal().empty()) {
        json where = json::array();
        for (const auto& [field, value] : query.equal())
            where.push_back({{"field", field}, {"value", value}});
        j["where"] = where;
    }
    if (!query.in().empty()) {
        json in = json::array();
        for (const auto& [field, values] : query.in()) in.push_back({{"field", field}, {"values", values}});
        j["in"] = in;
    }
    if (!query.orderField().empty()) j["orderBy"] = query.orderField();
    if (query.startValue()) j["startAt"] = *query.startValue();
    if (query.limitCount()) j["limit"] = *query.limitCount();
    return dump(j);
}

bool RecordsJson::decodeQuery(const std::string& collection, std::string_view body, RecordQuery& out,
                              WireError& error) {
    json j;
    if (!parse(body, j, error)) return false;
    // Built in a local query and moved to `out` at the very end, so a refused body leaves the
    // caller's query untouched.
    RecordQuery q(collection);
    for (const auto& [key, v] : j.items()) {
        if (key == "where") {
            // An empty list passes and adds no condition; the same holds for "in" below, though
            // its list of days must not be empty.
            if (!v.is_array() || v.size() > 1) return fail(error, "\"where\" takes one condition", key);
            for (const json& c : v) {
                std::int64_t value = 0;
                if (!c.is_object() || c.size() != 2 || c.value("field", "") != "year" ||
                    !c.contains("value") || !integer(c["value"], value))
                    return fail(error, "\"where\" takes {\"field\": \"year\", \"value\": <integer>}", key);
                q.whereEqualTo("year", value);
            }
        } else if (key == "in") {
            if (!v.is_array() || v.size() > 1) return fail(error, "\"in\" takes one condition", key);
            for (const json& c : v) {
                if (!c.is_object() || c.size() != 2 || c.value("field", "") != "day" ||
                    !c.contains("values") || !c["values"].is_array())
                    return fail(error, "\"in\" takes {\"field\": \"day\", \"values\": [<integer>, ...]}",
                                key);
                const json& list = c["values"];
                if (list.empty() || list.size() > kMaxDays)
                    return fail(error, "\"in\" takes 1 to " + std::to_string(kMaxDays) + " days", key);
                std::vector<std::int64_t> days;
                for (const json& d : list) {
                    std::int64_t day = 0;
                    if (!integer(d, day)) return fail(error, "a day that is not an integer", key);
                    days.push_back(day);
                }
                q.whereIn("day", std::move(days));
            }
        } else if (key == "orderBy") {
            if (!v.is_string() || v.get<std::string>() != "score")
                return fail(error, "the order is by \"score\"", key);
            q.orderBy("score");
        } else if (key == "startAt") {
            std::int64_t s = 0;
            if (!integer(v, s)) return fail(error, "not an integer", key);
            q.startAt(s);
        } else if (key == "limit") {
            std::int64_t n = 0;
            // The range is tested on the 64-bit number before the cast to int; cast first,
            // 4294967297 would become 1 before it was compared.
            if (!integer(v, n) || n < 0 || n > kMaxLimit)
                return fail(error, "a limit of 0 to " + std::to_string(kMaxLimit), key);
            q.limit(static_cast<int>(n));
        } else {
            // Refused rather than skipped, so a misspelt condition cannot quietly widen the query.
            return fail(error, "unknown key", key);
        }
    }
    // Checked after the loop because the keys can be given in any order. Order and limit are
    // required; the conditions and the start value are optional.
    if (q.orderField().empty()) return fail(error, "the query is ordered by \"score\"", "orderBy");
    if (!q.limitCount()) return fail(error, "the query needs a limit", "limit");
    out = std::move(q);
    return true;
}

// Always the JSON text form, so bytes go out as base64.
std::string RecordsJson::encodeFields(const std::vector<RecordField>& fields) {
    json list = json::array();
    for (const RecordField& f : fields) list.push_back(fieldJson(f));
    return dump(json{{"fields", list}});
}

bool RecordsJson::decodeFields(std::string_view body, std::vector<RecordField>& out, WireError& error,
                               std::size_t maxBlob) {
    json j;
    if (!parse(body, j, error)) return false;
    // No other key is tolerated beside "fields", unlike in decodeDocuments, which ignores extra
    // ones.
    if (j.size() != 1 || !j.contains("fields"))
        return fail(error, "the body is {\"fields\": [...]}", "fields");
    return readFields(j["fields"], out, error, maxBlob);
}

// Both formats share one structure and differ only in how bytes are held. The CBOR result is
// binary data in a string and may contain zero bytes, so its length must travel with it.
std::string RecordsJson::encodeDocuments(const std::vector<RecordDocument>& documents, Format format) {
    const bool cbor = format == Format::Cbor;
    json list = json::array();
    for (const RecordDocument& d : documents) {
        json fields = json::array();
        for (const RecordField& f : d.fields) fields.push_back(fieldJson(f, cbor));
        list.push_back({{"id", d.id}, {"fields", fields}});
    }
    const json j{{"documents", list}};
    if (!cbor) return dump(j);
    std::string out;
    json::to_cbor(j, out);
    return out;
}

bool RecordsJson::decodeDocuments(std::string_view body, std::vector<RecordDocument>& out, WireError& error,
                                  Format format) {
    json j;
    if (format == Format::Cbor) {
        // The library throws on some malformed input (a length it cannot hold) even when asked not to.
        // The library throws on some malformed input (a length it cannot hold) even when asked not to.
        try {
            // The walk comes first because from_cbor recurses; it is only called on a body whose
            // nesting is known to be bounded.
            j = plainCbor(body) ? json::from_cbor(body.begin(), body.end(), true, false)
                                : json(json::value_t::discarded);
        } catch (const json::exception&) {
            j = json(json::value_t::discarded);
        }
        if (j.is_discarded() || !j.is_object()) return fail(error, "the answer is not a CBOR object", "");
    } else if (!parse(body, j, error)) {
        return false;
    }
    if (!j.contains("documents") || !j["documents"].is_array())
        return fail(error, "the answer has no \"documents\" list", "documents");
    // Cleared only once the list is found. A bad document later on still leaves the earlier ones
    // in `out`, so the result decides whether they count.
    out.clear();
    for (const json& d : j["documents"]) {
        if (!d.is_object() || !d.contains("id") || !d["id"].is_string() || !d.contains("fields"))
            return fail(error, "a document without its id and fields", "documents");
        RecordDocument doc;
        doc.id = d["id"].get<std::string>();
        // In effect no size limit on bytes. SIZE_MAX itself would not do: readFields adds 2 to the
        // limit, which would wrap round to 1 and refuse nearly everything.
        if (!readFields(d["fields"], doc.fields, error, SIZE_MAX / 2)) return false;
        out.push_back(std::move(doc));
    }
    return true;
}

std::string RecordsJson::encodeId(const std::string& id) {
    return dump(json{{"id", id}});
}

// An empty string stands for a body that is not JSON or has no text id, so it cannot be told apart
// from an id that is empty.
std::string RecordsJson::decodeId(std::string_view body) {
    const json j = json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_object() && j.contains("id") && j["id"].is_string()) return j["id"].get<std::string>();
    return "";
}

std::string RecordsJson::encodeError(const WireError& error) {
    json j{{"error", error.error}};
    // Left out when empty; decodeError reads a missing field as empty again, so the round trip
    // keeps the error as it was.
    if (!error.field.empty()) j["field"] = error.field;
    return dump(j);
}

WireError RecordsJson::decodeError(std::string_view body) {
    const json j = json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) {
        WireError e{j["error"].get<std::string>(), ""};
        if (j.contains("field") && j["field"].is_string()) e.field = j["field"].get<std::string>();
        return e;
    }
    // A body in another form, such as a plain text or HTML page, is passed on whole as the
    // message, so its content is not lost.
    return {std::string(body), ""};
}

}  // namespace platform
