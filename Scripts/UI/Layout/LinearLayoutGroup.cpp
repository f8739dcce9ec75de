/*
 * Lays children out in a row or a column: one pass sums their minimum, preferred and flexible
 * sizes along an axis, and a later pass hands out the group's real size from those totals. Both
 * passes serve both directions; the vertical flag decides whether an axis adds the children up or
 * overlays them. The sum also leaves its per-child sizes in an array on the group, marked with
 * their axis, for the placement on that axis to use up. The width sum collects the children, so it
 * comes first, and each axis is to be summed before it is placed.
 */
#include "Scripts/UI/Layout/LinearLayoutGroup.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Layout/LayoutQuery.h"

namespace KestuEngine::UI
{
namespace
{
using Linear = LinearLayoutGroup_t;

// One child's sizes along a single axis, with no margin or gap in them. They are kept in the
// group's float array as three values in this field order.
struct ChildSizes
{
    float minimum;
    float preferred;
    float flexible;
};

// Both the sum and a placement that finds nothing kept come through here, so the two work by the
// same rules for a child.
ChildSizes SizesOf(RectTransform_t* child, int32_t axis, bool sizeChild, bool expand)
{
    ChildSizes sizes{};
    if (!sizeChild)
    {
        // Minimum and preferred are the same for a child the group does not size, so the blend
        // between them has no effect: a child 80 wide counts as 80 at any blend.
        sizes.minimum = sizes.preferred = AxisOf(RectTransform_get_sizeDelta(child), axis);
        sizes.flexible = 0.0f;
    }
    else
    {
        const LayoutSizes queried = LayoutQuery_SizesAlong(child, axis);
        sizes.minimum = queried.minimum;
        sizes.preferred = queried.preferred;
        sizes.flexible = queried.flexible;
    }
    // Expanding sets a floor under the flexible size: 0 becomes 1, while 3 stays 3. It applies to
    // children the group does not size too; their slot then grows while they keep their own size
    // inside it.
    if (expand)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

bool SizesChild(Linear* self, int32_t axis) { return axis == 0 ? self->m_SizeChildWidth : self->m_SizeChildHeight; }
bool Expands(Linear* self, int32_t axis) { return axis == 0 ? self->m_ExpandChildWidth : self->m_ExpandChildHeight; }

// A group sums its children along an axis, then, once every ancestor has
// summed and placed it, places them along the same axis: the children's
// sizes cannot change in between, and asking every child's providers again
// was half of a rebuild's queries. The placement takes what the sum kept
// and drops it, so a placement without a sum before it asks afresh.
float* KeptSizes(Linear* self, int32_t count)
{
    // The array is replaced only when it is too short, so it may be longer than three floats per
    // child. Old values are not copied over, since the sum writes each child's three values again.
    const intptr_t needed = static_cast<intptr_t>(count) * 3;
    if (self->m_ChildSizes == nullptr || static_cast<intptr_t>(self->m_ChildSizes->maxLength) < needed)
        self->m_ChildSizes = vurdel::NewArray(vurdel::Corlib().single, needed);
    return static_cast<float*>(VurdelArrayElements(self->m_ChildSizes));
}
// Child 2 takes elements 6, 7 and 8. Kept reads the same order back, so the two must change
// together.
void Keep(float* kept, int32_t index, const ChildSizes& sizes)
{
    kept[index * 3] = sizes.minimum;
    kept[index * 3 + 1] = sizes.preferred;
    kept[index * 3 + 2] = sizes.flexible;
}
ChildSizes Kept(const float* kept, int32_t index) { return ChildSizes{kept[index * 3], kept[index * 3 + 1], kept[index * 3 + 2]}; }
// The sizes the last sum along the axis kept for exactly these children, or
// null; either way nothing stays kept.
const float* TakeKeptSizes(Linear* self, int32_t axis, int32_t count)
{
    const bool kept = self->m_ChildSizesAxis == axis && self->m_ChildSizes != nullptr &&
                      static_cast<intptr_t>(self->m_ChildSizes->maxLength) >= static_cast<intptr_t>(count) * 3;
    self->m_ChildSizesAxis = -1;
    // The pointer stays readable after the mark is dropped, because the field still holds the
    // array. The next sum on either axis writes over the same elements.
    return kept ? static_cast<const float*>(VurdelArrayElements(self->m_ChildSizes)) : nullptr;
}

void SumAlongAxis(Linear* self, int32_t axis, bool vertical)
{
    VURDEL_METHOD_FRAME(SumAlongAxis);
    const float margin = static_cast<float>(LayoutGroupBase_MarginSum(self, axis));
    // True for axis 1 in a vertical group and axis 0 in a horizontal one: there the children
    // follow each other, and on the other axis they lie side by side.
    const bool mainAxis = (axis == 1) == vertical;
    float minimum = margin;
    float preferred = margin;
    float flexible = 0.0f;
    const int32_t count = LayoutGroupBase_ChildCount(self);
    // The mark is off while the array is being rewritten and comes back only after the totals are
    // stored, so a sum that ends early leaves no half-written sizes to be taken.
    self->m_ChildSizesAxis = -1;
    float* kept = KeptSizes(self, count);
    for (int32_t i = 0; i < count; ++i)
    {
        const ChildSizes child = SizesOf(LayoutGroupBase_ChildAt(self, i), axis, SizesChild(self, axis), Expands(self, axis));
        Keep(kept, i, child);
        if (mainAxis)
        {
            // A gap is added after each child, the last included, and one is taken off after the
            // loop. With margins of 10, a gap of 5 and children of 50 and 70: 10 + 55 + 75 = 140,
            // less 5 is 135.
            minimum += child.minimum + self->m_Gap;
            preferred += child.preferred + self->m_Gap;
            flexible += child.flexible;
        }
        else
        {
            // Across the direction the largest child decides, so the margin is added to each child
            // before comparing, not once per child to a running sum.
            minimum = std::max(child.minimum + margin, minimum);
            preferred = std::max(child.preferred + margin, preferred);
            flexible = std::max(child.flexible, flexible);
        }
    }
    // Without the count test an empty group would report its margins less one gap, though no gap
    // was added.
    if (mainAxis && count > 0)
    {
        minimum -= self->m_Gap;
        preferred -= self->m_Gap;
    }
    // Preferred is raised to at least the minimum, as children may report a preferred size below
    // their minimum. The placement divides by the difference of these totals.
    LayoutGroupBase_StoreAxisTotals(self, axis, minimum, std::max(minimum, preferred), flexible);
    self->m_ChildSizesAxis = axis;
}

// The child's own size on the axis counts only where the group does not
// size it, and is read only there.
void Place(Linear* self, RectTransform_t* child, int32_t axis, float position, float size, float factor)
{
    // A child that keeps its own size is shifted within its slot by the anchor factor: a slot of
    // 100 at position 20 and a child of 60 with factor 0.5 give 20 + 40 * 0.5 = 40. A child larger
    // than its slot gets a negative shift and starts before it.
    if (SizesChild(self, axis))
        LayoutGroupBase_PlaceChildSized(self, child, axis, position, size);
    else
        LayoutGroupBase_PlaceChild(self, child, axis, position + (size - AxisOf(RectTransform_get_sizeDelta(child), axis)) * factor);
}

void PlaceAlongAxis(Linear* self, int32_t axis, bool vertical)
{
    VURDEL_METHOD_FRAME(PlaceAlongAxis);
    const Rect_t rect = RectTransform_get_rect(LayoutGroupBase_get_ownRect(self));
    const float own = axis == 0 ? rect.width : rect.height;
    const float factor = LayoutGroupBase_AnchorFactor(self, axis);
    const bool sizeChild = SizesChild(self, axis);
    const bool expand = Expands(self, axis);
    const int32_t count = LayoutGroupBase_ChildCount(self);
    // Taken before the branch, so the kept sizes are used up on either kind of axis. They are
    // matched to children by index alone, which relies on the child list being the one the sum
    // walked.
    const float* kept = TakeKeptSizes(self, axis, count);
    auto sizesOf = [&](RectTransform_t* child, int32_t i) { return kept != nullptr ? Kept(kept, i) : SizesOf(child, axis, sizeChild, expand); };
    if ((axis == 1) != vertical)
    {
        const float inner = own - static_cast<float>(LayoutGroupBase_MarginSum(self, axis));
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform_t* child = LayoutGroupBase_ChildAt(self, i);
            const ChildSizes sizes = sizesOf(child, i);
            // The minimum test comes first: a minimum above the limit wins.
            const float limit = sizes.flexible > 0.0f ? own : sizes.preferred;
            // With 200 of own size and margins of 20, inner is 180. A child with minimum 50 and
            // preferred 120 gets 120, or 180 if it is flexible; one with minimum 190 gets 190 and
            // overruns the margins.
            const float space = inner < sizes.minimum ? sizes.minimum : (inner > limit ? limit : inner);
            const float offset = LayoutGroupBase_ChildStartOffsetWithin(self, axis, own, space);
            Place(self, child, axis, offset, space, factor);
        }
        return;
    }
    // These totals come from the last sum even when the child sizes are asked afresh, and they
    // include margins and gaps.
    const float totalMinimum = LayoutGroupBase_TotalMinimumAlong(self, axis);
    const float totalPreferred = LayoutGroupBase_TotalPreferredAlong(self, axis);
    const float totalFlexible = LayoutGroupBase_TotalFlexibleAlong(self, axis);
    float position = static_cast<float>(LayoutGroupBase_MarginStart(self, axis));
    // Space is left over only when no child can stretch, and then the whole run is aligned. The
    // margins come off because the offset is asked for the content alone: a total of 135 with
    // margins of 10 passes 125.
    if (totalFlexible == 0.0f && own > totalPreferred)
        position = LayoutGroupBase_ChildStartOffset(self, axis, totalPreferred - static_cast<float>(LayoutGroupBase_MarginSum(self, axis)));
    float blend = 0.0f;
    // Equal totals would divide by zero. With totals of 100 and 200, an own size of 150 gives 0.5;
    // below 100 it stays 0, so children keep their minimum and run past the end.
    if (totalMinimum != totalPreferred)
        blend = std::clamp((own - totalMinimum) / (totalPreferred - totalMinimum), 0.0f, 1.0f);
    float perFlexible = 0.0f;
    // Only the space beyond the preferred total is shared: 300 against a preferred 200 and a
    // flexible total of 4 gives 25 per unit, so a child with flexible 3 gains 75.
    if (own > totalPreferred && totalFlexible > 0.0f)
        perFlexible = (own - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform_t* child = LayoutGroupBase_ChildAt(self, i);
        const ChildSizes sizes = sizesOf(child, i);
        const float size = sizes.minimum + (sizes.preferred - sizes.minimum) * blend + sizes.flexible * perFlexible;
        Place(self, child, axis, position, size, factor);
        // Moves on by the slot, not by the child's own size, so a child the group does not size
        // still takes up its full share.
        position += size + self->m_Gap;
    }
}

void LinearLayoutGroup_ctor(Linear* self)
{
    VURDEL_RECEIVER(LinearLayoutGroup_ctor);
    LayoutGroupBase_ctor(self);
    self->m_ExpandChildWidth = true;
    self->m_ExpandChildHeight = true;
    self->m_SizeChildWidth = true;
    self->m_SizeChildHeight = true;
    // Zero would name the width axis, so the mark for nothing kept has to be set explicitly.
    self->m_ChildSizesAxis = -1;
}

float get_gap(Linear* self) { VURDEL_RECEIVER(get_gap); return self->m_Gap; }
bool get_expandChildWidth(Linear* self) { VURDEL_RECEIVER(get_expandChildWidth); return self->m_ExpandChildWidth; }
bool get_expandChildHeight(Linear* self) { VURDEL_RECEIVER(get_expandChildHeight); return self->m_ExpandChildHeight; }
bool get_sizeChildWidth(Linear* self) { VURDEL_RECEIVER(get_sizeChildWidth); return self->m_SizeChildWidth; }
bool get_sizeChildHeight(Linear* self) { VURDEL_RECEIVER(get_sizeChildHeight); return self->m_SizeChildHeight; }

template <bool kVertical>
void Linear_ComputeWidthInputs(Linear* self)
{
    // The other three steps work on the list collected here and do not collect again, so this one
    // has to run first in a rebuild.
    LayoutGroupBase_CollectChildren(self);
    SumAlongAxis(self, 0, kVertical);
}
template <bool kVertical>
void Linear_ComputeHeightInputs(Linear* self) { SumAlongAxis(self, 1, kVertical); }
template <bool kVertical>
void Linear_ApplyWidth(Linear* self) { PlaceAlongAxis(self, 0, kVertical); }
template <bool kVertical>
void Linear_ApplyHeight(Linear* self) { PlaceAlongAxis(self, 1, kVertical); }
void Linear_ctorEmpty(Linear* self) { VURDEL_RECEIVER(Linear_ctorEmpty); LinearLayoutGroup_ctor(self); }
}

void LinearLayoutGroup_set_gap(Linear* self, float value) { VURDEL_RECEIVER(LinearLayoutGroup_set_gap); LayoutGroupBase_AssignIfChanged(self, &self->m_Gap, value); }
void LinearLayoutGroup_set_expandChildWidth(Linear* self, bool value) { VURDEL_RECEIVER(LinearLayoutGroup_set_expandChildWidth); LayoutGroupBase_AssignIfChanged(self, &self->m_ExpandChildWidth, value); }
void LinearLayoutGroup_set_expandChildHeight(Linear* self, bool value) { VURDEL_RECEIVER(LinearLayoutGroup_set_expandChildHeight); LayoutGroupBase_AssignIfChanged(self, &self->m_ExpandChildHeight, value); }
void LinearLayoutGroup_set_sizeChildWidth(Linear* self, bool value) { VURDEL_RECEIVER(LinearLayoutGroup_set_sizeChildWidth); LayoutGroupBase_AssignIfChanged(self, &self->m_SizeChildWidth, value); }
void LinearLayoutGroup_set_sizeChildHeight(Linear* self, bool value) { VURDEL_RECEIVER(LinearLayoutGroup_set_sizeChildHeight); LayoutGroupBase_AssignIfChanged(self, &self->m_SizeChildHeight, value); }

VURDEL_CLASS(LinearLayoutGroup_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.UI.LinearLayoutGroup : LayoutGroupBase")
{
    VURDEL_FIELD("[SerializeField] protected float m_Gap", m_Gap);
    VURDEL_FIELD("[SerializeField] protected bool m_ExpandChildWidth", m_ExpandChildWidth);
    VURDEL_FIELD("[SerializeField] protected bool m_ExpandChildHeight", m_ExpandChildHeight);
    VURDEL_FIELD("[SerializeField] protected bool m_SizeChildWidth", m_SizeChildWidth);
    VURDEL_FIELD("[SerializeField] protected bool m_SizeChildHeight", m_SizeChildHeight);
    // The kept sizes and their axis carry no SerializeField, unlike the five settings above: they
    // are working state that a sum fills again.
    VURDEL_FIELD("private float[] m_ChildSizes", m_ChildSizes);
    VURDEL_FIELD("private int m_ChildSizesAxis", m_ChildSizesAxis);
    VURDEL_METHOD("protected .ctor()", LinearLayoutGroup_ctor);
    VURDEL_METHOD("public float get_gap()", get_gap);
    VURDEL_METHOD("public void set_gap(float value)", LinearLayoutGroup_set_gap);
    VURDEL_METHOD("public bool get_expandChildWidth()", get_expandChildWidth);
    VURDEL_METHOD("public void set_expandChildWidth(bool value)", LinearLayoutGroup_set_expandChildWidth);
    VURDEL_METHOD("public bool get_expandChildHeight()", get_expandChildHeight);
    VURDEL_METHOD("public void set_expandChildHeight(bool value)", LinearLayoutGroup_set_expandChildHeight);
    VURDEL_METHOD("public bool get_sizeChildWidth()", get_sizeChildWidth);
    VURDEL_METHOD("public void set_sizeChildWidth(bool value)", LinearLayoutGroup_set_sizeChildWidth);
    VURDEL_METHOD("public bool get_sizeChildHeight()", get_sizeChildHeight);
    VURDEL_METHOD("public void set_sizeChildHeight(bool value)", LinearLayoutGroup_set_sizeChildHeight);
    VURDEL_METHOD("protected void SumAlongAxis(int axis, bool vertical)", SumAlongAxis);
    VURDEL_METHOD("protected void PlaceAlongAxis(int axis, bool vertical)", PlaceAlongAxis);
}

// Passing false makes widths add up and heights overlay each other.
VURDEL_CLASS(HorizontalLayoutGroup_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Horizontal Layout Group\", 150)] public class KestuEngine.UI.HorizontalLayoutGroup : LinearLayoutGroup, ILayoutProvider, ILayoutGroupDriver")
{
    VURDEL_METHOD("protected .ctor()", Linear_ctorEmpty);
    VURDEL_METHOD("public override void ComputeWidthInputs()", Linear_ComputeWidthInputs<false>);
    VURDEL_METHOD("public override void ComputeHeightInputs()", Linear_ComputeHeightInputs<false>);
    VURDEL_METHOD("public override void ApplyWidth()", Linear_ApplyWidth<false>);
    VURDEL_METHOD("public override void ApplyHeight()", Linear_ApplyHeight<false>);
}

// Passing true swaps the roles: heights add up with gaps between them, and the widest child
// decides the width totals.
VURDEL_CLASS(VerticalLayoutGroup_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Vertical Layout Group\", 151)] public class KestuEngine.UI.VerticalLayoutGroup : LinearLayoutGroup, ILayoutProvider, ILayoutGroupDriver")
{
    VURDEL_METHOD("protected .ctor()", Linear_ctorEmpty);
    VURDEL_METHOD("public override void ComputeWidthInputs()", Linear_ComputeWidthInputs<true>);
    VURDEL_METHOD("public override void ComputeHeightInputs()", Linear_ComputeHeightInputs<true>);
    VURDEL_METHOD("public override void ApplyWidth()", Linear_ApplyWidth<true>);
    VURDEL_METHOD("public override void ApplyHeight()", Linear_ApplyHeight<true>);
}
}
