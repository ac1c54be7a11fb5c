/*
 * Builds numbers from single bytes, lowest first, so the host's byte order does not matter. take()
 * only checks that the bytes are there; the read that called it moves at_. After a failure at_
 * stays put and reads give zero or empty values.
 */
#include "protocol/ByteReader.h"

#include <bit>

namespace protocol {

bool ByteReader::take(std::size_t n) {
    // at_ never passes the size, so this subtraction cannot wrap, while at_ + n could for a huge
    // n.
    if (!ok_ || bytes_.size() - at_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return bytes_[at_++];
}

bool ByteReader::boolean() {
    std::uint8_t v = u8();
    if (v > 1) ok_ = false;
    return v == 1;
}

std::uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
}

std::uint64_t ByteReader::u64() {
    if (!take(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 8;
    return v;
}

float ByteReader::f32() {
    return std::bit_cast<float>(u32());
}

double ByteReader::f64() {
    return std::bit_cast<double>(u64());
}

std::string ByteReader::str(std::size_t maxLength) {
    std::size_t n = u16();
    // A failed length read leaves n at 0, and take(0) still refuses because ok_ is already false.
    if (n > maxLength || !take(n)) {
        ok_ = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return s;
}

}  // namespace protocol
