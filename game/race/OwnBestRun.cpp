// The kept best's byte form: "ZBR1", five little-endian 32-bit fields (tipe, dead, time, points, score),
// then the name, the position blob and the angle blob, each with a 32-bit length; all written as hex.
#include "game/race/OwnBestRun.h"

#include <algorithm>

#include "platform/RecordsSchema.h"
#include "platform/SettingsStore.h"

namespace game {

namespace {

// Turns a race record into one text value for the settings store and back again. save() encodes
// the record under a key made from its route and model; load() finds that key, decodes the text
// and checks that the model agrees. Both directions go through a byte vector that is written by
// the put helpers and read back by Reader, so their field order has to stay the same. A text that
// fails a check yields null and a reason, not a half-filled record.
constexpr char kMagic[] = "ZBR1";
// The array holds five bytes with its closing zero, which is not part of the header.
constexpr std::size_t kMagicSize = 4;
constexpr char kHex[] = "0123456789abcdef";
// A path of 150 s at 10 samples a second is far below this; anything longer is not one of ours.
constexpr std::uint32_t kMaxBlob = 1u << 20;

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putBlob(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    out.insert(out.end(), data, data + size);
}

// Accepts lower case only, the form encode() writes; 'A' gives -1 and decode() refuses the text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// `ok` turns false at the first failed read and does not recover, so decode() can read all fields
// and test once at the end. `at` never passes the end of `in`, which keeps in.size() - at from
// wrapping below zero.
struct Reader {
    const std::vector<std::uint8_t>& in;
    std::size_t at = 0;
    bool ok = true;

    std::uint32_t u32() {
        if (in.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{in[at++]} << (8 * i);
        return v;
    }
    std::vector<std::uint8_t> blob() {
        const std::uint32_t n = u32();
        // The length is checked against the cap and the bytes left before memory is taken, so a
        // broken length field allocates nothing.
        if (!ok || n > kMaxBlob || in.size() - at < n) {
            ok = false;
            return {};
        }
        std::vector<std::uint8_t> out(in.begin() + static_cast<std::ptrdiff_t>(at),
                                      in.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return out;
    }
};

}  // namespace

std::string OwnBestRun::key(int tipeTr, int model) {
    const auto& names = platform::RecordsSchema::kCollections;
    // A route outside the table falls to the nearest end: -1 shares the key of route 0.
    const int r = std::clamp(tipeTr, 0, static_cast<int>(names.size()) - 1);
    return std::string(kKeyPrefix) + names[static_cast<std::size_t>(r)] + "_" + std::to_string(model);
}

std::string OwnBestRun::encode(const trassaClass& record) {
    std::vector<std::uint8_t> bytes(kMagic, kMagic + kMagicSize);
    // The fields carry no tags, so this order must match the one in decode().
    for (std::int32_t v : {record.tipeApparat, record.dead, record.time, record.points, record.score})
        putU32(bytes, static_cast<std::uint32_t>(v));
    putBlob(bytes, reinterpret_cast<const std::uint8_t*>(record.name.data()), record.name.size());
    // A path that is null is written as length 0 and comes back from decode() as an empty one.
    const auto blob = [&bytes](const trassaClass::Bytes& b) {
        if (b)
            putBlob(bytes, b->data(), b->size());
        else
            putU32(bytes, 0);
    };
    blob(record.dataPos);
    blob(record.dataAngle);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: byte 0x5A becomes "5a".
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
    }
    return text;
}

std::shared_ptr<trassaClass> OwnBestRun::decode(const std::string& text, std::string& why) {
    if (text.size() % 2 != 0) {
        why = "odd length";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            why = "not hex";
            return nullptr;
        }
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    if (bytes.size() < kMagicSize || !std::equal(kMagic, kMagic + kMagicSize, bytes.begin())) {
        why = "no header";
        return nullptr;
    }
    Reader r{bytes, kMagicSize};
    auto record = std::make_shared<trassaClass>();
    for (std::int32_t* f :
         {&record->tipeApparat, &record->dead, &record->time, &record->points, &record->score})
        *f = static_cast<std::int32_t>(r.u32());
    const std::vector<std::uint8_t> name = r.blob();
    std::vector<std::uint8_t> pos = r.blob();
    std::vector<std::uint8_t> angle = r.blob();
    // The last blob must end exactly at the last byte. With all three empty that is 4 + 20 + 12 =
    // 36 bytes, or 72 digits.
    if (!r.ok || r.at != bytes.size()) {
        why = "cut short or overlong";
        return nullptr;
    }
    // A ghost replays both paths sample by sample: they must be whole and of one length.
    if (pos.size() % trassaClass::kElementBytes != 0 || pos.size() != angle.size()) {
        why = "paths of unequal or broken length";
        return nullptr;
    }
    record->name.assign(name.begin(), name.end());
    record->deserializePos(std::make_shared<const std::vector<std::uint8_t>>(std::move(pos)));
    record->deserializeAngle(std::make_shared<const std::vector<std::uint8_t>>(std::move(angle)));
    return record;
}

void OwnBestRun::save(platform::SettingsStore& store, const trassaClass& record, int tipeTr) {
    // The model in the key comes from the record itself, which is what load() compares later. An
    // earlier best under this key is replaced without a comparison, so the caller decides whether
    // the run is better.
    store.setString(key(tipeTr, record.tipeApparat), encode(record));
}

std::shared_ptr<trassaClass> OwnBestRun::load(const platform::SettingsStore& store, int tipeTr, int model,
                                              const LogFn& log) {
    const std::string k = key(tipeTr, model);
    // Having no kept best is an ordinary case and is not logged, unlike a value that cannot be
    // used.
    if (!store.hasKey(k)) return nullptr;
    std::string why;
    std::shared_ptr<trassaClass> record = decode(store.getString(k), why);
    if (!record) {
        if (log) log("OwnBestRun: " + k + " ignored: " + why);
        return nullptr;
    }
    // Catches a value that decodes well but lies under another model's key.
    if (record->tipeApparat != model) {
        if (log) log("OwnBestRun: " + k + " ignored: it holds model " + std::to_string(record->tipeApparat));
        return nullptr;
    }
    return record;
}

}  // namespace game
