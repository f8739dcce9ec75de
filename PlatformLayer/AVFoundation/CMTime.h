#pragma once
// The platform's exact time value: a rational value / timescale seconds.
// Arithmetic keeps it exact (128-bit intermediates, rounded toward zero only
// where a timescale has to be kept).
#include <cstdint>

struct CMTime
{
    int64_t value;
    int32_t timescale;
    uint32_t flags;
    int64_t epoch;
};

constexpr uint32_t kCMTimeFlags_Valid = 1u;

constexpr CMTime kCMTimeZero{0, 1, kCMTimeFlags_Valid, 0};
constexpr CMTime kCMTimeInvalid{0, 0, 0, 0};

inline bool CMTIME_IS_VALID(const CMTime& time) { return (time.flags & kCMTimeFlags_Valid) != 0; }

CMTime CMTimeMake(int64_t value, int32_t timescale);
// Rounded to the nearest value of the timescale.
CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale);
double CMTimeGetSeconds(const CMTime& time);
// -1, 0 or 1; an invalid time is earlier than any valid one.
int32_t CMTimeCompare(const CMTime& a, const CMTime& b);
CMTime CMTimeMultiply(const CMTime& time, int32_t multiplier);
// time × multiplier / divisor, in the time's own timescale.
CMTime CMTimeMultiplyByRatio(const CMTime& time, int32_t multiplier, int32_t divisor);
CMTime CMTimeAdd(const CMTime& a, const CMTime& b);
CMTime CMTimeSubtract(const CMTime& a, const CMTime& b);
// The time in another timescale, rounded toward zero.
CMTime CMTimeConvertScale(const CMTime& time, int32_t timescale);
