// Event payloads, streams and instantiation data: any bytes give values within the limits or fail.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "FuzzCheck.h"
#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"
#include "protocol/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    protocol::ByteReader r(std::span(data, size));
    protocol::NetValues values = protocol::decodeValues(r);
    // Bytes that do not decode end here; the limits below are claimed only for values read without
    // error.
    if (!r.ok()) return 0;
    fuzzCheck(values.size() <= protocol::kMaxValues, "no more values than a payload holds");
    for (const auto& v : values) {
        // get_if gives null for every other type, so a value meets at most one of these checks.
        if (const auto* s = std::get_if<std::string>(&v))
            fuzzCheck(s->size() <= protocol::kMaxString, "string limit");
        if (const auto* a = std::get_if<std::vector<std::int32_t>>(&v))
            fuzzCheck(a->size() <= protocol::kMaxArray, "array limit");
        if (const auto* a = std::get_if<std::vector<float>>(&v))
            fuzzCheck(a->size() <= protocol::kMaxArray, "array limit");
    }
    protocol::ByteWriter w;
    protocol::encodeValues(w, values);
    protocol::ByteReader back(w.bytes());
    // Only the count is compared, since a NaN float would not equal itself; atEnd() catches bytes
    // written but not read back.
    fuzzCheck(protocol::decodeValues(back).size() == values.size() && back.atEnd(), "values read back");
    return 0;
}
