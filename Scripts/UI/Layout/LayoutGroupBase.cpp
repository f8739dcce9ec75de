/*
 * Does the work layout groups share: gathering the child rects that take part, keeping size totals
 * per axis, finding where content starts, placing children and queuing a new layout on change. In
 * a pass, CollectChildren fills m_LaidOutChildren first; totals saved with StoreAxisTotals are
 * then reported by the getters, and the placing functions record each child in m_DrivenTracker as
 * they move it. RequestRelayout queues the layout at once or, while a layout pass is running,
 * through a RelayoutNextFrame coroutine. An axis argument is 0 for x and 1 for y.
 */
#include "Scripts/UI/Layout/LayoutGroupBase.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

namespace KestuEngine::UI
{
namespace
{
using Group = LayoutGroupBase_t;

// A child's position is an inset from the left edge on x and from the top edge on y, so a larger y
// position puts the child lower.
constexpr int32_t kEdgeLeft = 0;
constexpr int32_t kEdgeTop = 2;

// Returns a reference so that StoreAxisTotals can write through it. An axis other than 0 or 1
// raises here, while AxisOf and the margin functions take any non-zero axis as y.
float& AxisSlot(Vector2_t& value, int32_t axis)
{
    if (axis == 0)
        return value.x;
    if (axis == 1)
        return value.y;
    RaiseIndexOutOfRange(vurdel::ClassOf<Vector2_t>());
}

// A child all of whose skip components say true stays out; their enabled
// state is not consulted.
bool TakesPart(RectTransform_t* child, PooledComponents& skips)
{
    skips.Collect(child, LayoutSkipClass());
    // Without this test a child with no skip component would pass the empty loop, reach the false
    // at the end and drop out of the layout.
    if (skips.Count() == 0)
        return true;
    for (int32_t i = 0; i < skips.Count(); ++i)
        if (!LayoutSkip_get_skipsLayout(skips.At(i)))
            return true;
    return false;
}

// Within a rebuild: the children and their skip components where the
// snapshot keeps them, by position, with the same calls in the same order as
// the gathering below makes; a child whose kept reads no longer hold (a
// skip's answer changed something) is asked of the engine as there.
void CollectKeptChildren(Group* self, LayoutSnapshot& snapshot, RectTransform_t* rect, PooledComponents& skips)
{
    const LayoutSnapshot::Run children = snapshot.KeptChildrenOf(snapshot.NodeOf(rect));
    for (int32_t i = 0; i < children.count; ++i)
    {
        const int32_t slot = children.first + i;
        int32_t node = -1;
        RectTransform_t* child = snapshot.ChildAndNodeAtSlot(slot, &node);
        if (child == nullptr || !snapshot.ChildActiveAtSlot(slot, child))
            continue;
        bool takesPart = true;
        // A count of -1 marks a child the snapshot cannot answer for, as distinct from 0, a child
        // known to have no skip component, which takes part at once.
        const LayoutSnapshot::Run kept = node >= 0 && snapshot.Holds() ? snapshot.KeptOf(node, LayoutSnapshot::kSkips) : LayoutSnapshot::Run{0, -1};
        // A run longer than kInline is treated like an unknown one: TakesPart collects the
        // components afresh.
        if (kept.count < 0 || kept.count > PooledComponents::kInline)
            takesPart = TakesPart(child, skips);
        else if (kept.count > 0)
        {
            // The rule of TakesPart again: one false answer lets the child in. With answers true,
            // false, true the loop stops after the second, the child is added and the third
            // component is not asked.
            takesPart = false;
            for (int32_t k = 0; k < kept.count && !takesPart; ++k)
                takesPart = !LayoutSkip_get_skipsLayout(snapshot.KeptAt(kept.first + k));
        }
        if (takesPart)
            vurdel::ListAddInPlace(self->m_LaidOutChildren, child);
    }
}

// The getters report the totals as last stored and recompute nothing, so an axis shows its old
// size until StoreAxisTotals has run for it again.
float Group_widthMinimum(Group* self) { VURDEL_RECEIVER(Group_widthMinimum); return self->m_SumMinimum.x; }
float Group_widthPreferred(Group* self) { VURDEL_RECEIVER(Group_widthPreferred); return self->m_SumPreferred.x; }
float Group_widthFlexible(Group* self) { VURDEL_RECEIVER(Group_widthFlexible); return self->m_SumFlexible.x; }
float Group_heightMinimum(Group* self) { VURDEL_RECEIVER(Group_heightMinimum); return self->m_SumMinimum.y; }
float Group_heightPreferred(Group* self) { VURDEL_RECEIVER(Group_heightPreferred); return self->m_SumPreferred.y; }
float Group_heightFlexible(Group* self) { VURDEL_RECEIVER(Group_heightFlexible); return self->m_SumFlexible.y; }
int32_t Group_providerPriority(Group*) { return 0; }
// The concrete groups override these; virtual bodies rather than abstract
// slots, so the interface calls resolve on every group class.
void Group_LeftToConcreteGroups(Group*) {}
RectOffset_t* Group_get_margins(Group* self) { VURDEL_RECEIVER(Group_get_margins); return self->m_Margins; }
int32_t Group_get_childAnchor(Group* self) { VURDEL_RECEIVER(Group_get_childAnchor); return self->m_ChildAnchor; }
VurdelList* Group_get_laidOutChildren(Group* self) { VURDEL_RECEIVER(Group_get_laidOutChildren); return self->m_LaidOutChildren; }

// The tracker lets go of the children's driven properties before the new layout is queued. The job
// is queued directly, so neither the live test nor the one-frame wait of RequestRelayout applies
// here.
void Group_OnDisable(Group* self)
{
    VURDEL_METHOD_FRAME(Group_OnDisable);
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    LayoutRebuildJob_QueueLayoutOf(LayoutGroupBase_get_ownRect(self));
}
// A group under a parent with a group driver belongs to that parent's layout, which may itself
// have caused the size change, so only a root answers it with a request.
void Group_OnRectTransformDimensionsChange(Group* self)
{
    VURDEL_RECEIVER(Group_OnRectTransformDimensionsChange);
    if (LayoutGroupBase_get_isLayoutRoot(self))
        LayoutGroupBase_RequestRelayout(self);
}

// m_Step counts the calls so far. The first finds 0, leaves 1 and returns true to wait; the second
// leaves 2, queues the layout and returns false; a later call leaves 3 or more and queues nothing,
// so one run queues the layout once.
bool RelayoutNextFrame_MoveNext(RelayoutNextFrame_t* self)
{
    VURDEL_METHOD_FRAME(RelayoutNextFrame_MoveNext);
    if (self->m_Step++ == 0)
        return true;  // one frame
    if (self->m_Step == 2)
        LayoutRebuildJob_QueueLayoutOf(self->m_Rect);
    return false;
}
VurdelObject* RelayoutNextFrame_get_Current(RelayoutNextFrame_t*) { return nullptr; }
// Resets the count only: m_Rect stays, and the next run waits its one step again.
void RelayoutNextFrame_Reset(RelayoutNextFrame_t* self) { VURDEL_RECEIVER(RelayoutNextFrame_Reset); self->m_Step = 0; }
}

// Both objects must exist before the other methods run: the margin functions read m_Margins and
// CollectChildren empties the list, neither testing for null.
void LayoutGroupBase_ctor(Group* self)
{
    VURDEL_METHOD_FRAME(LayoutGroupBase_ctor);
    auto* margins = static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>()));
    RectOffset_ctor(margins);
    self->m_Margins = margins;
    self->m_LaidOutChildren = vurdel::NewList(vurdel::ClassOf<RectTransform_t>());
}

