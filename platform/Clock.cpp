/*
 * Converts between time points, calendar fields and ISO text, and supplies the clocks that read
 * the machine's time. Time points are UTC milliseconds; local time exists only as broken-down
 * fields, made by adding the offset first. Parsing walks the text once with a shared position,
 * checks the field ranges, then converts to UTC. The settable variant builds on parsing and
 * formatting together, so a change to either one affects which times it accepts. The shifted clock
 * stores just a difference from the system clock and keeps running with it.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

using std::chrono::days;
using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Reads exactly `count` decimal digits at `pos`; false on anything else.
bool readDigits(const std::string& text, std::size_t& pos, int count, int& out) {
    // The length is checked before any character is read. On failure neither `pos` nor `out` is
    // changed.
    if (pos + static_cast<std::size_t>(count) > text.size()) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    out = value;
    return true;
}

bool expect(const std::string& text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

DateTime Clock::utcNow() const {
    return breakDown(now());
}

DateTime Clock::localNow() const {
    return breakDown(now() + utcOffset());
}

DateTime Clock::breakDown(TimePoint t) {
    // Rounds down, not towards zero, so times before 1970 work: one millisecond before the epoch
    // falls on 1969-12-31 with 23:59:59.999 left over, never a negative time of day.
    const auto day = floor<days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::sys_days newYear{ymd.year() / std::chrono::January / 1};
    const std::chrono::hh_mm_ss<milliseconds> time{t - day};

    DateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // Days since 1 January, plus one: 1 January gives 1, and 31 December of a leap year gives 365
    // + 1 = 366.
    out.dayOfYear = static_cast<int>((day - newYear).count()) + 1;
    out.hour = static_cast<int>(time.hours().count());
    out.minute = static_cast<int>(time.minutes().count());
    out.second = static_cast<int>(time.seconds().count());
    out.millisecond = static_cast<int>(time.subseconds().count());
    return out;
}

std::optional<Clock::TimePoint> Clock::parseIso(const std::string& text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The checks run left to right and stop at the first mismatch, each one starting where the
    // last left `pos`. Field widths are fixed, so "2026-1-5" is refused.
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second)) {
        return std::nullopt;
    }

    // Any number of fraction digits; only the first three count.
    int millisecond = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits past the third are consumed but dropped, without rounding: ".1239" gives 123.
            if (digits < 3) millisecond = millisecond * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction up to milliseconds: ".5" goes from 5 to 50 to 500.
        for (int i = digits; i < 3; ++i) millisecond *= 10;
    }

    minutes offset{0};
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        ++pos;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readDigits(text, pos, 2, offsetHours) || !expect(text, pos, ':') ||
            !readDigits(text, pos, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // The offset is local time minus UTC and is subtracted further down: 12:00 at +02:00 is
        // 10:00 UTC, and 12:00 at -02:00 is 14:00 UTC.
        offset = minutes{offsetHours * 60 + offsetMinutes};
        if (negative) offset = -offset;
    } else {
        // The zone is required; a time without 'Z' or an offset is ambiguous and is refused.
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // ok() refuses dates that do not exist, such as 30 February or month 13. The digits cannot be
    // negative, so only upper limits need testing; 24:00 and a leap second's 60 are refused as
    // well.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;

    const TimePoint local = std::chrono::sys_days{ymd} + std::chrono::hours{hour} + minutes{minute} +
                            seconds{second} + milliseconds{millisecond};
    // An offset can carry the time out of the years 0000..9999, which formatIso cannot write back.
    const TimePoint utc = local - offset;
    constexpr std::chrono::sys_days kFirst{std::chrono::year{0} / std::chrono::January / 1};
    constexpr std::chrono::sys_days kPastLast{std::chrono::year{10000} / std::chrono::January / 1};
    // The upper bound is excluded, so 9999-12-31T23:59:59.999Z is the last time accepted.
    if (utc < kFirst || utc >= kPastLast) return std::nullopt;
    return utc;
}

std::optional<Clock::TimePoint> Clock::parseSettable(const std::string& text) {
    const auto t = parseIso(text);
    if (!t) return std::nullopt;
    // The year is taken after conversion to UTC, so an offset can decide the outcome:
    // 0001-01-01T00:00:00+01:00 lands in year 0 and is refused.
    const int year = breakDown(*t).year;
    if (year < 1 || year > 9999 || parseIso(formatIso(*t)) != t) return std::nullopt;
    return t;
}

std::string Clock::formatIso(TimePoint t) {
    const DateTime d = breakDown(t);
    char buffer[48];
    // The fraction is written only when it is not zero, padded to three digits so that 5 ms reads
    // ".005" and parses back as 5.
    if (d.millisecond != 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year, d.month, d.day,
                      d.hour, d.minute, d.second, d.millisecond);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day, d.hour,
                      d.minute, d.second);
    }
    return buffer;
}

Clock::TimePoint SystemClock::now() const {
    // The system clock may tick finer than a millisecond, and such a value does not convert
    // implicitly to TimePoint; it has to be rounded explicitly.
    return floor<milliseconds>(std::chrono::system_clock::now());
}

std::chrono::minutes SystemClock::utcOffset() const {
    // Asked each time: the offset changes with daylight saving while the game runs.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, local time is taken to equal UTC.
    if (localtime_r(&t, &local) == nullptr) return minutes{0};
    // tm_gmtoff is in seconds east of UTC, so 7200 becomes 120 minutes.
    return duration_cast<minutes>(seconds{local.tm_gmtoff});
}

OffsetClock::OffsetClock(TimePoint startAt) {
    set(startAt);
}

Clock::TimePoint OffsetClock::now() const {
    return SystemClock{}.now() + shift_;
}

std::chrono::minutes OffsetClock::utcOffset() const {
    return SystemClock{}.utcOffset();
}

void OffsetClock::set(TimePoint t) {
    // Keeps the distance from the system clock at this moment, so now() starts at `t` and then
    // advances in real time.
    shift_ = t - SystemClock{}.now();
}

}  // namespace platform
