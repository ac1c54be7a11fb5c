// One race run held as data (`trassaClass`): who flew it, how it ended, its ranking score and its path
// sampled every 0.1 s, with the byte form the records store keeps the path in: three little-endian
// IEEE-754 floats per element, no header, floats copied bit for bit.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class trassaClass {
public:
    // Byte arrays are shared, not copied: a record read from the store keeps the very blob it was given.
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    using Path = std::vector<glm::vec3>;

    static constexpr std::size_t kElementBytes = 12;

    // Fields in the game's order. The six properties are plain values with no checks.
    bool isPlayer = false;  // made from the local player's run in this race
    std::string name;
    std::int32_t tipeApparat = 0;
    std::int32_t dead = 0;  // 2 completed, 1 battery empty, 0 wrecked
    std::int32_t time = 0;  // milliseconds
    std::int32_t points = 0;
    std::int32_t score = 0;  // lower is better
    Bytes dataPos;           // null until serialized or read
    Bytes dataAngle;
    std::optional<Path> position;  // absent until set or decoded
    std::optional<Path> angle;     // Euler degrees

    // Encodes the path into a new byte array in dataPos / dataAngle; position and angle stay as they are.
    void serializePos(const Path& positions);
    void serializeAngle(const Path& angles);
    // Keeps `bytes` itself in dataPos / dataAngle and decodes floor(size / 12) elements into a new path;
    // 1..11 trailing bytes are ignored, a null array decodes as an empty one.
    void deserializePos(Bytes bytes);
    void deserializeAngle(Bytes bytes);

    // The byte form on its own, for the store's checks and the fuzzer.
    static std::vector<std::uint8_t> encode(const Path& path);
    static Path decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace game
