/*
 * Computes one side of a rect from its other side, or both from the parent, and writes the result
 * straight to the rect transform. Enabling, a change of dimensions and a setter that really
 * changes its value all lead to ApplyAspect, which drops the old driven-property claims, makes new
 * ones for the current mode and then sets the size. Disabling drops the claims and queues a
 * layout. The rect is reached through a cached accessor, and the two layout-axis methods are
 * empty.
 */
#include "Scripts/UI/Layout/AspectRatioFitter.h"

#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

namespace KestuEngine::UI
{
namespace
{
using AspectFitter = AspectRatioFitter_t;

// These bits tell the tracker which rect properties the fitter owns. kDrivenStretch includes both
// side bits: 0x3F06 & 0x3000 is 0x3000.
constexpr int32_t kDrivenWidth = 0x1000;
constexpr int32_t kDrivenHeight = 0x2000;
constexpr int32_t kDrivenStretch = 0x3F06;  // anchors, anchored position and size delta

// The starting ratio is a square. Left at 0, it would make ApplyAspect return before sizing
// anything.
void AspectRatioFitter_ctor(AspectFitter* self) { VURDEL_RECEIVER(AspectRatioFitter_ctor); self->m_Ratio = 1.0f; }

RectTransform_t* AspectFitter_get_ownRect(AspectFitter* self) { VURDEL_RECEIVER(AspectFitter_get_ownRect); return CachedOwnRect(self->m_CachedRect, self); }

// A parent that is not a rect transform counts as size 0 by 0, so both parent modes then end with
// a size delta of (0, 0).
Vector2_t ParentSize(AspectFitter* self)
{
    RectTransform_t* parent = AsRectTransform(Transform_get_parent(AspectFitter_get_ownRect(self)));
    if (parent == nullptr)
        return Vector2_t{0.0f, 0.0f};
    const Rect_t rect = RectTransform_get_rect(parent);
    return Vector2_t{rect.width, rect.height};
}

// A size delta is the wanted size minus the span the anchors already cover. In a parent 400 wide,
// a width of 300 needs -100 with anchors at 0 and 1, but 300 with both anchors at the same point.
float SizeDeltaForSize(AspectFitter* self, int32_t axis, float size)
{
    RectTransform_t* rect = AspectFitter_get_ownRect(self);
    const Vector2_t anchorMin = RectTransform_get_anchorMin(rect);
    const Vector2_t anchorMax = RectTransform_get_anchorMax(rect);
    const Vector2_t parent = ParentSize(self);
    return axis == 0 ? size - parent.x * (anchorMax.x - anchorMin.x) : size - parent.y * (anchorMax.y - anchorMin.y);
}

void ApplyAspect(AspectFitter* self)
{
    VURDEL_METHOD_FRAME(ApplyAspect);
    if (!UIComponent_IsLive(self))
        return;
    // Claims are dropped before the ratio and mode are looked at, so switching to kNoFit or to an
    // unusable ratio also frees the properties the previous mode held.
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    // A ratio of 0 or one that is not finite would give an infinite or NaN
    // size: the rect keeps the size it has.
    const float ratio = self->m_Ratio;
    if (ratio == 0.0f || !std::isfinite(ratio))
        return;
    RectTransform_t* rect = AspectFitter_get_ownRect(self);
    switch (self->m_FitMode)
    {
    case kHeightFromWidth:
        DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, rect, kDrivenHeight);
        // A width of 200 at ratio 2 gives a height of 100. Only the height is written and only the
        // width is read, so a second run triggered by the size change arrives at the same height.
        RectTransform_SetSizeKeepingAnchors(rect, 1, RectTransform_get_rect(rect).width / ratio);
        break;
    case kWidthFromHeight:
        DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, rect, kDrivenWidth);
        // The mirror case: a height of 100 at ratio 2 gives a width of 200, and the height stays
        // untouched.
        RectTransform_SetSizeKeepingAnchors(rect, 0, RectTransform_get_rect(rect).height * ratio);
        break;
    case kInsideParent:
    case kCoverParent:
    {
        DrivenPropertiesTracker_Add(&self->m_DrivenTracker, self, rect, kDrivenStretch);
        // The anchors must be stretched before SizeDeltaForSize runs, because it reads them back;
        // with 0 and 1 the covered span is the whole parent.
        RectTransform_set_anchorMin(rect, Vector2_t{0.0f, 0.0f});
        RectTransform_set_anchorMax(rect, Vector2_t{1.0f, 1.0f});
        RectTransform_set_anchoredPosition(rect, Vector2_t{0.0f, 0.0f});
        const Vector2_t parent = ParentSize(self);
        // The side whose delta stays 0 matches the parent exactly. For a 400 by 300 parent and
        // ratio 2, 300 * 2 = 600 is not below 400: inside sets the height to 200 (delta -100),
        // giving 400 by 200, while cover sets the width to 600 (delta 200), giving 600 by 300.
        Vector2_t sizeDelta{0.0f, 0.0f};
        // Inside takes the parent's limiting side; cover grows the other.
        if ((parent.y * ratio < parent.x) != (self->m_FitMode == kInsideParent))
            sizeDelta.y = SizeDeltaForSize(self, 1, parent.x / ratio);
        else
            sizeDelta.x = SizeDeltaForSize(self, 0, parent.y * ratio);
        RectTransform_set_sizeDelta(rect, sizeDelta);
        break;
    }
    // kNoFit ends here: nothing is claimed and the rect keeps its size.
    default:
        break;
    }
}

