/*
 * Resizes a rect to its own content, one axis at a time, inside the layout rebuild. Enabling, a
 * change of the rect's dimensions or a changed fit mode only queues a rebuild; the measuring and
 * resizing happen later, when the rebuild calls the width step and then the height step. Both
 * steps go through FitAlongAxis and share one tracker of driven properties, which the width step
 * empties and the height step adds to, so width must run first.
 */
#include "Scripts/UI/Layout/ContentSizeFitter.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

namespace KestuEngine::UI
{
namespace
{
using SizeFitter = ContentSizeFitter_t;

// The rect is looked up again whenever the cached one compares equal to null, so the methods here
// read it through this getter and not from m_CachedRect.
RectTransform_t* SizeFitter_get_ownRect(SizeFitter* self) { VURDEL_RECEIVER(SizeFitter_get_ownRect); return CachedOwnRect(self->m_CachedRect, self); }

// Serves as OnEnable, as the dimensions callback and as the setters' follow-up; it does nothing
// while the component is not live.
void SizeFitter_RequestRelayout(SizeFitter* self)
{
    VURDEL_METHOD_FRAME(SizeFitter_RequestRelayout);
    if (UIComponent_IsLive(self))
        LayoutRebuildJob_QueueLayoutOf(SizeFitter_get_ownRect(self));
}

// The rebuild is queued directly, without the liveness test of SizeFitter_RequestRelayout, so the
// component's going away cannot suppress it. The tracker is cleared first, so the rect is no
// longer recorded as driven when that rebuild runs.
void SizeFitter_OnDisable(SizeFitter* self)
{
    VURDEL_METHOD_FRAME(SizeFitter_OnDisable);
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    LayoutRebuildJob_QueueLayoutOf(SizeFitter_get_ownRect(self));
}

void FitAlongAxis(SizeFitter* self, int32_t axis)
{
    VURDEL_METHOD_FRAME(FitAlongAxis);
    const int32_t mode = axis == 0 ? self->m_WidthFit : self->m_HeightFit;
    // An untouched axis leaves before the tracker is told, so its size is neither claimed nor
    // written.
    if (mode == kUntouched)
        return;
    RectTransform_t* rect = SizeFitter_get_ownRect(self);
    DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, rect, axis == 0 ? 0x1000 : 0x2000);
    // Any mode that is neither untouched nor minimum takes the preferred size.
    const float size = mode == kUseMinimum ? LayoutQuery_MinimumAlong(rect, axis) : LayoutQuery_PreferredAlong(rect, axis);
    RectTransform_SetSizeKeepingAnchors(rect, axis, size);
}

void SizeFitter_ApplyWidth(SizeFitter* self)
{
    VURDEL_RECEIVER(SizeFitter_ApplyWidth);
    // Drops the claims of the previous rebuild on both axes, so an axis since switched to
    // untouched does not stay marked as driven.
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    FitAlongAxis(self, 0);
}
// Does not clear the tracker: that would lose the claim the width step has just added.
void SizeFitter_ApplyHeight(SizeFitter* self) { VURDEL_RECEIVER(SizeFitter_ApplyHeight); FitAlongAxis(self, 1); }

int32_t get_widthFit(SizeFitter* self) { VURDEL_RECEIVER(get_widthFit); return self->m_WidthFit; }
int32_t get_heightFit(SizeFitter* self) { VURDEL_RECEIVER(get_heightFit); return self->m_HeightFit; }
void ContentSizeFitter_ctor(SizeFitter*) {}
}

void ContentSizeFitter_set_widthFit(SizeFitter* self, int32_t value)
{
    VURDEL_RECEIVER(ContentSizeFitter_set_widthFit);
    // Storing the value already held queues no rebuild.
    if (PropertySetTools_AssignValue(&self->m_WidthFit, value))
        SizeFitter_RequestRelayout(self);
}
void ContentSizeFitter_set_heightFit(SizeFitter* self, int32_t value)
{
    VURDEL_RECEIVER(ContentSizeFitter_set_heightFit);
    if (PropertySetTools_AssignValue(&self->m_HeightFit, value))
        SizeFitter_RequestRelayout(self);
}

VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.SizeFitMode { Untouched, UseMinimum, UsePreferred }") {}

VURDEL_CLASS(ContentSizeFitter_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Content Size Fitter\", 141)] [RequiredComponents(typeof(RectTransform))] "
             "public class KestuEngine.UI.ContentSizeFitter : UIComponent, ILayoutSelfDriver")
{
    VURDEL_FIELD("[SerializeField] protected SizeFitMode m_WidthFit", m_WidthFit);
    VURDEL_FIELD("[SerializeField] protected SizeFitMode m_HeightFit", m_HeightFit);
    VURDEL_FIELD("private RectTransform m_CachedRect", m_CachedRect);
    VURDEL_FIELD("private DrivenPropertiesTracker m_DrivenTracker", m_DrivenTracker);
    VURDEL_METHOD("protected .ctor()", ContentSizeFitter_ctor);
    VURDEL_METHOD("public SizeFitMode get_widthFit()", get_widthFit);
    VURDEL_METHOD("public void set_widthFit(SizeFitMode value)", ContentSizeFitter_set_widthFit);
    VURDEL_METHOD("public SizeFitMode get_heightFit()", get_heightFit);
    VURDEL_METHOD("public void set_heightFit(SizeFitMode value)", ContentSizeFitter_set_heightFit);
    VURDEL_METHOD("private RectTransform get_ownRect()", SizeFitter_get_ownRect);
    // OnEnable and the dimensions callback below are bound to the same function as
    // RequestRelayout, so a change to it alters all three.
    VURDEL_METHOD("protected override void OnEnable()", SizeFitter_RequestRelayout);
    VURDEL_METHOD("protected override void OnDisable()", SizeFitter_OnDisable);
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", SizeFitter_RequestRelayout);
    VURDEL_METHOD("protected void RequestRelayout()", SizeFitter_RequestRelayout);
    VURDEL_METHOD("private void FitAlongAxis(int axis)", FitAlongAxis);
    VURDEL_METHOD("public virtual void ApplyWidth()", SizeFitter_ApplyWidth);
    VURDEL_METHOD("public virtual void ApplyHeight()", SizeFitter_ApplyHeight);
}
}
