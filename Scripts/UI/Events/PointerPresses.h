#pragma once
#include "Scripts/UI/Events/PointerInputModuleBase.h"

// What presses and releases of a pointer send, shared by the standalone
// and the touch module: pointer-down (or the click receiver as press
// target), click counting, potential drag; pointer-up, then click or drop,
// end-drag. Main thread.
namespace KestuEngine::EventSystems
{
// Multi-click window, unscaled seconds from press to press.
inline constexpr float kClickStreakWindow = 0.3f;

// The press of the record onto the object under it; with hoverAtPress (a
// touch) the object also gets pointer enter first.
void PointerPress(PointerInputModuleBase_t* self, PointerEventRecord_t* record, bool hoverAtPress);
// The release up to clearing the drag; the hover is the caller's.
void PointerRelease(PointerInputModuleBase_t* self, PointerEventRecord_t* record);
// Press then release as the flags say; a lifted finger then leaves its
// hover target up the hierarchy.
void HandleTouchPress(PointerInputModuleBase_t* self, PointerEventRecord_t* record, bool pressed, bool released);
// Every direct touch of the frame, its record dropped at its release; true
// when the frame had touches.
bool HandleTouches(PointerInputModuleBase_t* self);
}
