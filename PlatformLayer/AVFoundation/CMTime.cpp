/*
 * Computes with times held as an integer value over a timescale, widening products to 128 bits and
 * clamping those results to 64. Invalid operands make arithmetic results invalid, while comparison
 * still gives them an order.
 */
#include "PlatformLayer/AVFoundation/CMTime.h"

#include <cmath>
#include <numeric>

namespace
{
using Wide = __int128;

int64_t Clamp(Wide value)
{
    if (value > INT64_MAX)
        return INT64_MAX;
    if (value < INT64_MIN)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

int32_t Sign(Wide value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Both times in one timescale: the larger one when exact, else their least common multiple when it fits.
int32_t CommonScale(int32_t a, int32_t b)
{
    // Scales 600 and 1000 meet at 3000, where both convert without remainder.
    const int64_t lcm = std::lcm(static_cast<int64_t>(a), static_cast<int64_t>(b));
    return lcm <= INT32_MAX ? static_cast<int32_t>(lcm) : (a > b ? a : b);
}
} // namespace

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return kCMTimeInvalid;
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}

CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale)
{
    if (timescale <= 0 || !std::isfinite(seconds))
        return kCMTimeInvalid;
    // Rounds to the nearest tick: 0.0333 s at 600 is 19.98, so 20.
    return CMTimeMake(static_cast<int64_t>(std::llround(seconds * timescale)), timescale);
}

double CMTimeGetSeconds(const CMTime& time)
{
    // NaN fails every ordered comparison, so callers must test for it explicitly.
    if (!CMTIME_IS_VALID(time) || time.timescale <= 0)
        return NAN;
    return static_cast<double>(time.value) / static_cast<double>(time.timescale);
}

int32_t CMTimeCompare(const CMTime& a, const CMTime& b)
{
    const bool va = CMTIME_IS_VALID(a), vb = CMTIME_IS_VALID(b);
    // Two invalid times are equal, and an invalid one sorts before any valid one.
    if (!va || !vb)
        return va == vb ? 0 : (va ? 1 : -1);
    // Cross-multiplying avoids division: 1/2 against 2/4 gives 4 - 4, so equal. The sign is right
    // only for positive timescales.
    return Sign(static_cast<Wide>(a.value) * b.timescale - static_cast<Wide>(b.value) * a.timescale);
}

CMTime CMTimeMultiply(const CMTime& time, int32_t multiplier)
{
    if (!CMTIME_IS_VALID(time))
        return kCMTimeInvalid;
    return CMTimeMake(Clamp(static_cast<Wide>(time.value) * multiplier), time.timescale);
}

CMTime CMTimeMultiplyByRatio(const CMTime& time, int32_t multiplier, int32_t divisor)
{
    if (!CMTIME_IS_VALID(time) || divisor == 0)
        return kCMTimeInvalid;
    // Multiplying before dividing keeps precision; the remainder is dropped toward zero, so value
    // 10 by 2/3 becomes 6.
    return CMTimeMake(Clamp(static_cast<Wide>(time.value) * multiplier / divisor), time.timescale);
}

CMTime CMTimeConvertScale(const CMTime& time, int32_t timescale)
{
    if (!CMTIME_IS_VALID(time) || timescale <= 0)
        return kCMTimeInvalid;
    // Truncates rather than rounds: 1001/30000 at scale 600 is 20.02, so 20.
    return CMTimeMake(Clamp(static_cast<Wide>(time.value) * timescale / time.timescale), timescale);
}

CMTime CMTimeAdd(const CMTime& a, const CMTime& b)
{
    if (!CMTIME_IS_VALID(a) || !CMTIME_IS_VALID(b))
        return kCMTimeInvalid;
    const int32_t scale = CommonScale(a.timescale, b.timescale);
    // Each operand is rescaled and truncated separately, which loses nothing at the common
    // multiple: 1/600 + 1/1000 is 5 + 3, or 8/3000.
    return CMTimeMake(Clamp(static_cast<Wide>(a.value) * scale / a.timescale + static_cast<Wide>(b.value) * scale / b.timescale), scale);
}

CMTime CMTimeSubtract(const CMTime& a, const CMTime& b)
{
    CMTime negative = b;
    negative.value = -b.value;
    return CMTimeAdd(a, negative);
}
