#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// The floats whose whole part converts to int32: 2^31 - 128 is the largest
// float below 2^31.
constexpr float kLowestPixel = -2147483648.0f;
constexpr float kHighestPixel = 2147483520.0f;

// A rectangle from script or damaged data may hold NaN, an infinity or a
// value past int32: converting such a float is undefined, so NaN becomes 0
// and the rest the nearest value that converts.
float ToPixelRange(float v)
{
    return std::isnan(v) ? 0.0f : std::clamp(v, kLowestPixel, kHighestPixel);
}

// floor(v + 0.5) as truncation, nudged down for negative values.
int32_t RoundToPixel(float v)
{
    const float t = ToPixelRange(v + 0.5f);
    return t >= 0.0f ? static_cast<int32_t>(t) : static_cast<int32_t>(ToPixelRange(t - 0.99999994f));
}

// An edge rounded through an unsigned conversion: left of 0 it is 0.
int32_t RoundEdgeToPixel(float v)
{
    const float t = ToPixelRange(v + 0.5f);
    return t > 0.0f ? static_cast<int32_t>(t) : 0;
}

// Far edge minus near edge, which can pass int32 when both are at its limits.
int32_t PixelSpan(int32_t nearEdge, int32_t farEdge)
{
    const int64_t span = static_cast<int64_t>(farEdge) - nearEdge;
    return static_cast<int32_t>(std::clamp<int64_t>(span, INT32_MIN, INT32_MAX));
}
} // namespace

RectInt RoundRectToPixelRect(const Rectf& rect)
{
    const int32_t x = RoundToPixel(rect.x);
    const int32_t y = RoundToPixel(rect.y);
    return RectInt{x, y, PixelSpan(x, RoundEdgeToPixel(rect.x + rect.width)), PixelSpan(y, RoundEdgeToPixel(rect.y + rect.height))};
}
