// The room messages on the wire: every kind comes back as it went, and whatever is short, long, out of
// range or left over is refused rather than half-read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "protocol/ByteWriter.h"
#include "protocol/Channels.h"
#include "protocol/Codec.h"
#include "protocol/Ids.h"

namespace {

using namespace protocol;

// Sends sample room messages through encode and decode and expects equal values back, then feeds
// decode damaged or hand-built bytes and expects a refusal. everyKind supplies one sample for each
// alternative of Message, and both the round-trip and the cut-short tests walk that list. raw goes
// round encode and writes fields directly, so it can produce bytes that encode would clip or never
// write. The last tests cover the clipping itself, the channel chosen for a message, and the
// ordering of sequence numbers across the wrap.
Object sampleObject() {
    Object o;
    o.id = makeObjectId(3, 7);
    o.templateKey = "Sputnik";
    o.owner = 3;
    o.pose = {{0, 0, -21}, {0, 0.7071F, 0, 0.7071F}};
    o.group = 0;
    // One value of each of the seven payload types. The explicit types matter, since each picks
    // the value's type on the wire, and the Cyrillic text makes the string longer in bytes than in
    // letters.
    o.data = {std::int32_t{2},
              true,
              1.5F,
              2.25,
              std::string("Спутник"),
              std::vector<std::int32_t>{812, 8},
              std::vector<float>{0.5F, -1.0F}};
    o.ownerNickname = "Sputnik42";
    return o;
}

// Batch keeps its parts as strings while encode returns a byte vector, so this copies the bytes
// over unchanged.
std::string bytesOf(const Message& m) {
    auto b = encode(m);
    return {b.begin(), b.end()};
}

std::vector<Message> everyKind() {
    RoomState st;
    st.name = "room-1-5";
    st.maxPlayers = 5;
    st.properties = {{"slojn", 2}};
    st.players = {{1, "a"}, {2, "b"}};
    // The master and the receiving player differ, so a codec that swapped the two fields would not
    // come back equal.
    st.master = 1;
    st.you = 2;
    st.scene = "OnlineScene";
    st.objects = {sampleObject()};
    // The samples stand in the order of the kind numbers used by raw below, Hello at 0 to Batch at
    // 28. Values such as 1.0 / 3 and the 64-bit token come back equal only if they travel at full
    // width.
    return {Hello{"1", "Sputnik42", 0x1234567890ABCDEFULL},
            SetNickname{"Вася"},
            JoinRandom{true, {{"slojn", 3}}, 5, 77},
            CreateRoom{true, true, 5, {{"slojn", 0}}},
            LeaveRoom{},
            LoadLevel{"OnlineScene"},
            Instantiate{sampleObject(), true},
            Destroy{42},
            StreamWrite{
                7, 0xFFFFFFFFU, {12.5F, std::int32_t{-1}, 20.0F, true, false, false, true, std::int32_t{9}}},
            PoseWrite{7, 3, 12.25, {{1, 2, 3}, {0, 0, 0, 1}}},
            RaiseEvent{15, Receivers::All, true, {std::vector<std::int32_t>{3, 11}}},
            Ping{1.0 / 3},
            Welcome{99, 37, true},
            Redirect{"10.0.0.2:7777", 5},
            Failed{FailedOp::CreateRoom, 32762, "a room holds 1 to 16 players"},
            st,
            PlayerEntered{{4, "d"}},
            PlayerLeft{4},
            MasterSwitched{2},
            LeftRoom{},
            LoadScene{"OnlineScene"},
            Spawned{sampleObject()},
            Removed{9},
            Stream{7, 1, {std::int32_t{4}}},
            PoseUpdate{7, 2, 99.5, {{-1, 0, 21}, {0.5F, 0.5F, 0.5F, 0.5F}}},
            Event{12, 1, {std::int32_t{811}}},
            Pong{1.5, 1000.25},
            PlayerCount{5000},
            Batch{{bytesOf(PoseUpdate{7, 2, 99.5, {}}), bytesOf(Stream{7, 3, {std::int32_t{4}}})}}};
}

TEST(Codec, EveryKindComesBackAsItWent) {
    auto all = everyKind();
    // A new alternative in Message fails here until everyKind gets a sample for it, which also
    // brings it into the cut-short test.
    ASSERT_EQ(all.size(), std::variant_size_v<Message>) << "a message kind has no sample";
    for (const auto& m : all) {
        auto bytes = encode(m);
        std::string error;
        auto back = decode(bytes, &error);
        ASSERT_TRUE(back) << "kind " << m.index() << ": " << error;
        EXPECT_EQ(*back, m) << "kind " << m.index();
    }
}

// No proper prefix of a sample may decode. That holds for Hello because its sample sets no flag:
// with one set, dropping the last byte would leave a valid Hello without flags.
TEST(Codec, EveryCutShortMessageIsRefusedAndSoIsAnExtraByte) {
    for (const auto& m : everyKind()) {
        auto bytes = encode(m);
        // Starts at 0, so the empty buffer is tried as well.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decode(std::span(bytes.data(), n))) << "kind " << m.index() << " cut to " << n;
        // For Hello this zero lands where the optional flags byte would be, so it is refused only
        // because a flags byte that sets nothing is not allowed.
        bytes.push_back(0);
        EXPECT_FALSE(decode(bytes)) << "kind " << m.index() << " with a trailing byte";
    }
}

// A hand-made message: the version, the kind, then what `body` writes.
std::vector<std::uint8_t> raw(std::size_t kind, const std::function<void(ByteWriter&)>& body) {
    // The kind is written as given and no limit is applied, so the body alone decides whether the
    // message is well formed.
    ByteWriter w;
    w.u8(kWireVersion);
    w.u8(static_cast<std::uint8_t>(kind));
    body(w);
    return w.take();
}

// Positions in the Message variant, written by hand. If a kind is inserted or moved, these must
// follow, or the hand-made bodies would be read as some other message.
constexpr std::size_t kHello = 0, kRaiseEvent = 10, kPoseWrite = 9, kJoinRandom = 2, kStreamWrite = 8,
                      kBatch = 28;

TEST(Codec, AHelloWithoutFlagsIsAPlayersAndEncodesAsBefore) {
    const auto old = raw(kHello, [](ByteWriter& w) { w.str("1"), w.str("Ace"), w.u64(7); });
    const auto m = decode(old);
    ASSERT_TRUE(m);
    const Hello& h = std::get<Hello>(*m);
    EXPECT_FALSE(h.bot);
    EXPECT_FALSE(h.noBots);
    EXPECT_EQ(h.token, 7u);
    // Byte for byte the same: the writer leaves the flags byte out when both flags are false.
    EXPECT_EQ(encode(*m), old);
    // A set flag is one byte more, and comes back.
    for (const Hello& flagged : {Hello{"1", "Ace", 7, true, false}, Hello{"1", "Ace", 7, false, true},
                                 Hello{"1", "Ace", 7, true, true}}) {
        const auto bytes = encode(flagged);
        // Both flags share the one extra byte, so setting two costs no more than setting one.
        EXPECT_EQ(bytes.size(), old.size() + 1);
        EXPECT_EQ(decode(bytes), Message(flagged));
    }
}

TEST(Codec, OutOfRangeFieldsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"another wire version", {2, 4}},
        {"an unknown kind", {kWireVersion, static_cast<std::uint8_t>(std::variant_size_v<Message>)}},
        {"a boolean that is neither 0 nor 1",
         raw(kJoinRandom, [](ByteWriter& w) { w.u8(2), w.u8(0), w.i32(0), w.u64(0); })},
        {"a nickname over its limit",
         raw(kHello, [](ByteWriter& w) { w.str("1"), w.str(std::string(kMaxNickname + 1, 'x')), w.u64(0); })},
        {"a hello's flags byte that sets none",
         raw(kHello, [](ByteWriter& w) { w.str("1"), w.str("a"), w.u64(0), w.u8(0); })},
        {"a hello flag that does not exist",
         raw(kHello, [](ByteWriter& w) { w.str("1"), w.str("a"), w.u64(0), w.u8(4); })},
        {"a receiver group that does not exist",
         raw(kRaiseEvent, [](ByteWriter& w) { w.u8(12), w.u8(3), w.u8(1), w.u8(0); })},
        {"a pose that is not a number", raw(kPoseWrite,
                                            [nan](ByteWriter& w) {
                                                // Object, sequence number and time are followed by
                                                // seven floats, of which only the third is not a
                                                // number. One bad component is enough to refuse the
                                                // pose.
                                                w.u32(1), w.u32(1), w.f64(0);
                                                for (int i = 0; i < 7; ++i) w.f32(i == 2 ? nan : 0.0F);
                                            })},
        {"property keys out of order", raw(kJoinRandom,
                                           [](ByteWriter& w) {
                                               // Two distinct keys, but "mode" sorts before
                                               // "slojn", so only their order is wrong.
                                               w.u8(1), w.u8(2), w.str("slojn"), w.i32(1), w.str("mode"),
                                                   w.i32(2), w.i32(5), w.u64(0);
                                           })},
        {"a property key twice", raw(kJoinRandom,
                                     [](ByteWriter& w) {
                                         w.u8(1), w.u8(2), w.str("slojn"), w.i32(1), w.str("slojn"), w.i32(2),
                                             w.i32(5);
                                     })},
        {"more values than a payload holds", raw(kStreamWrite,
                                                 [](ByteWriter& w) {
                                                     // The count is one over the limit and the loop,
                                                     // running to kMaxValues inclusive, really writes
                                                     // that many two-byte values. The refusal therefore
                                                     // cannot come from missing bytes.
                                                     w.u32(1), w.u32(1), w.u8(kMaxValues + 1);
                                                     for (std::size_t i = 0; i <= kMaxValues; ++i)
                                                         w.u8(0), w.u8(1);
                                                 })},
        {"an unknown value type",
         raw(kStreamWrite, [](ByteWriter& w) { w.u32(1), w.u32(1), w.u8(1), w.u8(7); })},
        {"an array longer than the bytes that follow",
         raw(kStreamWrite,
             [](ByteWriter& w) { w.u32(1), w.u32(1), w.u8(1), w.u8(5), w.u16(200), w.i32(1); })},
        {"an array over its limit", raw(kStreamWrite,
                                        [](ByteWriter& w) {
                                            // Here too the announced floats are all present,
                                            // unlike the case above, where 200 integers would need
                                            // 800 bytes and only 4 follow.
                                            w.u32(1), w.u32(1), w.u8(1), w.u8(6), w.u16(kMaxArray + 1);
                                            for (std::size_t i = 0; i <= kMaxArray; ++i) w.f32(0);
                                        })},
        {"an empty batch", raw(kBatch, [](ByteWriter& w) { w.u8(0); })},
        {"a batch inside a batch",
         raw(kBatch,
             [](ByteWriter& w) {
                 // The inner batch is complete: kind 4 is LeaveRoom, which has no body, so its two
                 // bytes are a whole message. The braces make a string of those two characters;
                 // parentheses would read them as a count and a fill character.
                 auto inner = encode(Batch{{std::string{char(kWireVersion), 4}}});
                 w.u8(1), w.str({reinterpret_cast<const char*>(inner.data()), inner.size()});
             })},
        {"a batch part that does not decode", raw(kBatch,
                                                  [](ByteWriter& w) {
                                                      // Kind 99 lies beyond the last one, so the part has
                                                      // a good length but no meaning, and it takes the
                                                      // whole batch down with it.
                                                      w.u8(1), w.str(std::string{char(kWireVersion), 99});
                                                  })},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so text left by an earlier refusal cannot satisfy the check that an
        // error was given.
        std::string error;
        EXPECT_FALSE(decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_FALSE(decode(std::vector<std::uint8_t>(kMaxMessageBytes + 1, 0)));
}

TEST(Codec, TheWriterClipsToTheLimitsSoWhatItSendsAlwaysDecodes) {
    Hello h{"1", std::string(kMaxNickname - 1, 'a') + "ж", 0};  // the limit falls inside a letter
    auto back = decode(encode(h));
    ASSERT_TRUE(back);
    // The letter takes two bytes in UTF-8, so the name is one byte over the limit. Cutting at the
    // limit would leave half a letter; the writer drops it whole and ends one byte under.
    EXPECT_EQ(std::get<Hello>(*back).nickname, std::string(kMaxNickname - 1, 'a'));

    // Parentheses make this a count and a fill value, five more than a payload may hold.
    StreamWrite s{1, 1, NetValues(kMaxValues + 5, NetValue{std::int32_t{1}})};
    back = decode(encode(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<StreamWrite>(*back).values.size(), kMaxValues);
}

TEST(Channels, EventsAndControlGoReliableStreamsAndPosesDoNot) {
    // These two differ only in the event's own reliable flag, which decides the channel; for the
    // other kinds below the kind does.
    EXPECT_EQ(channelOf(RaiseEvent{12, Receivers::Others, true, {}}), Channel::Reliable);
    EXPECT_EQ(channelOf(RaiseEvent{12, Receivers::Others, false, {}}), Channel::Unreliable);
    EXPECT_EQ(channelOf(Spawned{}), Channel::Reliable);
    EXPECT_EQ(channelOf(StreamWrite{}), Channel::Unreliable);
    EXPECT_EQ(channelOf(PoseUpdate{}), Channel::Unreliable);
    // Sequence numbers keep their order across the wrap.
    EXPECT_TRUE(newerSeq(1, 0xFFFFFFFFU));
    // From 0xFFFFFFFF to 1 is two steps forward through 0, so 1 is the newer. The comparison is
    // strict: a number is not newer than itself.
    EXPECT_FALSE(newerSeq(0xFFFFFFFFU, 1));
    EXPECT_FALSE(newerSeq(5, 5));
}

}  // namespace
