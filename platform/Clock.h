// Wall-clock time in UTC and local time. Injectable, so tests and the command line can set any date.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A broken-down calendar time.
struct DateTime {
    int year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // day of the month, 1..31
    int dayOfYear = 1;  // 1..366
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Offset of local time from UTC.
    virtual std::chrono::minutes utcOffset() const = 0;

    DateTime utcNow() const;
    DateTime localNow() const;

    static DateTime breakDown(TimePoint t);
    // Parses "2026-12-23T10:00:00Z" (optional fraction, 'Z' or +hh:mm offset); nullopt when malformed
    // or when the time in UTC falls outside the years 0000..9999.
    static std::optional<TimePoint> parseIso(const std::string& text);
    // A time the game's clock may be set to (--clock, a script's `clock`): parseIso's, in the years
    // 0001..9999 and written back by formatIso to the same time, so every stored time reads back.
    static std::optional<TimePoint> parseSettable(const std::string& text);
    static std::string formatIso(TimePoint t);
};

// The real clock of the machine.
class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    std::chrono::minutes utcOffset() const override;
};

// A clock that only moves when told: tests and the headless script runner advance it with
// simulated time, so a scripted run is deterministic.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start, std::chrono::minutes offset = std::chrono::minutes{0})
        : now_(start), offset_(offset) {}
    TimePoint now() const override { return now_; }
    std::chrono::minutes utcOffset() const override { return offset_; }
    void set(TimePoint t) { now_ = t; }
    void advance(std::chrono::milliseconds d) { now_ += d; }

private:
    TimePoint now_;
    std::chrono::minutes offset_;
};

// The system clock shifted so that it read a given time when it was created (`--clock` in a window).
class OffsetClock final : public Clock {
public:
    explicit OffsetClock(TimePoint startAt);
    TimePoint now() const override;
    std::chrono::minutes utcOffset() const override;
    void set(TimePoint t);

private:
    std::chrono::milliseconds shift_;
};

// Another clock read once a frame: every reading within a frame is the same, so a recorded run can be
// replayed with the clock it saw.
class LatchedClock final : public Clock {
public:
    explicit LatchedClock(const Clock& inner)
        : inner_(inner), now_(inner.now()), offset_(inner.utcOffset()) {}
    TimePoint now() const override { return now_; }
    std::chrono::minutes utcOffset() const override { return offset_; }
    // Takes the inner clock's reading for the frame that begins.
    void latch() { now_ = inner_.now(); }

private:
    const Clock& inner_;
    TimePoint now_;
    std::chrono::minutes offset_;
};

}  // namespace platform
