#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// KestuEngine.EventSystems.RaycastResult, one hit a raycaster appends and
// the event system sorts: a value record copied whole. Main thread.
namespace KestuEngine::EventSystems
{
struct RaycasterBase_t;

struct RaycastResult_t
{
    vurdel::Ref<GameObject_t> m_GameObject;
    vurdel::Ref<RaycasterBase_t> sourceRaycaster;
    float hitDistance;  // 0 for screen-overlay hits
    float hitOrder;     // the list's count when the result was appended
    int32_t graphicDepth;
    int32_t sortLayerId;
    int32_t sortOrder;
    Vector3_t worldPosition;
    Vector3_t worldNormal;
    Vector2_t screenPoint;
};

VurdelClass* RaycastResultClass();
// Both the raycaster and the hit object present by the engine's equality,
// so a destroyed object makes the result unusable.
bool RaycastResult_get_isUsable(RaycastResult_t* self);
// Every field zero or none, except worldNormal (0, 1, 0).
void RaycastResult_ResetResult(RaycastResult_t* self);
// The diagnostic lines; the empty text for an unusable result.
VurdelString* RaycastResult_ToString(RaycastResult_t* self);
}
