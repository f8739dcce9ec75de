/*
 * Turns a move event into a change of selection. The record's direction picks a neighbour virtual,
 * whose base body here either returns a stored link or searches the shared list of enabled
 * selectables. The search works in world space, from the edge of this control to the centres of
 * the others, and gives no result when nothing lies ahead. Whatever control comes back is checked
 * for liveness once more before its game object goes into the record.
 */
#include "Scripts/UI/Controls/SelectableNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Events/EventLists.h"
#include "Scripts/UI/Events/EventRecords.h"

namespace KestuEngine::UI
{
namespace
{
RectTransform_t* RectOf(Transform_t* transform)
{
    // A plain transform gives null here, and the two rect helpers below turn that into a zero
    // point.
    return static_cast<RectTransform_t*>(vurdel_object_isinst(transform, vurdel::ClassOf<RectTransform_t>()));
}

Vector3_t CentreOf(RectTransform_t* rect)
{
    if (rect == nullptr)
        return Vector3_t{0, 0, 0};
    const Rect_t area = RectTransform_get_rect(rect);
    // The centre is in the rect's own space and need not be zero: with x 0 and width 100 it is 50.
    return Vector3_t{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0};
}

bool IsCandidate(Selectable_t* self, Selectable_t* candidate)
{
    // The gone test must come first, because the interactable check dispatches on the candidate. A
    // Linked control can still be found by another's search; only Off hides it.
    if (candidate == self || IsGone(candidate))
        return false;
    return Selectable_CanInteract(candidate) && candidate->m_NavigationSettings.m_NavigationMode != kNavigationOff;
}

// The control's world rotation applied to the axis.
Selectable_t* AlongAxis(Selectable_t* self, Vector3_t axis)
{
    // Left and up follow the control's own rotation, so a control turned by 90 degrees searches
    // along turned axes.
    return Selectable_FindNeighbour(self, Quaternion_op_MultiplyVector(Transform_get_rotation(Component_get_transform(self)), axis));
}

enum class Side
{
    kLeft,
    kRight,
    kUp,
    kDown,
};

Selectable_t* NeighbourOn(Selectable_t* self, Side side)
{
    const Navigation_t& navigation = self->m_NavigationSettings;
    const int32_t mode = navigation.m_NavigationMode;
    switch (side)
    {
    case Side::kLeft:
        // Linked is matched by equality before the axis mask is tried. The link is returned
        // unchecked, even if unset or not interactable, and is never replaced by a search.
        if (mode == kNavigationLinked)
            return navigation.m_SelectToLeft;
        return (mode & kNavigationSideToSide) != 0 ? AlongAxis(self, Vector3_t{-1, 0, 0}) : nullptr;
    case Side::kRight:
        if (mode == kNavigationLinked)
            return navigation.m_SelectToRight;
        return (mode & kNavigationSideToSide) != 0 ? AlongAxis(self, Vector3_t{1, 0, 0}) : nullptr;
    case Side::kUp:
        if (mode == kNavigationLinked)
            return navigation.m_SelectOnUp;
        return (mode & kNavigationUpAndDown) != 0 ? AlongAxis(self, Vector3_t{0, 1, 0}) : nullptr;
    case Side::kDown:
        if (mode == kNavigationLinked)
            return navigation.m_SelectBelow;
        return (mode & kNavigationUpAndDown) != 0 ? AlongAxis(self, Vector3_t{0, -1, 0}) : nullptr;
    }
    return nullptr;
}
}

Selectable_t* SelectableNavigation_NeighbourLeft(Selectable_t* self) { return NeighbourOn(self, Side::kLeft); }
Selectable_t* SelectableNavigation_NeighbourRight(Selectable_t* self) { return NeighbourOn(self, Side::kRight); }
Selectable_t* SelectableNavigation_NeighbourUp(Selectable_t* self) { return NeighbourOn(self, Side::kUp); }
Selectable_t* SelectableNavigation_NeighbourDown(Selectable_t* self) { return NeighbourOn(self, Side::kDown); }

// The base body passed as the template argument identifies the virtual to dispatch. Calling that
// base body directly would bypass a control's override.
Selectable_t* Selectable_NeighbourLeft(Selectable_t* self) { return ControlVirtual<&SelectableNavigation_NeighbourLeft>(self)(self); }
Selectable_t* Selectable_NeighbourRight(Selectable_t* self) { return ControlVirtual<&SelectableNavigation_NeighbourRight>(self)(self); }
Selectable_t* Selectable_NeighbourUp(Selectable_t* self) { return ControlVirtual<&SelectableNavigation_NeighbourUp>(self)(self); }
Selectable_t* Selectable_NeighbourDown(Selectable_t* self) { return ControlVirtual<&SelectableNavigation_NeighbourDown>(self)(self); }

Vector3_t Selectable_EdgePointToward(RectTransform_t* rect, Vector2_t direction)
{
    if (rect == nullptr)
        return Vector3_t{0, 0, 0};
    if (Vector2_op_Inequality(direction, Vector2_t{0, 0}))
    {
        // The zero test above keeps this from dividing by zero. Direction (0.6, -0.8) becomes
        // (0.75, -1), which in a 160 by 30 rect centred on zero gives the point (60, -15) on the
        // bottom edge.
        const float larger = std::max(std::fabs(direction.x), std::fabs(direction.y));
        direction = Vector2_t{direction.x / larger, direction.y / larger};
    }
    const Rect_t area = RectTransform_get_rect(rect);
    const Vector3_t centre = CentreOf(rect);
    return Vector3_t{centre.x + area.width * direction.x * 0.5f, centre.y + area.height * direction.y * 0.5f, 0};
}

// Score: the distance along the direction over the squared distance, so a
// close, well aligned candidate wins; ties keep the one enabled first.
Selectable_t* Selectable_FindNeighbour(Selectable_t* self, Vector3_t direction)
{
    VURDEL_METHOD_FRAME(Selectable_FindNeighbour);
    const Vector3_t dir = Vector3_Normalize(direction);
    Transform_t* transform = Component_get_transform(self);
    // The edge point is computed in the rect's space, so the world direction is rotated back
    // first; the resulting point is then transformed to world space for the comparisons.
    const Vector3_t local = Quaternion_op_MultiplyVector(Quaternion_Inverse(Transform_get_rotation(transform)), dir);
    const Vector3_t origin = Transform_TransformPoint(transform, Selectable_EdgePointToward(RectOf(transform), Vector2_t{local.x, local.y}));
    Selectable_t* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    VurdelList* enabled = Selectable_get_enabledSelectables();
    for (int32_t i = 0; i < enabled->size; ++i)
    {
        auto* candidate = EventSystems::EventListAt<Selectable_t*>(enabled, i);
        if (!IsCandidate(self, candidate))
            continue;
        Transform_t* candidateTransform = Component_get_transform(candidate);
        Vector3_t toCandidate = Vector3_op_Subtraction(Transform_TransformPoint(candidateTransform, CentreOf(RectOf(candidateTransform))), origin);
        const float along = Vector3_Dot(dir, toCandidate);
        // Drops candidates behind the edge point or exactly sideways. One lying on the point
        // itself also has a product of 0, so the division below never sees a zero distance.
        if (along <= 0)
            continue;
        // With direction (1, 0, 0), an offset of (100, 0, 0) scores 100 / 10000 = 0.01 and (60,
        // 60, 0) scores 60 / 7200 = 0.0083, so the aligned one wins although it is farther away.
        const float score = along / Vector3_get_sqrMagnitude(&toCandidate);
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void Selectable_MoveSelectionTo(EventSystems::AxisEventRecord_t* record, Selectable_t* target)
{
    // A lookup that found no neighbour ends here too, leaving the selection as it was.
    if (IsGone(target) || !UIComponent_IsLive(target))
        return;
    EventSystems::BasicEventRecord_set_selection(Checked(record), Component_get_gameObject(target));
}

// Through the neighbour virtuals, so a control's override decides.
void Selectable_HandleMoved(Selectable_t* self, EventSystems::AxisEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Selectable_HandleMoved);
    switch (Checked(record)->m_MoveDirection)
    {
    case EventSystems::kMoveLeft: Selectable_MoveSelectionTo(record, Selectable_NeighbourLeft(self)); break;
    case EventSystems::kMoveUp: Selectable_MoveSelectionTo(record, Selectable_NeighbourUp(self)); break;
    case EventSystems::kMoveRight: Selectable_MoveSelectionTo(record, Selectable_NeighbourRight(self)); break;
    case EventSystems::kMoveDown: Selectable_MoveSelectionTo(record, Selectable_NeighbourDown(self)); break;
    default: break;
    }
}
}
