#include "Scripts/UI/Events/PointerMath.h"

#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

namespace KestuEngine::EventSystems
{
NavigationMove ClassifyMove(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return kNoMove;
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? kMoveRight : kMoveLeft;
    return y > 0.0f ? kMoveUp : kMoveDown;
}

bool PastDragThreshold(Vector2_t pressPoint, Vector2_t point, float thresholdPixels, bool apply)
{
    if (!apply)
        return true;
    const float dx = point.x - pressPoint.x;
    const float dy = point.y - pressPoint.y;
    return dx * dx + dy * dy >= thresholdPixels * thresholdPixels;
}

RaycastResult_t FirstHitResult(VurdelList* results)
{
    vurdel::CheckNotNull(results);
    for (int32_t i = 0; i < results->size; ++i)
    {
        const auto* result = static_cast<const RaycastResult_t*>(vurdel::ListElementAddress(results, i));
        if (Object_op_Inequality(result->m_GameObject, nullptr))
            return *result;
    }
    return RaycastResult_t{};
}
}
