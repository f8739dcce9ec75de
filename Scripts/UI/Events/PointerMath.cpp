/*
 * Stateless helpers that reduce axis values, pointer positions, cast results and object
 * hierarchies to a direction, a yes or no, a hit or a shared ancestor; none calls another, and
 * both length tests compare squares, so no square root is taken.
 */
#include "Scripts/UI/Events/PointerMath.h"

#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace KestuEngine::EventSystems
{
NavigationMove ClassifyMove(float x, float y, float deadZone)
{
    // The test is on the vector's length: with a dead zone of 0.6, (0.5, 0.4) gives 0.41 against
    // 0.36 and moves, though neither axis alone reaches 0.6.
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

GameObject_t* CommonAncestor(GameObject_t* a, GameObject_t* b)
{
    if (Object_op_Equality(a, nullptr) || Object_op_Equality(b, nullptr))
        return nullptr;
    // Climbing a's chain in the outer loop makes the first match the lowest shared one.
    for (Transform_t* t1 = GameObject_get_transform(a); Object_op_Inequality(t1, nullptr); t1 = Transform_get_parent(t1))
        for (Transform_t* t2 = GameObject_get_transform(b); Object_op_Inequality(t2, nullptr); t2 = Transform_get_parent(t2))
            if (t1 == t2)
                return Component_get_gameObject(t1);
    return nullptr;
}
}
