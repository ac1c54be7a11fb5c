// Checked little-endian reader over a received buffer: every read tests the bytes that remain, and the
// first failure sticks, so a decoder reads on and asks ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace protocol {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    // Only 0 and 1 are booleans; anything else fails the read.
    bool boolean();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32();
    double f64();
    // A string of at most maxLength bytes.
    std::string str(std::size_t maxLength);

    void fail() { ok_ = false; }
    bool ok() const { return ok_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - at_ : 0; }
    bool atEnd() const { return ok_ && at_ == bytes_.size(); }

private:
    bool take(std::size_t n);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace protocol
