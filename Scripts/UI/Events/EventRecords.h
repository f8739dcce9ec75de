#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/UI/Events/EventRecord.h"
#include "Scripts/UI/Events/RaycastResult.h"

namespace KestuEngine
{
struct Camera_t;
}

// The records the UI's receivers get: BasicEventRecord knows its event
// system, AxisEventRecord carries a navigation move, PointerEventRecord all
// of one pointer (a finger or one mouse button). Input modules own them and
// reuse them frame after frame. Main thread.
namespace KestuEngine::EventSystems
{
struct EventSystem_t;
struct InputModuleBase_t;

struct BasicEventRecord_t : EventRecord_t
{
    vurdel::Ref<EventSystem_t> m_OwnerSystem;
};

struct AxisEventRecord_t : BasicEventRecord_t
{
    Vector2_t m_MoveAmount;
    int32_t m_MoveDirection;  // NavigationMove
};

struct PointerEventRecord_t : BasicEventRecord_t
{
    vurdel::Ref<GameObject_t> m_HoverTarget;
    vurdel::Ref<GameObject_t> m_PressTarget;  // written through PointerEventRecord_set_pressTarget
    vurdel::Ref<GameObject_t> m_PreviousPressTarget;
    vurdel::Ref<GameObject_t> m_RawPressTarget;
    vurdel::Ref<GameObject_t> m_DragTarget;
    RaycastResult_t m_PointerCurrentRaycast;
    RaycastResult_t m_PointerPressRaycast;
    vurdel::Ref<VurdelList> m_HoverChain;  // List<GameObject>
    bool m_ClickEligible;
    int32_t m_PointerKey;  // finger id; -1, -2, -3 for the left, right, middle mouse button
    Vector2_t m_ScreenPoint;
    Vector2_t m_FrameDelta;
    Vector2_t m_PressPoint;
    Vector3_t m_WorldPosition;  // obsolete: stored, never written by the system
    Vector3_t m_WorldNormal;    // obsolete, as above
    float m_LastClickTime;      // unscaled seconds of the last press
    int32_t m_ClickStreak;
    Vector2_t m_ScrollAmount;
    bool m_ApplyDragThreshold;
    bool m_IsDragging;
    int32_t m_PressedButton;  // PointerButton
};

VurdelClass* BasicEventRecordClass();
VurdelClass* AxisEventRecordClass();
VurdelClass* PointerEventRecordClass();

// Each made with its event system, which may be none.
BasicEventRecord_t* BasicEventRecord_New(EventSystem_t* eventSystem);
AxisEventRecord_t* AxisEventRecord_New(EventSystem_t* eventSystem);
PointerEventRecord_t* PointerEventRecord_New(EventSystem_t* eventSystem);

// The owner's active module and selected object at the time of reading.
InputModuleBase_t* BasicEventRecord_get_activeModule(BasicEventRecord_t* self);
GameObject_t* BasicEventRecord_get_selection(BasicEventRecord_t* self);
// Selects through the owner with this record.
void BasicEventRecord_set_selection(BasicEventRecord_t* self, GameObject_t* value);

// Nothing changes when the value is the current one (engine identity);
// otherwise the current one moves to previousPressTarget.
void PointerEventRecord_set_pressTarget(PointerEventRecord_t* self, GameObject_t* value);
bool PointerEventRecord_IsMoving(PointerEventRecord_t* self);
bool PointerEventRecord_HasScroll(PointerEventRecord_t* self);
// The cast camera of the current (hover) or press raycast's raycaster; none
// without a raycaster.
Camera_t* PointerEventRecord_get_hoverCamera(PointerEventRecord_t* self);
Camera_t* PointerEventRecord_get_pressCamera(PointerEventRecord_t* self);
// The diagnostic lines, then both raycasts' texts.
VurdelString* PointerEventRecord_ToString(PointerEventRecord_t* self);
}
