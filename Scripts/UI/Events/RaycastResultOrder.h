#pragma once
#include <cstdint>

#include "Scripts/UI/Events/RaycastResult.h"

// The order of raycast results, best first, that the event system sorts
// every cast by. Main thread.
namespace KestuEngine::EventSystems
{
// Negative when a comes first, positive when b does, 0 when equal. Between
// two raycasters: the deeper camera, then the higher sort and render
// priorities; then the higher sorting layer value, sorting order and graphic
// depth; then the nearer hit (NaN nearest); then the earlier append.
int32_t CompareRaycastResults(const RaycastResult_t& a, const RaycastResult_t& b);
}
