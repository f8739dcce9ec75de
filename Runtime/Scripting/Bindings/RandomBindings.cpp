#include "Runtime/Core/Math/Random.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"

namespace
{
// The float nearest to 1 / 8388607: 23 random bits then span [0, 1] with both ends.
constexpr float kRandom23BitScale = 1.1920930e-7f;
}

float RandomBindings::Range(float min, float max)
{
    const float f = static_cast<float>(GetGlobalRandom().Get() & 0x7FFFFFu) * kRandom23BitScale;
    return f * min + (1.0f - f) * max;
}

int32_t RandomBindings::RandomRangeInt(int32_t min, int32_t max)
{
    // Spans and offsets in unsigned arithmetic: the full int32 range does not overflow.
    const uint32_t lower = static_cast<uint32_t>(min);
    const uint32_t upper = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int32_t>(lower + GetGlobalRandom().Get() % (upper - lower));
    if (min > max)
        return static_cast<int32_t>(lower - GetGlobalRandom().Get() % (lower - upper));
    return min;
}
