// The race satellite's recorder: its position and Euler angles every 0.1 s of race time, in two fixed
// buffers of 2400 elements (240 s), and the trimmed path a track record is built from.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

#include "game/race/trassaClass.h"

namespace game {

class TrassaRecorder {
public:
    static constexpr int kBufferSize = 2400;
    // Element 0 is never written: a ghost starts its first 0.1 s from it.
    static constexpr int kMaxSamples = kBufferSize - 1;
    static constexpr double kSampleTime = 0.1;
    // The clock is a sum of 0.02 s steps that are not exact in binary: within this much of k × 0.1 s
    // it has reached sample k, so a sample does not slip to the next step by a rounding.
    static constexpr double kClockSlack = 1e-3;

    std::array<glm::vec3, kBufferSize> position{};
    std::array<glm::vec3, kBufferSize> angle{};  // degrees, each in [0, 360)
    // Samples due so far (the ghosts' sample number). It goes on counting past the buffer, so the ghosts
    // keep flying; only the recording stops there.
    int indexPos = 0;

    // The race clock now: true when sample indexPos (counted up by one) fell due, that is when the clock
    // has reached indexPos × 0.1 s. At most one sample falls due per call, as per physics step.
    bool sampleDue(double timer);
    // Writes sample `ind`; false (and nothing written) outside 1..kMaxSamples.
    bool putSample(int ind, glm::vec3 pos, glm::vec3 euler);
    // Samples the buffers hold: 1..n.
    int recordedCount() const { return indexPos < kMaxSamples ? (indexPos < 0 ? 0 : indexPos) : kMaxSamples; }
    // Elements 0..n of a buffer, n = recordedCount().
    trassaClass::Path trimmedPosition() const;
    trassaClass::Path trimmedAngle() const;
    // The record's path: the trimmed arrays, kept and encoded.
    void writePath(trassaClass& record) const;

    // The player's record of the race just flown: tipeFinished 0 completed, 1 battery empty, 2 wrecked;
    // timer the race clock at the end; points the cities passed. A wreck is kept as `dead` 0, so it
    // ranks by its cities like any run that did not finish and its ghost explodes at its time.
    trassaClass playerRecord(std::string name, std::int32_t tipeApparat, int tipeFinished, double timer,
                             std::int32_t points) const;
    // The ranking key: the time of a completed run, else fewer for more cities passed.
    static std::int32_t scoreOf(std::int32_t dead, std::int32_t time, std::int32_t points);
};

}  // namespace game
