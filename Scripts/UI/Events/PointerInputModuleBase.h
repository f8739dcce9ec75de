#pragma once
#include <cstdint>

#include "Scripts/Engine/Input.h"
#include "Scripts/UI/Events/InputModuleBase.h"

// KestuEngine.EventSystems.PointerInputModuleBase: one pointer record per
// finger and per mouse button, filled each frame from the source and
// raycast under, and the hover, begin-drag and drag events of movement.
// Main thread.
namespace KestuEngine::EventSystems
{
struct PointerEventRecord_t;

inline constexpr int32_t kMouseKeyLeft = -1;
inline constexpr int32_t kMouseKeyRight = -2;
inline constexpr int32_t kMouseKeyMiddle = -3;

// One mouse button's change this frame and its record.
struct MouseButtonFrame_t : VurdelObject
{
    int32_t phase;  // PointerPressPhase
    vurdel::Ref<PointerEventRecord_t> record;
};

struct MouseButtonSlot_t : VurdelObject
{
    int32_t button;  // PointerButton
    vurdel::Ref<MouseButtonFrame_t> frame;
};

struct MouseButtonSet_t : VurdelObject
{
    vurdel::Ref<VurdelList> m_Slots;  // List<MouseButtonSlot>, one per button once seen
};

struct PointerInputModuleBase_t : InputModuleBase_t
{
    vurdel::Ref<VurdelDictionary> m_PointerRecords;  // Dictionary<int, PointerEventRecord>
    vurdel::Ref<MouseButtonSet_t> m_MouseButtons;
};

VurdelClass* PointerInputModuleBaseClass();
void PointerInputModuleBase_ctor(PointerInputModuleBase_t* self);

bool MouseButtonFrame_WentDownThisFrame(MouseButtonFrame_t* self);
bool MouseButtonFrame_WentUpThisFrame(MouseButtonFrame_t* self);
// The slot of the button, appended on first use.
MouseButtonSlot_t* MouseButtonSet_SlotFor(MouseButtonSet_t* self, int32_t button);
void MouseButtonSet_SetFrame(MouseButtonSet_t* self, int32_t button, int32_t phase, PointerEventRecord_t* record);
bool MouseButtonSet_AnyWentDown(MouseButtonSet_t* self);
bool MouseButtonSet_AnyWentUp(MouseButtonSet_t* self);

// True only when it made the record (with the key as pointerKey).
bool PointerInputModuleBase_FindOrCreateRecord(PointerInputModuleBase_t* self, int32_t key, bool create, PointerEventRecord_t** record);
PointerEventRecord_t* PointerInputModuleBase_PeekRecord(PointerInputModuleBase_t* self, int32_t key);
void PointerInputModuleBase_DropRecord(PointerInputModuleBase_t* self, PointerEventRecord_t* record);
// The finger's record, refilled and raycast under; a finger seen for the
// first time counts as pressed whatever its phase.
PointerEventRecord_t* PointerInputModuleBase_ReadTouch(PointerInputModuleBase_t* self, const Touch_t& touch, bool* pressed, bool* released);
// Fills the three mouse records and returns the button set (virtual).
MouseButtonSet_t* PointerInputModuleBase_ReadMouse(PointerInputModuleBase_t* self, int32_t id);
int32_t PointerInputModuleBase_PressPhaseOf(PointerInputModuleBase_t* self, int32_t button);
// The previous point takes the current one, the current one the source's.
void PointerInputModuleBase_TrackMousePoint(PointerInputModuleBase_t* self, Vector2_t& previous, Vector2_t& current);
void PointerInputModuleBase_CopyPointerState(PointerEventRecord_t* from, PointerEventRecord_t* to);
// Virtual: hover follows the current raycast; a drag begins past the
// threshold and cancels the press of another object.
void PointerInputModuleBase_HandlePointerMove(PointerInputModuleBase_t* self, PointerEventRecord_t* record);
void PointerInputModuleBase_HandlePointerDrag(PointerInputModuleBase_t* self, PointerEventRecord_t* record);
// Every hovered object gets its exit, every record goes, the selection too.
void PointerInputModuleBase_ResetAllPointers(PointerInputModuleBase_t* self);
void PointerInputModuleBase_DeselectIfElsewhere(PointerInputModuleBase_t* self, GameObject_t* pressed, BasicEventRecord_t* record);
}
