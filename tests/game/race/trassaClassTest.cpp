// The track record's byte form: exact little-endian bytes, trailing bytes ignored, floats kept bit for bit,
// and the arrays the record keeps (the very blob it was given; the path left alone by encoding).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "game/race/trassaClass.h"

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a vector from raw bit patterns, because a float literal cannot spell a NaN payload or a
// signalling NaN.
glm::vec3 fromBits(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {std::bit_cast<float>(x), std::bit_cast<float>(y), std::bit_cast<float>(z)};
}

// Flattens a path to x, y, z bit patterns so tests compare integers. Float equality would not do:
// a NaN differs from itself, and -0 equals +0.
std::vector<std::uint32_t> bitsOf(const trassaClass::Path& path) {
    std::vector<std::uint32_t> out;
    for (const auto& v : path)
        for (float f : {v.x, v.y, v.z}) out.push_back(std::bit_cast<std::uint32_t>(f));
    return out;
}

TEST(trassaClassTest, EncodesThreeLittleEndianFloatsPerElement) {
    // 1.0f is 0x3F800000, so low byte first it is stored as 00 00 80 3F. 2.0f (0x40000000) and
    // 3.0f (0x40400000) follow in the same way.
    const Bytes expected = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
    EXPECT_EQ(trassaClass::encode({{1.0f, 2.0f, 3.0f}}), expected);
    EXPECT_EQ(bitsOf(trassaClass::decode(expected)), bitsOf({{1.0f, 2.0f, 3.0f}}));
    EXPECT_TRUE(trassaClass::encode({}).empty());
    EXPECT_TRUE(trassaClass::decode({}).empty());
}

TEST(trassaClassTest, TrailingBytesAreIgnored) {
    // The sizes sit on and around multiples of 12, the bytes per element: 1 and 11 decode to no
    // element, 12, 13 and 23 to one, 24 and 25 to two.
    for (std::size_t size : {1u, 11u, 12u, 13u, 23u, 24u, 25u}) {
        Bytes bytes(size);
        // 37 is odd, so the values stay distinct modulo 256 and a swapped or shifted byte shows
        // up.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 1);
        const auto path = trassaClass::decode(bytes);
        ASSERT_EQ(path.size(), size / 12) << size;
        const Bytes again = trassaClass::encode(path);
        // The comparison runs over the re-encoded length, so it checks the prefix made of whole
        // elements. For 25 bytes that is the first 24; for 1 or 11 it is empty.
        EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin())) << size;
    }
}

TEST(trassaClassTest, RoundTripsKeepEveryBit) {
    const trassaClass::Path path = {
        fromBits(0x80000000u, 0x00000000u, 0x7FC00000u),  // -0, +0, the quiet NaN
        fromBits(0x7FC12345u, 0xFFF00001u, 0x7F800001u),  // NaN payloads, a negative and a signalling one
        fromBits(0x7F800000u, 0xFF800000u, 0x00000001u),  // infinities, the smallest subnormal
        fromBits(0x7F7FFFFFu, 0xC2F6E979u, 0x3DCCCCCDu),  // the largest float, -123.456, 0.1
    };
    const Bytes bytes = trassaClass::encode(path);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bitsOf(trassaClass::decode(bytes)), bitsOf(path));
    // The negative zero is its own bytes, not the positive one's.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x00, 0x00, 0x00, 0x80}));
}

TEST(trassaClassTest, KeepsTheGivenArrayAndLeavesThePathAlone) {
    trassaClass record;
    EXPECT_FALSE(record.isPlayer);
    EXPECT_FALSE(record.position.has_value());
    EXPECT_EQ(record.dataPos, nullptr);

    // The path set here differs from the one encoded next, so an encoder that also stored its
    // argument as the path would be caught.
    const trassaClass::Path before = {{4, 5, 6}};
    record.position = before;
    record.serializePos({{1, 2, 3}, {7, 8, 9}});
    EXPECT_EQ(bitsOf(*record.position), bitsOf(before));
    ASSERT_NE(record.dataPos, nullptr);
    EXPECT_EQ(*record.dataPos, trassaClass::encode({{1, 2, 3}, {7, 8, 9}}));
    record.serializeAngle({{90, 0, 180}});
    EXPECT_FALSE(record.angle.has_value());
    EXPECT_EQ(*record.dataAngle, trassaClass::encode({{90, 0, 180}}));

    const auto pos = std::make_shared<const Bytes>(trassaClass::encode({{1, 2, 3}}));
    // 25 bytes hold two whole elements and one spare byte, hence the angle size of 2 below.
    const auto ang = std::make_shared<const Bytes>(Bytes(25, 0));
    record.deserializePos(pos);
    record.deserializeAngle(ang);
    // Comparing shared pointers checks identity: a copy with equal bytes would fail.
    EXPECT_EQ(record.dataPos, pos);  // the very array
    EXPECT_EQ(record.dataAngle, ang);
    EXPECT_EQ(bitsOf(*record.position), bitsOf({{1, 2, 3}}));
    EXPECT_EQ(record.angle->size(), 2u);
    record.deserializePos(nullptr);
    // A null blob replaces the earlier element with an empty path; the optional must still hold a
    // value for this access to be valid.
    EXPECT_TRUE(record.position->empty());
}

TEST(trassaClassTest, DecodingLogsItsStartAndStopQuietlyWhenAnEngineRuns) {
    engine::Engine e;
    e.log().setEcho(false);
    auto& obj = e.createObject("probe");
    // Decoding happens inside start(), so it runs during the engine's frame and its messages reach
    // that engine's log. Both blobs are empty, and the start and stop lines are still expected.
    struct Probe : engine::Component {
        void start() override {
            trassaClass r;
            r.deserializePos(std::make_shared<const Bytes>());
            r.deserializeAngle(std::make_shared<const Bytes>());
        }
    };
    obj.addComponent<Probe>();
    e.frame(0.02f);
    const auto& lines = e.log().recent();
    const std::vector<std::string> expected = {"info: deserializePos start", "info: deserializePos stop",
                                               "info: deserializeAngle start", "info: deserializeAngle stop"};
    // The search wants the four lines next to each other and in this order, but allows other log
    // lines before and after them.
    EXPECT_TRUE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end());
    // Without an engine the record still works, silently.
    trassaClass r;
    r.deserializePos(std::make_shared<const Bytes>(Bytes(12, 0)));
    EXPECT_EQ(r.position->size(), 1u);
}

}  // namespace
}  // namespace game
