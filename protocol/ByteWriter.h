// Little-endian writer of the room messages' fields onto a growing byte buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace protocol {

class ByteWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void f64(double v);
    // A length-prefixed (16-bit) string; the caller keeps it within the codec's limits.
    void str(std::string_view s);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace protocol
