/*
 * Turns room messages into bytes and back. A body() overload per message type lists its fields in
 * wire order, and is run with Out to write them or with In to read them. Encoding puts the version
 * and the variant index in front; decoding checks both, lets decodeKind build the matching
 * alternative, and fills it through body(). Read failures stick in the ByteReader, so decodeOne
 * tests once after all fields. Batches recurse: In::parts runs decodeOne on every part, and
 * unbatch later decodes the stored bytes into messages.
 */
#include "protocol/Codec.h"

#include <cmath>
#include <utility>

#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"

namespace protocol {

namespace {

// The tags number NetValue's alternatives in their declared order, because encodeValues writes the
// variant's index() and decodeValues switches on these names. Reordering either one alone would
// make values decode as the wrong type.
enum ValueTag : std::uint8_t { kBool, kInt, kFloat, kDouble, kString, kInts, kFloats, kTagCount };

// A string cut to `max` bytes without splitting a UTF-8 sequence.
std::string_view clipped(const std::string& s, std::size_t max) {
    if (s.size() <= max) return s;
    // s[n] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut would
    // fall inside a character, so it moves back. With max 64 and a two-byte character at 63 and
    // 64, n goes to 63 and the whole character is left out.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string_view(s).substr(0, n);
}

// One description of each message's fields, run by the writer and by the reader alike, so the two can
// never disagree. The writer clips to the limits; the reader refuses anything beyond them.
struct Out {
    ByteWriter& w;
    void u8(const std::uint8_t& v) { w.u8(v); }
    void boolean(const bool& v) { w.boolean(v); }
    void u32(const std::uint32_t& v) { w.u32(v); }
    void u64(const std::uint64_t& v) { w.u64(v); }
    void i32(const std::int32_t& v) { w.i32(v); }
    void f32(const float& v) { w.f32(v); }
    void time(const double& v) { w.f64(v); }
    void str(const std::string& s, std::size_t max) { w.str(clipped(s, max)); }
    // The count matters only to the reader; the parameter is here so that one body() call fits
    // both Out and In.
    template <class E>
    void enum8(const E& e, std::uint8_t /*count*/) {
        w.u8(static_cast<std::uint8_t>(e));
    }
    void values(const NetValues& v) { encodeValues(w, v); }
    template <class T, class F>
    void list(const std::vector<T>& v, std::size_t max, F each) {
        std::size_t n = std::min(v.size(), max);
        w.u16(static_cast<std::uint16_t>(n));
        for (std::size_t i = 0; i < n; ++i) each(*this, v[i]);
    }
    void props(const Properties& p) {
        std::size_t n = std::min(p.size(), kMaxProperties);
        w.u8(static_cast<std::uint8_t>(n));
        // The map iterates in ascending key order, which In::props insists on. The count is
        // already written, so n is free to count down and stop the loop after that many entries.
        for (const auto& [k, v] : p) {
            if (n-- == 0) break;
            w.str(clipped(k, kMaxName));
            w.i32(v);
        }
    }
    void parts(const std::vector<std::string>& p) {
        // Parts are written whole, not clipped: cutting an encoded message would leave it
        // undecodable.
        w.u8(static_cast<std::uint8_t>(std::min(p.size(), kMaxBatchParts)));
        for (std::size_t i = 0; i < p.size() && i < kMaxBatchParts; ++i) w.str(p[i]);
    }
    // A trailing flags byte, written only when a flag is set.
    void flags(const bool& a, const bool& b) {
        // The first flag is bit 0 and the second bit 1, so both together give 3, the highest value
        // the reader takes.
        const std::uint8_t f = static_cast<std::uint8_t>((a ? 1 : 0) | (b ? 2 : 0));
        if (f != 0) w.u8(f);
    }
};

struct In {
    ByteReader& r;
    void u8(std::uint8_t& v) { v = r.u8(); }
    void boolean(bool& v) { v = r.boolean(); }
    void u32(std::uint32_t& v) { v = r.u32(); }
    void u64(std::uint64_t& v) { v = r.u64(); }
    void i32(std::int32_t& v) { v = r.i32(); }
    // Poses and times are acted on (interpolated, compared): only finite ones pass.
    void f32(float& v) {
        v = r.f32();
        if (!std::isfinite(v)) r.fail();
    }
    void time(double& v) {
        v = r.f64();
        if (!std::isfinite(v)) r.fail();
    }
    void str(std::string& s, std::size_t max) { s = r.str(max); }
    template <class E>
    void enum8(E& e, std::uint8_t count) {
        std::uint8_t v = r.u8();
        // The cast below still runs on a value out of range, but the failure is recorded and
        // decodeOne then discards the message.
        if (v >= count) r.fail();
        e = static_cast<E>(v);
    }
    void values(NetValues& v) { v = decodeValues(r); }
    template <class T, class F>
    void list(std::vector<T>& v, std::size_t max, F each) {
        std::size_t n = r.u16();
        // Failing here also keeps the loop below from starting, as it runs only while the reader
        // is ok. A count larger than the data behind it likewise stops at the first element that
        // cannot be read.
        if (n > max) r.fail();
        v.clear();
        for (std::size_t i = 0; i < n && r.ok(); ++i) each(*this, v.emplace_back());
    }
    void props(Properties& p) {
        std::size_t n = r.u8();
        if (n > kMaxProperties) r.fail();
        p.clear();
        // Keys in ascending order, each once: the one form the writer makes, so a relayed table is
        // byte for byte the table that was checked.
        for (std::size_t i = 0; i < n && r.ok(); ++i) {
            std::string k = r.str(kMaxName);
            std::int32_t v = r.i32();
            // Strictly less, so a repeated key fails as well as one out of order. Each accepted
            // key is the largest so far, which makes the end the right hint for the insertion.
            if (!p.empty() && !(p.rbegin()->first < k)) r.fail();
            p.emplace_hint(p.end(), std::move(k), v);
        }
    }
    void parts(std::vector<std::string>& p);
    // Absent means none set; present it must set one, the only form the writer makes.
    void flags(bool& a, bool& b) {
        a = b = false;
        // The message's end is what marks the flags as absent, so this can only be the last field
        // of a message, and one that never sits inside a list or a shared object.
        if (r.remaining() == 0) return;
        const std::uint8_t f = r.u8();
        if (f == 0 || f > 3) r.fail();
        a = (f & 1) != 0;
        b = (f & 2) != 0;
    }
};

// Batch has to stay the last alternative of Message; the static_assert in decodeOne stops the
// build otherwise.
constexpr std::size_t kBatchKind = std::variant_size_v<Message> - 1;
// Declared ahead because In::parts and decodeOne call each other. The inBatch argument ends the
// recursion after one level.
std::optional<Message> decodeOne(std::span<const std::uint8_t> bytes, std::string* error, bool inBatch);

void In::parts(std::vector<std::string>& p) {
    // A one-byte count cannot exceed kMaxBatchParts (255), so only zero needs refusing.
    const std::size_t n = r.u8();
    if (n == 0) r.fail();
    p.clear();
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        std::string part = r.str(kMaxMessageBytes);
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
        // The decoded part is thrown away: this is a check only, and the raw bytes are what the
        // batch keeps.
        if (r.ok() && !decodeOne(bytes, nullptr, true)) r.fail();
        p.push_back(std::move(part));
    }
}

// P is a template parameter so that it deduces a const type when writing and a mutable one when
// reading; player() and object() do the same.
template <class Io, class P>
void pose(Io& io, P& p) {
    for (auto& c : p.position) io.f32(c);
    for (auto& c : p.rotation) io.f32(c);
}
template <class Io, class P>
void player(Io& io, P& p) {
    io.i32(p.actor);
    io.str(p.nickname, kMaxNickname);
}
template <class Io, class O>
void object(Io& io, O& o) {
    io.u32(o.id);
    io.str(o.templateKey, kMaxName);
    io.i32(o.owner);
    pose(io, o.pose);
    io.u8(o.group);
    io.values(o.data);
    io.str(o.ownerNickname, kMaxNickname);
}

// Opens a body() overload for exactly type T, const or not: encode visits const messages while
// decodeKind fills mutable ones. The order of calls inside each body is the wire order, so moving,
// adding or removing a line changes the format for both sides at once.
#define ZV_FIELDS(T)                                   \
    template <class Io, class M>                       \
    requires std::is_same_v<std::remove_const_t<M>, T> \
    void body(Io& io, M& m)

ZV_FIELDS(SetNickname) {
    io.str(m.nickname, kMaxNickname);
}
ZV_FIELDS(JoinRandom) {
    io.boolean(m.filtered);
    io.props(m.expected);
    io.i32(m.expectedMaxPlayers);
    io.u64(m.ticket);
}
ZV_FIELDS(CreateRoom) {
    io.boolean(m.isVisible);
    io.boolean(m.isOpen);
    io.u8(m.maxPlayers);
    io.props(m.properties);
}
ZV_FIELDS(LeaveRoom) {
    (void)io, (void)m;
}
ZV_FIELDS(LoadLevel) {
    io.str(m.scene, kMaxName);
}
ZV_FIELDS(Instantiate) {
    object(io, m.object);
    io.boolean(m.roomObject);
}
ZV_FIELDS(Destroy) {
    io.u32(m.id);
}
ZV_FIELDS(StreamWrite) {
    io.u32(m.id);
    io.u32(m.seq);
    io.values(m.values);
}
ZV_FIELDS(PoseWrite) {
    io.u32(m.id);
    io.u32(m.seq);
    io.time(m.time);
    pose(io, m.pose);
}
ZV_FIELDS(RaiseEvent) {
    io.u8(m.code);
    // Three receivers, 0 to 2; a new enumerator needs this count raised or the reader refuses it.
    // The same goes for FailedOp in Failed.
    io.enum8(m.receivers, 3);
    io.boolean(m.reliable);
    io.values(m.payload);
}
ZV_FIELDS(Ping) {
    io.time(m.clientTime);
}
ZV_FIELDS(Welcome) {
    io.u64(m.token);
    io.i32(m.playersOnline);
    io.boolean(m.resumed);
}
ZV_FIELDS(Redirect) {
    io.str(m.address, kMaxAddress);
    io.u64(m.ticket);
}
ZV_FIELDS(Failed) {
    io.enum8(m.op, 3);
    io.i32(m.code);
    io.str(m.message, kMaxString);
}
ZV_FIELDS(RoomState) {
    io.str(m.name, kMaxName);
    io.u8(m.maxPlayers);
    io.props(m.properties);
    io.list(m.players, kMaxPlayers, [](auto& i, auto& p) { player(i, p); });
    io.i32(m.master);
    io.i32(m.you);
    io.str(m.scene, kMaxName);
    io.list(m.objects, kMaxObjects, [](auto& i, auto& o) { object(i, o); });
}
ZV_FIELDS(PlayerEntered) {
    player(io, m.player);
}
ZV_FIELDS(PlayerLeft) {
    io.i32(m.actor);
}
ZV_FIELDS(MasterSwitched) {
    io.i32(m.actor);
}
ZV_FIELDS(LeftRoom) {
    (void)io, (void)m;
}
ZV_FIELDS(LoadScene) {
    io.str(m.scene, kMaxName);
}
ZV_FIELDS(Spawned) {
    object(io, m.object);
}
ZV_FIELDS(Removed) {
    io.u32(m.id);
}
ZV_FIELDS(Stream) {
    io.u32(m.id);
    io.u32(m.seq);
    io.values(m.values);
}
ZV_FIELDS(PoseUpdate) {
    io.u32(m.id);
    io.u32(m.seq);
    io.time(m.time);
    pose(io, m.pose);
}
ZV_FIELDS(Event) {
    io.u8(m.code);
    io.i32(m.sender);
    io.values(m.payload);
}
ZV_FIELDS(Pong) {
    io.time(m.clientTime);
    io.time(m.serverTime);
}
ZV_FIELDS(PlayerCount) {
    io.i32(m.playersOnline);
}
// Each part is a whole message of its own, length-prefixed; it must decode and be no batch itself.
ZV_FIELDS(Batch) {
    io.parts(m.parts);
}
ZV_FIELDS(Hello) {
    io.str(m.gameVersion, kMaxName);
    io.str(m.nickname, kMaxNickname);
    io.u64(m.token);
    // Stays last: with no flag set, the hello simply ends after the token.
    io.flags(m.bot, m.noBots);
}

#undef ZV_FIELDS

// Compares kind with each index in turn and, on the match, default-constructs that alternative in
// place and reads its fields into it. This turns a runtime number into a compile-time type without
// a hand-kept switch.
template <std::size_t... I>
bool decodeKind(std::size_t kind, In& in, Message& out, std::index_sequence<I...>) {
    bool found = false;
    ((kind == I ? (out.emplace<I>(), body(in, std::get<I>(out)), found = true) : false), ...);
    return found;
}

}  // namespace

