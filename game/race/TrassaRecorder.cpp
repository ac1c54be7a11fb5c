/*
 * Counts the samples of a race as its clock advances, stores a position and an angle for each, and
 * builds the track record from them. sampleDue moves indexPos on and putSample writes at the index
 * it is handed; trimming then goes by indexPos alone, so each counted sample has to be written
 * before writePath or playerRecord runs. scoreOf supplies the ranking key of the finished record.
 */
#include "game/race/TrassaRecorder.h"

#include <cmath>
#include <utility>

namespace game {

namespace {

template <class Buffer>
trassaClass::Path trimmed(const Buffer& buffer, int n) {
    return trassaClass::Path(buffer.begin(), buffer.begin() + n + 1);
}

}  // namespace

// At timer 0.29999 the slack gives 0.30099, the quotient truncates to 3, and sample 3 falls due
// while indexPos is still 2. A NaN clock fails the comparison and yields no sample.
bool TrassaRecorder::sampleDue(double timer) {
    const double due = std::trunc((timer + kClockSlack) / kSampleTime);
    if (!(static_cast<double>(indexPos) < due)) return false;
    ++indexPos;
    return true;
}

bool TrassaRecorder::putSample(int ind, glm::vec3 pos, glm::vec3 euler) {
    if (ind < 1 || ind > kMaxSamples) return false;
    position[static_cast<std::size_t>(ind)] = pos;
    angle[static_cast<std::size_t>(ind)] = euler;
    return true;
}

trassaClass::Path TrassaRecorder::trimmedPosition() const {
    return trimmed(position, recordedCount());
}

trassaClass::Path TrassaRecorder::trimmedAngle() const {
    return trimmed(angle, recordedCount());
}

void TrassaRecorder::writePath(trassaClass& record) const {
    record.position = trimmedPosition();
    record.angle = trimmedAngle();
    record.serializePos(*record.position);
    record.serializeAngle(*record.angle);
}

trassaClass TrassaRecorder::playerRecord(std::string name, std::int32_t tipeApparat, int tipeFinished,
                                         double timer, std::int32_t points) const {
    trassaClass r;
    r.isPlayer = true;
    r.name = std::move(name);
    r.tipeApparat = tipeApparat;
    r.dead = tipeFinished == 0 ? 2 : (tipeFinished == 1 ? 1 : 0);
    r.time = static_cast<std::int32_t>(timer * 1000.0);
    r.points = points;
    r.score = scoreOf(r.dead, r.time, r.points);
    writePath(r);
    return r;
}

std::int32_t TrassaRecorder::scoreOf(std::int32_t dead, std::int32_t time, std::int32_t points) {
    // Lower ranks first: 4 cities give 145999, 5 give 144999.
    return dead == 2 ? time : 149999 - 1000 * points;
}

}  // namespace game
