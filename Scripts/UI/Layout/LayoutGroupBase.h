#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.LayoutGroupBase: what every layout group keeps: margins,
// the anchoring of the children inside it, the children taking part and the
// group's own size totals, which it reports as a provider of priority 0.
// Positions are measured from the group's left and top edges. Main thread.
namespace KestuEngine::UI
{
struct LayoutGroupBase_t : UIComponent_t
{
    vurdel::Ref<RectOffset_t> m_Margins;
    int32_t m_ChildAnchor;  // TextAnchor, upper left 0 to lower right 8
    vurdel::Ref<RectTransform_t> m_CachedRect;
    DrivenPropertiesTracker_t m_DrivenTracker;
    Vector2_t m_SumMinimum;
    Vector2_t m_SumPreferred;
    Vector2_t m_SumFlexible;
    vurdel::Ref<VurdelList> m_LaidOutChildren;  // List<RectTransform>
};

// KestuEngine.UI.RelayoutNextFrame: the coroutine that queues a rect's
// layout one frame later.
struct RelayoutNextFrame_t : VurdelObject
{
    vurdel::Ref<RectTransform_t> m_Rect;
    int32_t m_Step;
};

// New zero margins and an empty child list.
void LayoutGroupBase_ctor(LayoutGroupBase_t* self);
RectTransform_t* LayoutGroupBase_get_ownRect(LayoutGroupBase_t* self);
void LayoutGroupBase_CollectChildren(LayoutGroupBase_t* self);
int32_t LayoutGroupBase_ChildCount(LayoutGroupBase_t* self);
RectTransform_t* LayoutGroupBase_ChildAt(LayoutGroupBase_t* self, int32_t index);
void LayoutGroupBase_StoreAxisTotals(LayoutGroupBase_t* self, int32_t axis, float minimum, float preferred, float flexible);
float LayoutGroupBase_TotalMinimumAlong(LayoutGroupBase_t* self, int32_t axis);
float LayoutGroupBase_TotalPreferredAlong(LayoutGroupBase_t* self, int32_t axis);
float LayoutGroupBase_TotalFlexibleAlong(LayoutGroupBase_t* self, int32_t axis);
// The sum of the two margins on the axis, and the left or top one.
int32_t LayoutGroupBase_MarginSum(LayoutGroupBase_t* self, int32_t axis);
int32_t LayoutGroupBase_MarginStart(LayoutGroupBase_t* self, int32_t axis);
float LayoutGroupBase_ChildStartOffset(LayoutGroupBase_t* self, int32_t axis, float required);
// The same for an own size on the axis the caller has read: a pass that
// places many children reads its own rect once (placing a child changes
// the child's rect, not the group's).
float LayoutGroupBase_ChildStartOffsetWithin(LayoutGroupBase_t* self, int32_t axis, float own, float required);
float LayoutGroupBase_AnchorFactor(LayoutGroupBase_t* self, int32_t axis);
void LayoutGroupBase_PlaceChildSized(LayoutGroupBase_t* self, RectTransform_t* child, int32_t axis, float position, float size);
void LayoutGroupBase_PlaceChild(LayoutGroupBase_t* self, RectTransform_t* child, int32_t axis, float position);
bool LayoutGroupBase_get_isLayoutRoot(LayoutGroupBase_t* self);
void LayoutGroupBase_RequestRelayout(LayoutGroupBase_t* self);
void LayoutGroupBase_set_margins(LayoutGroupBase_t* self, RectOffset_t* value);
void LayoutGroupBase_set_childAnchor(LayoutGroupBase_t* self, int32_t value);
// Stores the value and queues a relayout when it differs.
template <typename T>
void LayoutGroupBase_AssignIfChanged(LayoutGroupBase_t* self, T* field, T value)
{
    if (*field == value)
        return;
    *field = value;
    LayoutGroupBase_RequestRelayout(self);
}

// The axis component (0 x, 1 y).
inline float AxisOf(Vector2_t value, int32_t axis) { return axis == 0 ? value.x : value.y; }
}