void encodeValues(ByteWriter& w, const NetValues& values) {
    std::size_t n = std::min(values.size(), kMaxValues);
    w.u8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const NetValue& v = values[i];
        // The tag byte comes before each value and is its alternative's index.
        w.u8(static_cast<std::uint8_t>(v.index()));
        std::visit(
            [&w](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, bool>) {
                    w.boolean(x);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    w.i32(x);
                } else if constexpr (std::is_same_v<T, float>) {
                    w.f32(x);
                } else if constexpr (std::is_same_v<T, double>) {
                    w.f64(x);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    w.str(clipped(x, kMaxString));
                } else {
                    std::size_t count = std::min(x.size(), kMaxArray);
                    w.u16(static_cast<std::uint16_t>(count));
                    for (std::size_t k = 0; k < count; ++k) {
                        if constexpr (std::is_same_v<T, std::vector<float>>) {
                            w.f32(x[k]);
                        } else {
                            w.i32(x[k]);
                        }
                    }
                }
            },
            v);
    }
}

// Does not report failure itself: on bad input it returns the values read so far and leaves the
// reader failed, so the caller has to ask r.ok().
NetValues decodeValues(ByteReader& r) {
    NetValues out;
    std::size_t n = r.u8();
    if (n > kMaxValues) r.fail();
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        switch (r.u8()) {
            case kBool:
                out.emplace_back(r.boolean());
                break;
            case kInt:
                out.emplace_back(r.i32());
                break;
            case kFloat:
                out.emplace_back(r.f32());
                break;
            case kDouble:
                out.emplace_back(r.f64());
                break;
            case kString:
                out.emplace_back(r.str(kMaxString));
                break;
            case kInts: {
                std::size_t count = r.u16();
                // Tested before the vector is allocated, so a false count costs no memory: 200
                // elements need 800 bytes, and are refused when only 100 remain.
                if (count > kMaxArray || count * 4 > r.remaining()) {
                    r.fail();
                    break;
                }
                std::vector<std::int32_t> a(count);
                for (auto& x : a) x = r.i32();
                out.emplace_back(std::move(a));
                break;
            }
            case kFloats: {
                std::size_t count = r.u16();
                if (count > kMaxArray || count * 4 > r.remaining()) {
                    r.fail();
                    break;
                }
                std::vector<float> a(count);
                for (auto& x : a) x = r.f32();
                out.emplace_back(std::move(a));
                break;
            }
            default:
                r.fail();
                break;
        }
    }
    return out;
}

