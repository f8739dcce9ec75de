#pragma once
#include <cstdint>

#include "Runtime/Core/Math/FloatMath.h"

// A float read from data or handed in by a script may be NaN or infinite.
// Where such a float becomes an integer, a size, a count, a clamp bound or a
// divisor it goes through one of these first: converting NaN or an
// out-of-range float to an integer is undefined, and std::clamp, std::min and
// std::max let NaN through. Clamp (FloatMath.h) already sends NaN to its low
// bound; these cover the rest.

// The value when it is finite, else the fallback (the setting's default).
inline float FiniteOr(float value, float fallback) { return IsFinite(value) ? value : fallback; }
inline double FiniteOr(double value, double fallback) { return __builtin_isfinite(value) ? value : fallback; }

// floor(value) as an int32, held at the type's limits; NaN gives 0.
inline int32_t FloorToInt32Saturated(double value)
{
    if (!(value == value))
        return 0;
    const double f = __builtin_floor(value);
    if (f >= 2147483647.0)
        return INT32_MAX;
    if (f <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

// The value truncated towards zero as an int32, held at the type's limits;
// NaN gives 0.
inline int32_t TruncateToInt32Saturated(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
