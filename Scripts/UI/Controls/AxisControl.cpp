/*
 * Decides what moves, drags and direction changes mean for a control whose value grows along one
 * axis. Directions and moves both reduce to axis 0 (horizontal) or 1 (vertical), so they can be
 * compared. A move gets a step of +1, -1 or 0 from that comparison and from the neighbour on its
 * side, and a step of 0 hands the move to the selectable's own navigation. Nothing is stored here:
 * the step is returned for the caller to apply.
 */
#include "Scripts/UI/Controls/AxisControl.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/SelectableNavigation.h"
#include "Scripts/UI/Events/EventRecords.h"

namespace KestuEngine::UI
{
namespace
{
int32_t AxisOfMove(int32_t move) { return move == EventSystems::kMoveLeft || move == EventSystems::kMoveRight ? 0 : 1; }

// The move towards larger coordinates on its axis.
bool MovesForward(int32_t move) { return move == EventSystems::kMoveRight || move == EventSystems::kMoveUp; }

Selectable_t* NeighbourOf(Selectable_t* self, int32_t move)
{
    switch (move)
    {
    case EventSystems::kMoveLeft: return Selectable_NeighbourLeft(self);
    case EventSystems::kMoveRight: return Selectable_NeighbourRight(self);
    case EventSystems::kMoveUp: return Selectable_NeighbourUp(self);
    case EventSystems::kMoveDown: return Selectable_NeighbourDown(self);
    default: return nullptr;
    }
}
}

Selectable_t* AxisNeighbour(Selectable_t* self, int32_t direction, int32_t move)
{
    if (self->m_NavigationSettings.m_NavigationMode == kNavigationSpatial && AxisOf(direction) == AxisOfMove(move))
        return nullptr;
    switch (move)
    {
    case EventSystems::kMoveLeft: return SelectableNavigation_NeighbourLeft(self);
    case EventSystems::kMoveRight: return SelectableNavigation_NeighbourRight(self);
    case EventSystems::kMoveUp: return SelectableNavigation_NeighbourUp(self);
    case EventSystems::kMoveDown: return SelectableNavigation_NeighbourDown(self);
    default: return nullptr;
    }
}

int32_t AxisMoveStep(Selectable_t* self, int32_t direction, int32_t move)
{
    // kNoMove needs its own test because AxisOfMove puts every move but left and right on axis 1,
    // so it would otherwise pass as a vertical move. A neighbour on that side wins over the value.
    if (move == EventSystems::kNoMove || AxisOf(direction) != AxisOfMove(move) || !IsGone(NeighbourOf(self, move)))
        return 0;
    // With kGrowsLeft, a move left is not forward while the direction is backward, so the two
    // differ and the step is +1; a move right gives -1.
    return MovesForward(move) != RunsBackward(direction) ? 1 : -1;
}

int32_t AxisHandleMove(Selectable_t* self, int32_t direction, EventSystems::AxisEventRecord_t* record)
{
    const int32_t step = UIComponent_IsLive(self) && Selectable_CanInteract(self) ? AxisMoveStep(self, direction, Checked(record)->m_MoveDirection) : 0;
    if (step == 0)
        Selectable_HandleMoved(self, record);
    return step;
}

bool AxisCanDrag(Selectable_t* self, EventSystems::PointerEventRecord_t* record)
{
    return UIComponent_IsLive(self) && Selectable_CanInteract(self) && Checked(record)->m_PressedButton == EventSystems::kLeftButton;
}

void AxisFlipLayout(Selectable_t* self, int32_t oldDirection, int32_t newDirection)
{
    auto* rect = static_cast<RectTransform_t*>(vurdel_object_isinst(Component_get_transform(self), vurdel::ClassOf<RectTransform_t>()));
    if (rect == nullptr)
        return;
    // Both tests can hold: from kGrowsRight to kGrowsDown the axes swap and the rect then mirrors
    // on axis 1, while from kGrowsLeft to kGrowsDown they only swap.
    if (AxisOf(oldDirection) != AxisOf(newDirection))
        RectTransformUtility_SwapRectAxes(rect, true, true);
    if (RunsBackward(oldDirection) != RunsBackward(newDirection))
        RectTransformUtility_MirrorRectOnAxis(rect, AxisOf(newDirection), true, true);
}

void AxisSetAnchorSpan(RectTransform_t* rect, int32_t axis, float from, float to)
{
    Vector2_t anchorMin{0, 0};
    Vector2_t anchorMax{1, 1};
    SetAxisComponent(anchorMin, axis, from);
    SetAxisComponent(anchorMax, axis, to);
    RectTransform_set_anchorMin(rect, anchorMin);
    RectTransform_set_anchorMax(rect, anchorMax);
}
}
