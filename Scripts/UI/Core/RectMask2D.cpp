/*
 * Keeps a mask's targets clipped and culled to one rectangle. Targets join and leave through
 * RectMask2D_AddTarget and RectMask2D_RemoveTarget, which, like changes of parent or canvas, only
 * raise the flags m_MaskChainStale and m_ForcePush. The work waits for RectMask2D_ApplyClipping,
 * run by RectClipperRegistry_CullAll while the mask is registered, from OnEnable to OnDisable. It
 * collects the chain again if stale, reduces it to a common rectangle, pushes that to the targets
 * when needed and then culls them. RectMask2D_get_rectInCanvas measures in the outermost canvas,
 * so masks under the same one give comparable rectangles.
 */
#include "Scripts/UI/Core/RectMask2D.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/MaskTools.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Core/RectClipping.h"

namespace KestuEngine::UI
{
namespace
{
VurdelArray* NewCorners() { return vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4); }
// Gives a raw pointer to element 0; the elements are contiguous, so indices 0 to 3 are valid for
// the arrays NewCorners makes.
Vector3_t* Corners(VurdelArray* array) { return static_cast<Vector3_t*>(vurdel::ArrayElementAddress(array, 0)); }

void RectCornerClipper_ctor(RectCornerClipper_t* self)
{
    VURDEL_RECEIVER(RectCornerClipper_ctor);
    self->m_WorldCorners = NewCorners();
    self->m_CanvasCorners = NewCorners();
}

// The declared interface method is looked up once and kept, while VirtualBody picks the body for
// each object, since targets may be of different classes. The cast has to match the managed
// signature: a rectangle and a bool.
void ApplyClipRectOn(VurdelObject* clippable, Rect_t rect, bool valid)
{
    static const VurdelMethod* method = vurdel::FindMethod(RectClippableClass(), "ApplyClipRect", 2);
    reinterpret_cast<void (*)(VurdelObject*, Rect_t, bool)>(VirtualBody(clippable, method))(clippable, rect, valid);
}
void CullAgainstOn(VurdelObject* clippable, Rect_t rect, bool valid)
{
    static const VurdelMethod* method = vurdel::FindMethod(RectClippableClass(), "CullAgainst", 2);
    reinterpret_cast<void (*)(VurdelObject*, Rect_t, bool)>(VirtualBody(clippable, method))(clippable, rect, valid);
}

// Exact comparison without a tolerance, so the smallest movement of a mask counts as a change.
bool SameRect(Rect_t a, Rect_t b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

// A graphic whose canvas renderer stayed put keeps its cull state while the
// rectangle stays the same.
bool UnmovedGraphic(VurdelObject* target)
{
    static const auto hasMoved = ClassBody<bool (*)(CanvasRenderer_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "get_hasMoved", 0);
    auto* graphic = static_cast<MaskAwareGraphic_t*>(vurdel_object_isinst(target, vurdel::ClassOf<MaskAwareGraphic_t>()));
    // A target that is no MaskAwareGraphic has no known renderer to ask, so it counts as moved and
    // is culled on each update.
    if (graphic == nullptr)
        return false;
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(graphic);
    vurdel::CheckNotNull(renderer);
    return !hasMoved(renderer);
}

// A mask that is not live lets every hit through. A live one tests only its own rectangle, not the
// overlap with the masks around it.
bool RectMask2D_AcceptsHitBody(RectMask2D_t* self, Vector2_t screenPoint, Camera_t* eventCamera)
{
    VURDEL_RECEIVER(RectMask2D_AcceptsHitBody);
    if (!UIComponent_IsLive(self))
        return true;
    return RectTransformUtility_RectangleContainsScreenPoint(RectMask2D_get_cachedRectTransform(self), screenPoint, eventCamera);
}

// m_MaskChain starts empty and is not marked stale here; OnEnable does that before the first
// ApplyClipping can come from the registry.
void RectMask2D_ctor(RectMask2D_t* self)
{
    VURDEL_METHOD_FRAME(RectMask2D_ctor);
    auto* clipper = static_cast<RectCornerClipper_t*>(vurdel::NewObject(vurdel::ClassOf<RectCornerClipper_t>()));
    RectCornerClipper_ctor(clipper);
    self->m_CornerClipper = clipper;
    self->m_Targets = IndexedCollection_New(IndexedCollectionClassOf(RectClippableClass()));
    self->m_MaskChain = vurdel::NewList(vurdel::ClassOf<RectMask2D_t>());
}

void RectMask2D_OnEnable(RectMask2D_t* self)
{
    VURDEL_METHOD_FRAME(RectMask2D_OnEnable);
    // The masks above may have changed while this one was disabled, when it was not being updated,
    // so the chain is collected afresh at the next ApplyClipping.
    self->m_MaskChainStale = true;
    RectClipperRegistry_AddClipper(self);
    MaskTools_NotifyRectMaskChanged(self);
}

// The targets are not told: each finds its new clip parent through the
// notice and, this mask being gone, switches its clipping off and unculls.
void RectMask2D_OnDisable(RectMask2D_t* self)
{
    VURDEL_METHOD_FRAME(RectMask2D_OnDisable);
    // m_LastClipRect keeps its value across a disable. Targets that come back after the mask is
    // enabled again still get the rectangle, because AddTarget raises m_ForcePush even when the
    // rectangle is the same as before.
    IndexedCollection_Clear(self->m_Targets);
    static const auto clear = LibraryBody<void (*)(VurdelList*)>(self->m_MaskChain, "Clear", 0);
    clear(self->m_MaskChain);
    RectClipperRegistry_RemoveClipper(self);
    MaskTools_NotifyRectMaskChanged(self);
}

// Serves both the parent and the canvas hierarchy callbacks. Only the flag is set, so several
// changes between two updates cost one collection.
void RectMask2D_MarkChainStale(RectMask2D_t* self) { VURDEL_RECEIVER(RectMask2D_MarkChainStale); self->m_MaskChainStale = true; }
}

Rect_t RectCornerClipper_RectInCanvasSpace(RectCornerClipper_t* self, RectTransform_t* rect, Canvas_t* canvas)
{
    VURDEL_RECEIVER(RectCornerClipper_RectInCanvasSpace);
    if (Object_op_Equality(canvas, nullptr))
        return Rect_t{};
    // Both corner arrays belong to the clipper and are overwritten by each call; only the returned
    // rectangle outlives it.
    RectTransform_GetWorldCornerPoints(rect, self->m_WorldCorners);
    Transform_t* canvasTransform = Component_get_transform(canvas);
    const Vector3_t* world = Corners(self->m_WorldCorners);
    Vector3_t* local = Corners(self->m_CanvasCorners);
    for (int i = 0; i < 4; ++i)
        local[i] = Transform_InverseTransformPoint(canvasTransform, world[i]);
    // Corners 0 and 2 are diagonal opposites: (-50, -20) and (50, 30) give x -50, y -20, width
    // 100, height 50. Two corners describe the rectangle only while its sides run along the
    // canvas's axes.
    return Rect_t{local[0].x, local[0].y, local[2].x - local[0].x, local[2].y - local[0].y};
}

RectTransform_t* RectMask2D_get_cachedRectTransform(RectMask2D_t* self)
{
    VURDEL_RECEIVER(RectMask2D_get_cachedRectTransform);
    // Looked up on first use and kept for the mask's lifetime.
    if (self->m_CachedRectTransform == nullptr)
        self->m_CachedRectTransform = static_cast<RectTransform_t*>(Component_GetComponent(self, TypeOf<RectTransform_t>()));
    return self->m_CachedRectTransform;
}

Rect_t RectMask2D_get_rectInCanvas(RectMask2D_t* self)
{
    VURDEL_METHOD_FRAME(RectMask2D_get_rectInCanvas);
    static InstancePool_t* pool = SharedListPoolOf(vurdel::ClassOf<Canvas_t>());
    Canvas_t* outermost = nullptr;
    {
        // The search runs from the mask's own object upwards, so the last canvas found is the
        // outermost. The block ends the pooled list's use before the rectangle is computed. With
        // no canvas found, outermost stays null and the result is (0, 0, 0, 0).
        PooledList canvases(pool);
        GameObject_CollectComponentsInParent_T<Canvas_t>(Component_get_gameObject(self), false, canvases.list);
        if (canvases.list->size > 0)
            outermost = *static_cast<Canvas_t**>(vurdel::ListElementAddress(canvases.list, canvases.list->size - 1));
    }
    return RectCornerClipper_RectInCanvasSpace(self->m_CornerClipper, RectMask2D_get_cachedRectTransform(self), outermost);
}

void RectMask2D_AddTarget(RectMask2D_t* self, VurdelObject* clippable)
{
    VURDEL_RECEIVER(RectMask2D_AddTarget);
    if (clippable == nullptr)
        return;
    self->m_MaskChainStale = true;
    IndexedCollection_AppendIfAbsent(self->m_Targets, clippable);
    // Forces a push at the next ApplyClipping even if the rectangle is unchanged, since the new
    // target has not received it yet.
    self->m_ForcePush = true;
}

void RectMask2D_RemoveTarget(RectMask2D_t* self, VurdelObject* clippable)
{
    VURDEL_RECEIVER(RectMask2D_RemoveTarget);
    if (clippable == nullptr)
        return;
    self->m_MaskChainStale = true;
    // Clipping is switched off on the target itself before it goes, because later pushes walk
    // m_Targets and no longer reach it.
    ApplyClipRectOn(clippable, Rect_t{}, false);
    IndexedCollection_RemoveItem(self->m_Targets, clippable);
    self->m_ForcePush = true;
}

void RectMask2D_ApplyClipping(RectMask2D_t* self)
{
    VURDEL_METHOD_FRAME(RectMask2D_ApplyClipping);
    if (self->m_MaskChainStale)
    {
        MaskTools_CollectClipMasks(self, self->m_MaskChain);
        self->m_MaskChainStale = false;
    }
    bool valid = false;
    const Rect_t rect = ClipRectMath_CommonClipRect(self->m_MaskChain, &valid);
    // Validity needs no comparison of its own: an invalid result is (0, 0, 0, 0), and a valid one
    // has an area, so a switch between the two also changes the rectangle.
    const bool changed = !SameRect(rect, self->m_LastClipRect);
    // A target that just came has never been culled: an unchanged rectangle
    // (an empty one from the start) must still cull it, so a push re-culls.
    const bool pushed = changed || self->m_ForcePush;
    vurdel::Ref<IndexedCollection_t> targets = self->m_Targets;
    if (pushed)
    {
        // The count is read again on each pass, so the loop stays within the collection if a
        // target leaves during its call.
        for (int32_t i = 0; i < IndexedCollection_Count(targets); ++i)
            ApplyClipRectOn(IndexedCollection_ItemAt(targets, i), rect, valid);
        self->m_LastClipRect = rect;
        self->m_LastClipRectValid = valid;
        self->m_ForcePush = false;
    }
    // Culling comes after all targets have the new rectangle. After a push everyone is culled;
    // otherwise only targets whose renderer moved, or that are no mask-aware graphics, are tested
    // again.
    for (int32_t i = 0; i < IndexedCollection_Count(targets); ++i)
    {
        VurdelObject* target = IndexedCollection_ItemAt(targets, i);
        if (!pushed && UnmovedGraphic(target))
            continue;
        // The stored values equal this update's result on both paths: a push has just written
        // them, and without one the rectangle was found unchanged.
        CullAgainstOn(target, self->m_LastClipRect, self->m_LastClipRectValid);
    }
}

// Binds the managed field and method signatures to the native members and bodies.
VURDEL_CLASS(RectCornerClipper_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.RectCornerClipper")
{
    VURDEL_FIELD("private readonly Vector3[] m_WorldCorners", m_WorldCorners);
    VURDEL_FIELD("private readonly Vector3[] m_CanvasCorners", m_CanvasCorners);
    VURDEL_METHOD("public .ctor()", RectCornerClipper_ctor);
    VURDEL_METHOD("public Rect RectInCanvasSpace(RectTransform transform, Canvas c)", RectCornerClipper_RectInCanvasSpace);
}

VURDEL_CLASS(RectMask2D_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Rect Mask 2D\")] [RequiredComponents(typeof(RectTransform))] [DisallowMultipleInclusion] "
             "public class KestuEngine.UI.RectMask2D : UIComponent, IRectClipper, IHitFilter")
{
    VURDEL_FIELD("private readonly RectCornerClipper m_CornerClipper", m_CornerClipper);
    VURDEL_FIELD("private RectTransform m_CachedRectTransform", m_CachedRectTransform);
    VURDEL_FIELD("private readonly IndexedCollection<IRectClippable> m_Targets", m_Targets);
    VURDEL_FIELD("private bool m_MaskChainStale", m_MaskChainStale);
    VURDEL_FIELD("private List<RectMask2D> m_MaskChain", m_MaskChain);
    VURDEL_FIELD("private Rect m_LastClipRect", m_LastClipRect);
    VURDEL_FIELD("private bool m_LastClipRectValid", m_LastClipRectValid);
    VURDEL_FIELD("private bool m_ForcePush", m_ForcePush);
    VURDEL_METHOD("protected .ctor()", RectMask2D_ctor);
    VURDEL_METHOD("public RectTransform get_cachedRectTransform()", RectMask2D_get_cachedRectTransform);
    VURDEL_METHOD("public Rect get_rectInCanvas()", RectMask2D_get_rectInCanvas);
    VURDEL_METHOD("public void AddTarget(IRectClippable clippable)", RectMask2D_AddTarget);
    VURDEL_METHOD("public void RemoveTarget(IRectClippable clippable)", RectMask2D_RemoveTarget);
    // This virtual entry is how the registry's IRectClipper call reaches RectMask2D_ApplyClipping.
    VURDEL_METHOD("public virtual void ApplyClipping()", RectMask2D_ApplyClipping);
    VURDEL_METHOD("public virtual bool AcceptsHit(Vector2 sp, Camera eventCamera)", RectMask2D_AcceptsHitBody);
    VURDEL_METHOD("protected override void OnEnable()", RectMask2D_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", RectMask2D_OnDisable);
    VURDEL_METHOD("protected override void OnTransformParentChanged()", RectMask2D_MarkChainStale);
    VURDEL_METHOD("protected override void OnCanvasHierarchyChanged()", RectMask2D_MarkChainStale);
}
}
