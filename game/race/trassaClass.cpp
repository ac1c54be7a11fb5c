/*
 * Turns a run's path into a flat byte array and back, for positions and angles alike. The
 * serialize methods encode a path into a new shared array and leave the decoded path alone. The
 * deserialize methods keep the given array and replace the decoded path, so both forms then match.
 * Both directions rest on the same float helpers, which must stay exact inverses.
 */
#include "game/race/trassaClass.h"

#include <bit>
#include <utility>

#include "engine/Engine.h"

namespace game {

namespace {

// The start and stop lines are chatter for whoever reads the log file; they stay at the quiet level.
void note(const char* line) {
    if (engine::Engine* e = engine::Engine::current()) e->log().info(line);
}

// Byte shifts on the float's bits, so the form is little-endian whatever the host is.
void putFloat(std::vector<std::uint8_t>& out, float f) {
    // 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
    const auto bits = std::bit_cast<std::uint32_t>(f);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

float getFloat(const std::uint8_t* p) {
    // Each byte is widened to 32 unsigned bits first, so shifting by 24 cannot run into a sign
    // bit.
    const std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                               std::uint32_t{p[3]} << 24;
    return std::bit_cast<float>(bits);
}

}  // namespace

std::vector<std::uint8_t> trassaClass::encode(const Path& path) {
    std::vector<std::uint8_t> out;
    out.reserve(path.size() * kElementBytes);
    for (const glm::vec3& v : path) {
        putFloat(out, v.x);
        putFloat(out, v.y);
        putFloat(out, v.z);
    }
    return out;
}

trassaClass::Path trassaClass::decode(const std::vector<std::uint8_t>& bytes) {
    // Integer division drops a partial element: 30 bytes give 2 elements, and the loop reads 24.
    Path path(bytes.size() / kElementBytes);
    const std::uint8_t* p = bytes.data();
    for (glm::vec3& v : path) {
        v = glm::vec3(getFloat(p), getFloat(p + 4), getFloat(p + 8));
        p += kElementBytes;
    }
    return path;
}

void trassaClass::serializePos(const Path& positions) {
    dataPos = std::make_shared<const std::vector<std::uint8_t>>(encode(positions));
}

void trassaClass::serializeAngle(const Path& angles) {
    dataAngle = std::make_shared<const std::vector<std::uint8_t>>(encode(angles));
}

void trassaClass::deserializePos(Bytes bytes) {
    note("deserializePos start");
    dataPos = std::move(bytes);
    // A null array leaves an engaged optional holding an empty path, not an absent one.
    position = dataPos ? decode(*dataPos) : Path{};
    note("deserializePos stop");
}

void trassaClass::deserializeAngle(Bytes bytes) {
    note("deserializeAngle start");
    dataAngle = std::move(bytes);
    angle = dataAngle ? decode(*dataAngle) : Path{};
    note("deserializeAngle stop");
}

}  // namespace game