// Goes through the m_CachedRect cache, so the methods here ask for the rect by this call and do
// not read the field themselves.
RectTransform_t* LayoutGroupBase_get_ownRect(Group* self) { VURDEL_RECEIVER(LayoutGroupBase_get_ownRect); return CachedOwnRect(self->m_CachedRect, self); }

// Empties and refills the one list, in child order, so an index used with ChildAt holds only until
// the next call. Has to run before sizes are summed or children placed, since both work from this
// list.
void LayoutGroupBase_CollectChildren(Group* self)
{
    VURDEL_METHOD_FRAME(LayoutGroupBase_CollectChildren);
    ClearReferenceList(self->m_LaidOutChildren);
    PooledComponents skips;
    RectTransform_t* rect = LayoutGroupBase_get_ownRect(self);
    if (LayoutSnapshot* snapshot = LayoutSnapshot::Current())
    {
        CollectKeptChildren(self, *snapshot, rect, skips);
        // Cleared on both paths, so a child that has just dropped out is no longer recorded as
        // driven; those still taking part are recorded again when they are placed.
        DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
        return;
    }
    const LayoutChildren children(rect);
    const int32_t childCount = children.Count();
    for (int32_t i = 0; i < childCount; ++i)
    {
        RectTransform_t* child = children.At(i);
        // An inactive child is left out whatever its skip components would say, and they are not
        // asked.
        if (child == nullptr || !children.IsActiveAt(i, child))
            continue;
        if (TakesPart(child, skips))
            vurdel::ListAddInPlace(self->m_LaidOutChildren, child);
    }
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
}

