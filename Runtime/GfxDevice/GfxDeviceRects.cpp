#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// floor(v + 0.5) as truncation, nudged down for negative values.
int32_t RoundToPixel(float v)
{
    const float t = v + 0.5f;
    return t >= 0.0f ? static_cast<int32_t>(t) : static_cast<int32_t>(t - 0.99999994f);
}

// An edge rounded through an unsigned conversion: left of 0 it is 0.
int32_t RoundEdgeToPixel(float v)
{
    const float t = v + 0.5f;
    return t > 0.0f ? static_cast<int32_t>(static_cast<uint32_t>(t)) : 0;
}
} // namespace

RectInt RoundRectToPixelRect(const Rectf& rect)
{
    const int32_t x = RoundToPixel(rect.x);
    const int32_t y = RoundToPixel(rect.y);
    return RectInt{x, y, RoundEdgeToPixel(rect.x + rect.width) - x, RoundEdgeToPixel(rect.y + rect.height) - y};
}