void AspectFitter_OnDisable(AspectFitter* self)
{
    VURDEL_METHOD_FRAME(AspectFitter_OnDisable);
    DrivenPropertiesTracker_Clear(&self->m_DrivenTracker);
    // The fitted size is not undone here. The queued layout gives other layout drivers the chance
    // to size the rect again.
    LayoutRebuildJob_QueueLayoutOf(AspectFitter_get_ownRect(self));
}

int32_t get_fitMode(AspectFitter* self) { VURDEL_RECEIVER(get_fitMode); return self->m_FitMode; }
float get_ratio(AspectFitter* self) { VURDEL_RECEIVER(get_ratio); return self->m_Ratio; }
// The fitter drives its own rect outside the rebuild; being a self driver
// only tells the rebuild so.
void AspectFitter_ApplyAxis(AspectFitter*) {}
}

void AspectRatioFitter_set_fitMode(AspectFitter* self, int32_t value)
{
    VURDEL_RECEIVER(AspectRatioFitter_set_fitMode);
    // Setting the current value again does no work; a real change is applied before the setter
    // returns.
    if (PropertySetTools_AssignValue(&self->m_FitMode, value))
        ApplyAspect(self);
}
void AspectRatioFitter_set_ratio(AspectFitter* self, float value)
{
    VURDEL_RECEIVER(AspectRatioFitter_set_ratio);
    // No range check is made at this point, since ApplyAspect is where 0 and non-finite ratios are
    // turned away.
    if (PropertySetTools_AssignValue(&self->m_Ratio, value))
        ApplyAspect(self);
}

// The names must stay in the order of AspectFitMode in the header, because m_FitMode holds the
// plain number.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.AspectFitMode { NoFit, HeightFromWidth, WidthFromHeight, InsideParent, CoverParent }") {}

VURDEL_CLASS(AspectRatioFitter_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Aspect Ratio Fitter\", 142)] [RequiredComponents(typeof(RectTransform))] [DisallowMultipleInclusion] "
             "public class KestuEngine.UI.AspectRatioFitter : UIComponent, ILayoutSelfDriver")
{
    VURDEL_FIELD("[SerializeField] private AspectFitMode m_FitMode", m_FitMode);
    VURDEL_FIELD("[SerializeField] private float m_Ratio", m_Ratio);
    VURDEL_FIELD("private RectTransform m_CachedRect", m_CachedRect);
    VURDEL_FIELD("private DrivenPropertiesTracker m_DrivenTracker", m_DrivenTracker);
    VURDEL_METHOD("protected .ctor()", AspectRatioFitter_ctor);
    VURDEL_METHOD("public AspectFitMode get_fitMode()", get_fitMode);
    VURDEL_METHOD("public void set_fitMode(AspectFitMode value)", AspectRatioFitter_set_fitMode);
    VURDEL_METHOD("public float get_ratio()", get_ratio);
    VURDEL_METHOD("public void set_ratio(float value)", AspectRatioFitter_set_ratio);
    VURDEL_METHOD("private RectTransform get_ownRect()", AspectFitter_get_ownRect);
    VURDEL_METHOD("protected override void OnEnable()", ApplyAspect);
    VURDEL_METHOD("protected override void OnDisable()", AspectFitter_OnDisable);
    // Bound to the same function as OnEnable, so a resize from outside is corrected by the same
    // steps.
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", ApplyAspect);
    VURDEL_METHOD("private void ApplyAspect()", ApplyAspect);
    VURDEL_METHOD("public virtual void ApplyWidth()", AspectFitter_ApplyAxis);
    VURDEL_METHOD("public virtual void ApplyHeight()", AspectFitter_ApplyAxis);
}
}