int32_t LayoutGroupBase_ChildCount(Group* self) { return self->m_LaidOutChildren->size; }
// Reads the list's backing array directly, so the index has to stay below ChildCount; the array
// itself may be longer than the list.
RectTransform_t* LayoutGroupBase_ChildAt(Group* self, int32_t index) { return vurdel::ArrayAt<RectTransform_t*>(self->m_LaidOutChildren->items, index); }

// Replaces all three totals of one axis and leaves the other axis alone, so width and height can
// be stored at different points of a pass. A wrong axis raises before anything is written.
void LayoutGroupBase_StoreAxisTotals(Group* self, int32_t axis, float minimum, float preferred, float flexible)
{
    VURDEL_RECEIVER(LayoutGroupBase_StoreAxisTotals);
    AxisSlot(self->m_SumMinimum, axis) = minimum;
    AxisSlot(self->m_SumPreferred, axis) = preferred;
    AxisSlot(self->m_SumFlexible, axis) = flexible;
}
float LayoutGroupBase_TotalMinimumAlong(Group* self, int32_t axis) { VURDEL_RECEIVER(LayoutGroupBase_TotalMinimumAlong); return AxisSlot(self->m_SumMinimum, axis); }
float LayoutGroupBase_TotalPreferredAlong(Group* self, int32_t axis) { VURDEL_RECEIVER(LayoutGroupBase_TotalPreferredAlong); return AxisSlot(self->m_SumPreferred, axis); }
float LayoutGroupBase_TotalFlexibleAlong(Group* self, int32_t axis) { VURDEL_RECEIVER(LayoutGroupBase_TotalFlexibleAlong); return AxisSlot(self->m_SumFlexible, axis); }

// The margins are whole units; the offset computation turns them into floats.
int32_t LayoutGroupBase_MarginSum(Group* self, int32_t axis)
{
    return axis == 0 ? RectOffset_get_horizontal(self->m_Margins) : RectOffset_get_vertical(self->m_Margins);
}
int32_t LayoutGroupBase_MarginStart(Group* self, int32_t axis)
{
    return axis == 0 ? RectOffset_get_left(self->m_Margins) : RectOffset_get_top(self->m_Margins);
}

// The anchor counts row by row through a three by three grid, so the remainder gives the column
// and the quotient the row. Anchor 5 gives 5 % 3 = 2, a factor of 1 on x (right), and 5 / 3 = 1, a
// factor of 0.5 on y (middle).
float LayoutGroupBase_AnchorFactor(Group* self, int32_t axis)
{
    VURDEL_RECEIVER(LayoutGroupBase_AnchorFactor);
    const int32_t anchor = self->m_ChildAnchor;
    return static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
}

// The surplus may be negative: centred and far-anchored children then
// overflow on both sides or on the start side.
float LayoutGroupBase_ChildStartOffset(Group* self, int32_t axis, float required)
{
    VURDEL_RECEIVER(LayoutGroupBase_ChildStartOffset);
    // Reads the group's rect on each call; a loop over many children does better to read the size
    // once and call ChildStartOffsetWithin.
    const Rect_t rect = RectTransform_get_rect(LayoutGroupBase_get_ownRect(self));
    return LayoutGroupBase_ChildStartOffsetWithin(self, axis, axis == 0 ? rect.width : rect.height, required);
}
// Start margin plus the anchor's share of the space left over. With own 200, margins 10 and 20,
// and required 100, the surplus is 200 - 130 = 70, and a factor of 0.5 gives 10 + 35 = 45. With
// required 190 the surplus is -20, and a factor of 1 gives 10 - 20 = -10, before the group's edge.
float LayoutGroupBase_ChildStartOffsetWithin(Group* self, int32_t axis, float own, float required)
{
    const float margin = static_cast<float>(LayoutGroupBase_MarginSum(self, axis));
    return static_cast<float>(LayoutGroupBase_MarginStart(self, axis)) + (own - (required + margin)) * LayoutGroupBase_AnchorFactor(self, axis);
}

// Imposes position and size on one axis; the other axis needs a call of its own. A null child is
// passed over without being recorded.
void LayoutGroupBase_PlaceChildSized(Group* self, RectTransform_t* child, int32_t axis, float position, float size)
{
    VURDEL_RECEIVER(LayoutGroupBase_PlaceChildSized);
    if (child == nullptr)
        return;
    DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, child, axis == 0 ? 0x1F02 : 0x2F04);
    RectTransform_SetEdgeInsetAndSize(child, axis == 0 ? kEdgeLeft : kEdgeTop, position, size);
}