// The kind byte is the index in the Message variant, Hello 0 up to Batch 28, so inserting an
// alternative in the middle renumbers those after it. The total length is not checked here, though
// decode refuses more than kMaxMessageBytes; encodedSize measures it.
std::vector<std::uint8_t> encode(const Message& m) {
    ByteWriter w;
    w.u8(kWireVersion);
    w.u8(static_cast<std::uint8_t>(m.index()));
    Out out{w};
    std::visit([&out](const auto& x) { body(out, x); }, m);
    return w.take();
}

// Encodes in full just to count: a PoseWrite is 2 header bytes, two 4-byte numbers, an 8-byte time
// and seven floats, 46 in all.
std::size_t encodedSize(const Message& m) {
    return encode(m).size();
}

// Without the version and kind bytes, since an object is listed inside a message.
std::size_t encodedSize(const Object& o) {
    ByteWriter w;
    Out out{w};
    object(out, o);
    return w.bytes().size();
}

namespace {

std::optional<Message> decodeOne(std::span<const std::uint8_t> bytes, std::string* error, bool inBatch) {
    auto failWith = [error](const char* why) -> std::optional<Message> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxMessageBytes) return failWith("message too long");
    ByteReader r(bytes);
    if (r.u8() != kWireVersion) return failWith("unknown wire version");
    std::size_t kind = r.u8();
    // The ok() test catches a message that ends right after its version byte.
    if (!r.ok() || kind >= std::variant_size_v<Message>) return failWith("unknown message kind");
    static_assert(std::is_same_v<std::variant_alternative_t<kBatchKind, Message>, Batch>);
    if (inBatch && kind == kBatchKind) return failWith("a batch inside a batch");
    Message m;
    In in{r};
    decodeKind(kind, in, m, std::make_index_sequence<std::variant_size_v<Message>>{});
    // Asked before atEnd(), which is false after a failure too, so that a bad field is not
    // reported as trailing bytes.
    if (!r.ok()) return failWith("bad or truncated field");
    if (!r.atEnd()) return failWith("trailing bytes");
    return m;
}

}  // namespace

std::optional<Message> decode(std::span<const std::uint8_t> bytes, std::string* error) {
    return decodeOne(bytes, error, false);
}

std::vector<Message> unbatch(Message m) {
    std::vector<Message> out;
    if (auto* b = std::get_if<Batch>(&m)) {
        out.reserve(b->parts.size());
        for (const auto& part : b->parts) {
            auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
            // A part that does not decode is skipped and the others keep their order.
            if (auto inner = decode(bytes)) out.push_back(std::move(*inner));
        }
    } else {
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace protocol
