// Record blobs from the store: any bytes decode as a path without fault and encode back to their leading
// 12 n bytes, bit for bit; and the same input, cut into a few fields, is a document that is either skipped
// with a reason or read whole.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "game/race/cloudConneckt.h"
#include "game/race/trassaClass.h"
#include "platform/RecordsStore.h"

namespace {

constexpr std::array<const char*, 12> kNames = {"name",  "tipe",  "dead", "time",  "day",      "year",
                                                "point", "score", "pos",  "angle", "timestmp", "other"};

// Takes up to n bytes from the front of the input.
std::vector<std::uint8_t> take(const std::uint8_t*& data, std::size_t& size, std::size_t n) {
    n = std::min(n, size);
    std::vector<std::uint8_t> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

std::uint64_t word(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) w |= std::uint64_t{bytes[i]} << (8 * i);
    return w;
}

// Per field: a name byte, a kind byte, a length byte, then that many bytes of value.
platform::RecordDocument documentOf(const std::uint8_t* data, std::size_t size) {
    platform::RecordDocument doc{"fuzz", {}};
    const auto count = size ? take(data, size, 1)[0] % 12 : 0;
    for (int i = 0; i < count && size >= 3; ++i) {
        const auto head = take(data, size, 3);
        const std::string name = kNames[head[0] % kNames.size()];
        const auto value = take(data, size, head[2]);
        switch (head[1] % 4) {
            case 0:
                doc.fields.push_back({name, static_cast<std::int64_t>(word(value))});
                break;
            case 1:
                doc.fields.push_back({name, std::string(value.begin(), value.end())});
                break;
            case 2:
                doc.fields.push_back({name, value});
                break;
            default:
                doc.fields.push_back({name, std::bit_cast<double>(word(value))});
                break;
        }
    }
    return doc;
}

void checkReadWhole(const platform::RecordDocument& doc, const game::trassaClass& r) {
    // The last of several same-named fields is the one that stands.
    std::vector<std::string> seen;
    for (auto it = doc.fields.rbegin(); it != doc.fields.rend(); ++it) {
        const auto& f = *it;
        if (std::find(seen.begin(), seen.end(), f.name) != seen.end()) continue;
        seen.push_back(f.name);
        const auto* n = std::get_if<std::int64_t>(&f.value);
        if (f.name == "time") fuzzCheck(n && r.time == *n, "time read");
        if (f.name == "score") fuzzCheck(n && r.score == *n, "score read");
        if (f.name == "point") fuzzCheck(n && r.points == *n, "cities read");
        if (f.name == "tipe") fuzzCheck(n && r.tipeApparat == *n, "model read");
        if (f.name == "dead") fuzzCheck(n && r.dead == *n, "dead read");
        if (f.name == "name") fuzzCheck(r.name == std::get<std::string>(f.value), "name read");
        if (f.name == "pos") {
            const auto& b = std::get<platform::RecordBytes>(f.value);
            fuzzCheck(r.dataPos && *r.dataPos == b && r.position && r.position->size() == b.size() / 12,
                      "positions read");
        }
        if (f.name == "angle") {
            const auto& b = std::get<platform::RecordBytes>(f.value);
            fuzzCheck(r.dataAngle && *r.dataAngle == b && r.angle && r.angle->size() == b.size() / 12,
                      "angles read");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const game::trassaClass::Path path = game::trassaClass::decode(bytes);
    fuzzCheck(path.size() == size / 12, "floor(size / 12) elements");
    const std::vector<std::uint8_t> again = game::trassaClass::encode(path);
    fuzzCheck(again.size() == path.size() * 12, "12 bytes per element");
    fuzzCheck(std::equal(again.begin(), again.end(), bytes.begin()),
              "the leading bytes come back bit for bit");

    const platform::RecordDocument doc = documentOf(data, size);
    std::string why;
    const auto record = game::cloudConneckt::readDocument(doc, {}, why);
    if (record) {
        fuzzCheck(why.empty(), "a read document has no complaint");
        checkReadWhole(doc, *record);
    } else {
        fuzzCheck(!why.empty(), "a skipped document says why");
    }
    return 0;
}