// Imposes the position only: the child's own sizeDelta on the axis is handed back as its size. The
// mask given to the tracker differs from the one in PlaceChildSized for the same reason, so the
// two must not be swapped.
void LayoutGroupBase_PlaceChild(Group* self, RectTransform_t* child, int32_t axis, float position)
{
    VURDEL_RECEIVER(LayoutGroupBase_PlaceChild);
    if (child == nullptr)
        return;
    DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, child, axis == 0 ? 0x0F02 : 0x0F04);
    RectTransform_SetEdgeInsetAndSize(child, axis == 0 ? kEdgeLeft : kEdgeTop, position, AxisOf(RectTransform_get_sizeDelta(child), axis));
}

// Looks at the direct parent alone: a group driver further up, with a plain object between, still
// leaves this group a root. Having no parent also makes it one.
bool LayoutGroupBase_get_isLayoutRoot(Group* self)
{
    VURDEL_RECEIVER(LayoutGroupBase_get_isLayoutRoot);
    Transform_t* parent = Transform_get_parent(Component_get_transform(self));
    return parent == nullptr || Object_op_Equality(Component_GetComponent(parent, TypeObject(LayoutGroupDriverClass())), nullptr);
}

// A change during the layout pass queues the next canvas update's, not the
// running one's.
void LayoutGroupBase_RequestRelayout(Group* self)
{
    VURDEL_METHOD_FRAME(LayoutGroupBase_RequestRelayout);
    if (!UIComponent_IsLive(self))
        return;
    // The running pass may already have dealt with this rect, so the request is put off by a
    // frame. Each request made during a pass starts its own coroutine.
    if (CanvasRebuildRegistry_IsLayoutPassRunning())
    {
        auto* routine = static_cast<RelayoutNextFrame_t*>(vurdel::NewObject(vurdel::ClassOf<RelayoutNextFrame_t>()));
        // The rect has to be set before the coroutine starts, as the routine has no other link to
        // the group.
        routine->m_Rect = LayoutGroupBase_get_ownRect(self);
        VurdelBehaviour_StartCoroutine(self, routine);
        return;
    }
    LayoutRebuildJob_QueueLayoutOf(LayoutGroupBase_get_ownRect(self));
}

void LayoutGroupBase_set_margins(Group* self, RectOffset_t* value)
{
    VURDEL_RECEIVER(LayoutGroupBase_set_margins);
    // The equality test below is asked of the held object, so the cases where it is null are
    // settled separately: null to null changes nothing, and null to an object goes on to the
    // store.
    if (self->m_Margins == nullptr && value == nullptr)
        return;
    if (self->m_Margins != nullptr && vurdel::ObjectEquals(self->m_Margins, value))
        return;
    self->m_Margins = value;
    LayoutGroupBase_RequestRelayout(self);
}
void LayoutGroupBase_set_childAnchor(Group* self, int32_t value) { VURDEL_RECEIVER(LayoutGroupBase_set_childAnchor); LayoutGroupBase_AssignIfChanged(self, &self->m_ChildAnchor, value); }

