/*
 * Compares two raycast hits key by key, and the first key that differs decides. The raycasters'
 * own keys are asked only when the hits come from different raycasters; the keys stored in the
 * hits follow. The helpers return 0 for a tie, which sends the comparison on to the next key.
 */
#include "Scripts/UI/Events/RaycastResultOrder.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/UI/Events/RaycasterBase.h"

namespace KestuEngine::EventSystems
{
namespace
{
// Negative when the higher value is a's.
template <typename Value>
int32_t HigherFirst(Value a, Value b)
{
    // Compares instead of subtracting, so extreme priorities cannot overflow: 0 against INT32_MIN
    // gives -1.
    return a > b ? -1 : (a < b ? 1 : 0);
}

int32_t CompareRaycasters(RaycasterBase_t* a, RaycasterBase_t* b)
{
    Camera_t* cameraA = RaycasterBase_get_castCamera(a);
    Camera_t* cameraB = RaycasterBase_get_castCamera(b);
    // Depth counts only when both raycasters have a camera; otherwise the priorities decide.
    if (Object_op_Inequality(cameraA, nullptr) && Object_op_Inequality(cameraB, nullptr))
    {
        const float depthA = Camera_get_depth(cameraA);
        const float depthB = Camera_get_depth(cameraB);
        if (depthA != depthB)
            return HigherFirst(depthA, depthB);
    }
    if (const int32_t order = HigherFirst(RaycasterBase_get_sortOrderPriority(a), RaycasterBase_get_sortOrderPriority(b)))
        return order;
    return HigherFirst(RaycasterBase_get_renderOrderPriority(a), RaycasterBase_get_renderOrderPriority(b));
}

// Smaller first, with NaN below every number (two NaNs are equal).
int32_t NearerFirst(float a, float b)
{
    // NaN is the only value unequal to itself. Left to the plain comparison it would tie with
    // every distance, and the order would no longer be consistent enough for sorting.
    const bool nanA = a != a;
    const bool nanB = b != b;
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}
}

int32_t CompareRaycastResults(const RaycastResult_t& a, const RaycastResult_t& b)
{
    if (a.sourceRaycaster != b.sourceRaycaster)
        if (const int32_t order = CompareRaycasters(a.sourceRaycaster, b.sourceRaycaster))
            return order;
    if (a.sortLayerId != b.sortLayerId)
        if (const int32_t order = HigherFirst(SortingLayer_GetLayerValueFromID(a.sortLayerId), SortingLayer_GetLayerValueFromID(b.sortLayerId)))
            return order;
    if (const int32_t order = HigherFirst(a.sortOrder, b.sortOrder))
        return order;
    if (const int32_t order = HigherFirst(a.graphicDepth, b.graphicDepth))
        return order;
    if (const int32_t order = NearerFirst(a.hitDistance, b.hitDistance))
        return order;
    return a.hitOrder < b.hitOrder ? -1 : (a.hitOrder > b.hitOrder ? 1 : 0);
}
}
