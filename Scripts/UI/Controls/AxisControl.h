#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/UI/Controls/Selectable.h"

// What the scrollbar and the slider share: the direction their value grows
// in, its axis, navigation that steps the value along that axis instead of
// leaving the control, and the flip of their layout when the direction
// changes. Main thread.
namespace KestuEngine::UI
{
// ScrollbarDirection and SliderDirection alike.
enum GrowthDirection : int32_t
{
    kGrowsRight = 0,
    kGrowsLeft = 1,
    kGrowsUp = 2,
    kGrowsDown = 3,
};

inline int32_t AxisOf(int32_t direction) { return direction == kGrowsRight || direction == kGrowsLeft ? 0 : 1; }
inline bool RunsBackward(int32_t direction) { return direction == kGrowsLeft || direction == kGrowsDown; }
inline float AxisComponent(Vector2_t v, int32_t axis) { return axis == 0 ? v.x : v.y; }
inline void SetAxisComponent(Vector2_t& v, int32_t axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// The neighbour on the side of the move (a NavigationMove): none in spatial
// navigation along the control's axis, else the selectable's own answer.
Selectable_t* AxisNeighbour(Selectable_t* self, int32_t direction, int32_t move);

// +1 or -1 when the move steps the value (along the axis, with no neighbour
// on that side), else 0: the move navigates as a selectable's does.
int32_t AxisMoveStep(Selectable_t* self, int32_t direction, int32_t move);

// The step (+1 or -1) a move makes on the value; 0 when the move went to
// the selectable's navigation instead, as it always does while the control
// is not live or not interactable.
int32_t AxisHandleMove(Selectable_t* self, int32_t direction, EventSystems::AxisEventRecord_t* record);

// Live, interactable and the left button.
bool AxisCanDrag(Selectable_t* self, EventSystems::PointerEventRecord_t* record);

// With the layout flip: the own rect's axes swap when the axis changed and
// it mirrors on the new axis when the backward sense changed.
void AxisFlipLayout(Selectable_t* self, int32_t oldDirection, int32_t newDirection);

// The anchors (0, 0) to (1, 1), with the span from..to on the axis.
void AxisSetAnchorSpan(RectTransform_t* rect, int32_t axis, float from, float to);

// Anchors and size of the rect driven by the control.
inline constexpr int32_t kDrivenAnchors = 0x0F00;
}