// The routine is declared as an IEnumerator so that StartCoroutine can step it; get_Current
// returns null because the wait is expressed by MoveNext returning true alone.
VURDEL_CLASS(RelayoutNextFrame_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.RelayoutNextFrame : IEnumerator")
{
    VURDEL_FIELD("public RectTransform m_Rect", m_Rect);
    VURDEL_FIELD("private int m_Step", m_Step);
    VURDEL_METHOD("public bool MoveNext()", RelayoutNextFrame_MoveNext);
    VURDEL_METHOD("public object get_Current()", RelayoutNextFrame_get_Current);
    VURDEL_METHOD("public void Reset()", RelayoutNextFrame_Reset);
}

VURDEL_CLASS(LayoutGroupBase_t, "KestuEngine.UI.dll",
             "[RequiredComponents(typeof(RectTransform))] [DisallowMultipleInclusion] "
             "public abstract class KestuEngine.UI.LayoutGroupBase : UIComponent, ILayoutProvider, ILayoutGroupDriver")
{
    VURDEL_FIELD("[SerializeField] protected RectOffset m_Margins", m_Margins);
    // The attribute lets data saved under m_Alignment load into this field; without it such data
    // would lose its anchor.
    VURDEL_FIELD("[KestuEngine.Serialization.FormerlySerializedAs(\"m_Alignment\")] [SerializeField] protected TextAnchor m_ChildAnchor", m_ChildAnchor);
    VURDEL_FIELD("private RectTransform m_CachedRect", m_CachedRect);
    VURDEL_FIELD("protected DrivenPropertiesTracker m_DrivenTracker", m_DrivenTracker);
    VURDEL_FIELD("private Vector2 m_SumMinimum", m_SumMinimum);
    VURDEL_FIELD("private Vector2 m_SumPreferred", m_SumPreferred);
    VURDEL_FIELD("private Vector2 m_SumFlexible", m_SumFlexible);
    VURDEL_FIELD("private List<RectTransform> m_LaidOutChildren", m_LaidOutChildren);
    VURDEL_METHOD("protected .ctor()", LayoutGroupBase_ctor);
    VURDEL_METHOD("public RectOffset get_margins()", Group_get_margins);
    VURDEL_METHOD("public void set_margins(RectOffset value)", LayoutGroupBase_set_margins);
    VURDEL_METHOD("public TextAnchor get_childAnchor()", Group_get_childAnchor);
    VURDEL_METHOD("public void set_childAnchor(TextAnchor value)", LayoutGroupBase_set_childAnchor);
    VURDEL_METHOD("protected RectTransform get_ownRect()", LayoutGroupBase_get_ownRect);
    VURDEL_METHOD("protected List<RectTransform> get_laidOutChildren()", Group_get_laidOutChildren);
    // The width step comes first in a pass and so also does the collecting. A concrete group that
    // overrides it has to call CollectChildren itself, or the height step works on an old list.
    VURDEL_METHOD("public virtual void ComputeWidthInputs()", LayoutGroupBase_CollectChildren);
    VURDEL_METHOD("public virtual void ComputeHeightInputs()", Group_LeftToConcreteGroups);
    VURDEL_METHOD("public virtual float get_widthMinimum()", Group_widthMinimum);
    VURDEL_METHOD("public virtual float get_widthPreferred()", Group_widthPreferred);
    VURDEL_METHOD("public virtual float get_widthFlexible()", Group_widthFlexible);
    VURDEL_METHOD("public virtual float get_heightMinimum()", Group_heightMinimum);
    VURDEL_METHOD("public virtual float get_heightPreferred()", Group_heightPreferred);
    VURDEL_METHOD("public virtual float get_heightFlexible()", Group_heightFlexible);
    // Reports 0, below the 1 a new LayoutElement starts with.
    VURDEL_METHOD("public virtual int get_providerPriority()", Group_providerPriority);
    VURDEL_METHOD("public virtual void ApplyWidth()", Group_LeftToConcreteGroups);
    VURDEL_METHOD("public virtual void ApplyHeight()", Group_LeftToConcreteGroups);
    VURDEL_METHOD("protected void CollectChildren()", LayoutGroupBase_CollectChildren);
    VURDEL_METHOD("protected float TotalMinimumAlong(int axis)", LayoutGroupBase_TotalMinimumAlong);
    VURDEL_METHOD("protected float TotalPreferredAlong(int axis)", LayoutGroupBase_TotalPreferredAlong);
    VURDEL_METHOD("protected float TotalFlexibleAlong(int axis)", LayoutGroupBase_TotalFlexibleAlong);
    VURDEL_METHOD("protected void StoreAxisTotals(int axis, float minimum, float preferred, float flexible)", LayoutGroupBase_StoreAxisTotals);
    VURDEL_METHOD("protected float ChildStartOffset(int axis, float required)", LayoutGroupBase_ChildStartOffset);
    VURDEL_METHOD("protected float AnchorFactor(int axis)", LayoutGroupBase_AnchorFactor);
    // The two PlaceChild overloads have separate native names: the one with a size argument is
    // PlaceChildSized.
    VURDEL_METHOD("protected void PlaceChild(RectTransform child, int axis, float position, float size)", LayoutGroupBase_PlaceChildSized);
    VURDEL_METHOD("protected void PlaceChild(RectTransform child, int axis, float position)", LayoutGroupBase_PlaceChild);
    VURDEL_METHOD("private bool get_isLayoutRoot()", LayoutGroupBase_get_isLayoutRoot);
    VURDEL_METHOD("protected void RequestRelayout()", LayoutGroupBase_RequestRelayout);
    VURDEL_METHOD("protected override void OnEnable()", LayoutGroupBase_RequestRelayout);
    // Animated values reach the fields without the setters, so this hook makes the request for
    // them.
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", LayoutGroupBase_RequestRelayout);
    VURDEL_METHOD("protected override void OnDisable()", Group_OnDisable);
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", Group_OnRectTransformDimensionsChange);
    // A child added, removed or reordered changes what CollectChildren would find, so it calls for
    // a new layout even though no field of the group has changed.
    VURDEL_METHOD("protected virtual void OnTransformChildrenChanged()", LayoutGroupBase_RequestRelayout);
}
}
