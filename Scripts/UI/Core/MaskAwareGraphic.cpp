/*
 * Fits a graphic to the masks around it in two separate ways. For stencil masks it counts the
 * nesting level and swaps the material for a cached variant that tests the stencil; the count is
 * lazy, with m_StencilLevelStale set by events and cleared when the material is next adjusted. For
 * rectangular masks it registers as a target of the clip mask found for it, and takes culling and
 * clip rectangles through CullAgainst and ApplyClipRect. Enabling, disabling and hierarchy changes
 * renew both.
 */
#include "Scripts/UI/Core/MaskAwareGraphic.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Mask.h"
#include "Scripts/UI/Core/MaskTools.h"
#include "Scripts/UI/Core/RectClipping.h"
#include "Scripts/UI/Core/RectMask2D.h"
#include "Scripts/UI/Core/StencilMaterialCache.h"
#include "Scripts/UI/Core/UIImage.h"

namespace KestuEngine::UI
{
namespace
{
struct CullChangeEvent_t : KestuTypedEventOf_t<1>
{
};

// The override of the declared virtual on the graphic's class.
template <auto Body, typename Function = decltype(Body)>
Function MaskAwareVirtual(MaskAwareGraphic_t* self)
{
    return reinterpret_cast<Function>(VirtualBody(self, vurdel::tMethodOf<Body>));
}

// Graphic's own message body, as C#'s base call reaches it.
void GraphicMessage(MaskAwareGraphic_t* self, const char* name)
{
    // The lookup is on Graphic's class, not on self's, where it would find the override that is
    // making this call and recurse.
    reinterpret_cast<void (*)(Graphic_t*)>(vurdel::FindMethod(vurdel::ClassOf<Graphic_t>(), name, 0)->body)(self);
}

bool IsLiveComponent(UIComponent_t* component) { return UIComponent_IsLive(component); }

bool HasMaskHere(MaskAwareGraphic_t* self)
{
    static VurdelReflectionType* maskType = TypeObject(vurdel::ClassOf<Mask_t>());
    return !Object_op_Equality(Component_GetComponent(self, maskType), nullptr);
}

CanvasRenderer_t* Renderer(MaskAwareGraphic_t* self)
{
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(self);
    vurdel::CheckNotNull(renderer);
    return renderer;
}

void ReleaseStencilMaterial(MaskAwareGraphic_t* self)
{
    StencilMaterialCache_Release(self->m_StencilMaterial);
    // Cleared so that a later recompute or disable does not release the same hold a second time.
    self->m_StencilMaterial = nullptr;
}

// Negative sizes turned into the same rectangle with positive ones.
Rect_t Normalized(Rect_t r)
{
    // A rectangle at x 10 with width -4 covers 6 to 10, so it becomes x 6 with width 4.
    if (r.width < 0.0f)
    {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

bool OverlapsStrictly(Rect_t a, Rect_t b)
{
    a = Normalized(a);
    b = Normalized(b);
    // Strict comparisons make rectangles that merely touch count as apart: 0 to 10 and 10 to 20
    // share an edge, and 10 < 10 fails. A rectangle of zero width strictly inside the other still
    // overlaps.
    return b.x + b.width > a.x && b.x < a.x + a.width && b.y + b.height > a.y && b.y < a.y + a.height;
}

// ---- bodies of the virtuals

Material_t* MaskAware_AdjustRenderMaterialBody(MaskAwareGraphic_t* self, Material_t* baseMaterial)
{
    VURDEL_METHOD_FRAME(MaskAware_AdjustRenderMaterialBody);
    // The level is kept between calls and counted again only when an event has marked it stale. A
    // graphic that opts out of masking gets level 0 and so keeps the base material.
    if (self->m_StencilLevelStale)
    {
        Transform_t* root = MaskTools_FindSortingRoot(Component_get_transform(self));
        self->m_StencilLevel = self->m_MaskAware ? MaskTools_CountStencilLevel(Component_get_transform(self), root) : 0;
        self->m_StencilLevelStale = false;
    }
    static VurdelReflectionType* maskType = TypeObject(vurdel::ClassOf<Mask_t>());
    auto* ownMask = static_cast<Mask_t*>(Component_GetComponent(self, maskType));
    // A live Mask on the same object makes its own variant, which already tests the enclosing
    // levels, so this graphic steps aside. When that Mask is not live, the graphic is masked like
    // any other.
    if (self->m_StencilLevel > 0 && (Object_op_Equality(ownMask, nullptr) || !IsLiveComponent(ownMask)))
    {
        // One bit is set for each enclosing mask: level 3 gives 8 - 1 = 7. The variant draws where
        // those three bits are all set, ignores higher bits and, with a write mask of 0, leaves
        // the stencil unchanged.
        const int32_t bits = ShiftLeft(1, self->m_StencilLevel) - 1;
        Material_t* variant = StencilMaterialCache_Acquire(baseMaterial, bits, kStencilKeep, kStencilEqual, kColorWriteAll, bits, 0);
        StencilMaterialCache_Release(self->m_StencilMaterial);
        self->m_StencilMaterial = variant;
        return variant;
    }
    return baseMaterial;
}

void MaskAware_RecomputeMaskingBody(MaskAwareGraphic_t* self)
{
    VURDEL_RECEIVER(MaskAware_RecomputeMaskingBody);
    // The held variant is given up at once, while the new level is counted when the dirty material
    // is next adjusted.
    ReleaseStencilMaterial(self);
    self->m_StencilLevelStale = true;
    Graphic_MarkMaterialDirty(self);
}

void MaskAware_RecomputeClippingBody(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAware_RecomputeClippingBody); MaskAwareGraphic_RefreshClipParent(self); }

void MaskAware_CullAgainstBody(MaskAwareGraphic_t* self, Rect_t clipRect, bool validRect)
{
    VURDEL_RECEIVER(MaskAware_CullAgainstBody);
    // Without a valid clip rectangle the graphic is culled whatever its position. Otherwise the
    // two rectangles are compared directly, so clipRect must be in root canvas space as well.
    const bool culled = !validRect || !OverlapsStrictly(clipRect, MaskAwareGraphic_get_rectInRootCanvas(self));
    MaskAwareGraphic_SetCulled(self, culled);
}

void MaskAware_ApplyClipRectBody(MaskAwareGraphic_t* self, Rect_t clipRect, bool validRect)
{
    VURDEL_RECEIVER(MaskAware_ApplyClipRectBody);
    static const auto enable = ClassBody<void (*)(CanvasRenderer_t*, Rect_t)>(vurdel::ClassOf<CanvasRenderer_t>(), "EnableRectClipping", 1);
    static const auto disable = ClassBody<void (*)(CanvasRenderer_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "DisableRectClipping", 0);
    // An invalid rectangle switches clipping off rather than clipping to nothing; hiding is left
    // to CullAgainst, which treats the same flag as culled.
    if (validRect)
        enable(Renderer(self), clipRect);
    else
        disable(Renderer(self));
}

// These bodies are what the class table registers; they forward to functions outside the unnamed
// namespace, which other C++ files can call as the base behaviour.
void MaskAware_OnEnableMessage(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAware_OnEnableMessage); MaskAwareGraphic_OnEnable(self); }
void MaskAware_OnDisableMessage(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAware_OnDisableMessage); MaskAwareGraphic_OnDisable(self); }
void MaskAware_OnTransformParentChangedMessage(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAware_OnTransformParentChangedMessage); MaskAwareGraphic_OnTransformParentChanged(self); }
void MaskAware_OnCanvasHierarchyChangedMessage(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAware_OnCanvasHierarchyChangedMessage); MaskAwareGraphic_OnCanvasHierarchyChanged(self); }

void SetOnCullChanged(MaskAwareGraphic_t* self, KestuTypedEventOf_t<1>* value) { VURDEL_RECEIVER(SetOnCullChanged); self->m_OnCullChanged = value; }

// After a move or a canvas change the level, the clip parent and the
// material may all differ.
void RecountAfterHierarchyChange(MaskAwareGraphic_t* self)
{
    // An inactive graphic can skip this, since OnEnable marks the level stale and looks for the
    // clip parent anyway.
    if (!Behaviour_get_isActiveAndEnabled(self))
        return;
    self->m_StencilLevelStale = true;
    MaskAwareGraphic_RefreshClipParent(self);
    Graphic_MarkMaterialDirty(self);
}

void CullChangeEvent_ctor(CullChangeEvent_t* self) { VURDEL_RECEIVER(CullChangeEvent_ctor); KestuTypedEventOf_ctor<1>(self); }
}

void MaskAwareGraphic_ctor(MaskAwareGraphic_t* self)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_ctor);
    // The base constructor goes first, as in C#. The level starts stale so that the first
    // adjustment counts it instead of using the field's initial value.
    Graphic_ctor(self);
    self->m_StencilLevelStale = true;
    self->m_MaskAware = true;
    auto* cullEvent = static_cast<CullChangeEvent_t*>(vurdel::NewObject(vurdel::ClassOf<CullChangeEvent_t>()));
    CullChangeEvent_ctor(cullEvent);
    self->m_OnCullChanged = cullEvent;
    // Holds the four corners for get_rectInRootCanvas, which reuses this array on each call
    // instead of allocating one.
    self->m_WorldCorners = vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4);
}

void MaskAwareGraphic_OnEnable(MaskAwareGraphic_t* self)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_OnEnable);
    GraphicMessage(self, "OnEnable");
    self->m_StencilLevelStale = true;
    MaskAwareGraphic_RefreshClipParent(self);
    Graphic_MarkMaterialDirty(self);
    // The graphic is what a Mask on this object draws with, so elements below it are affected when
    // the graphic goes on or off.
    if (HasMaskHere(self))
        MaskTools_NotifyStencilChanged(self);
}

void MaskAwareGraphic_OnDisable(MaskAwareGraphic_t* self)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_OnDisable);
    GraphicMessage(self, "OnDisable");
    self->m_StencilLevelStale = true;
    Graphic_MarkMaterialDirty(self);
    // For a component that is not live this finds no parent, so the graphic leaves the clip mask
    // it was registered with and any culling is lifted.
    MaskAwareGraphic_RefreshClipParent(self);
    ReleaseStencilMaterial(self);
    if (HasMaskHere(self))
        MaskTools_NotifyStencilChanged(self);
}

void MaskAwareGraphic_OnTransformParentChanged(MaskAwareGraphic_t* self)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_OnTransformParentChanged);
    GraphicMessage(self, "OnTransformParentChanged");
    RecountAfterHierarchyChange(self);
}

void MaskAwareGraphic_OnCanvasHierarchyChanged(MaskAwareGraphic_t* self)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_OnCanvasHierarchyChanged);
    GraphicMessage(self, "OnCanvasHierarchyChanged");
    RecountAfterHierarchyChange(self);
}

bool MaskAwareGraphic_get_maskAware(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAwareGraphic_get_maskAware); return self->m_MaskAware; }
void MaskAwareGraphic_set_maskAware(MaskAwareGraphic_t* self, bool value)
{
    VURDEL_RECEIVER(MaskAwareGraphic_set_maskAware);
    if (self->m_MaskAware == value)
        return;
    self->m_MaskAware = value;
    self->m_StencilLevelStale = true;
    Graphic_MarkMaterialDirty(self);
}

Material_t* MaskAwareGraphic_AdjustRenderMaterial(MaskAwareGraphic_t* self, Material_t* baseMaterial)
{
    return MaskAwareVirtual<&MaskAware_AdjustRenderMaterialBody>(self)(self, baseMaterial);
}
void MaskAwareGraphic_RecomputeMasking(MaskAwareGraphic_t* self) { MaskAwareVirtual<&MaskAware_RecomputeMaskingBody>(self)(self); }
void MaskAwareGraphic_RecomputeClipping(MaskAwareGraphic_t* self) { MaskAwareVirtual<&MaskAware_RecomputeClippingBody>(self)(self); }
void MaskAwareGraphic_CullAgainst(MaskAwareGraphic_t* self, Rect_t clipRect, bool validRect)
{
    MaskAwareVirtual<&MaskAware_CullAgainstBody>(self)(self, clipRect, validRect);
}
void MaskAwareGraphic_ApplyClipRect(MaskAwareGraphic_t* self, Rect_t clipRect, bool validRect)
{
    MaskAwareVirtual<&MaskAware_ApplyClipRectBody>(self)(self, clipRect, validRect);
}

void MaskAwareGraphic_SetCulled(MaskAwareGraphic_t* self, bool culled)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_SetCulled);
    static const auto getCull = ClassBody<bool (*)(CanvasRenderer_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "get_cull", 0);
    static const auto setCull = ClassBody<void (*)(CanvasRenderer_t*, bool)>(vurdel::ClassOf<CanvasRenderer_t>(), "set_cull", 1);
    CanvasRenderer_t* renderer = Renderer(self);
    // The previous state is read before it is overwritten, because the marker, the event and the
    // dirty geometry are for changes alone; a repeated call with the same value stops after the
    // set.
    const bool was = getCull(renderer);
    setCull(renderer, culled);
    if (was == culled)
        return;
    UISystemProfilerApi_AddMarker(ClassLiteral(vurdel::ClassOf<MaskAwareGraphic_t>(), "CullMarker"), self);
    KestuTypedEvent1_Invoke(self->m_OnCullChanged, vurdel::GenericArgument{&culled});
    Graphic_MarkGeometryDirty(self);
}

Rect_t MaskAwareGraphic_get_rectInRootCanvas(MaskAwareGraphic_t* self)
{
    VURDEL_RECEIVER(MaskAwareGraphic_get_rectInRootCanvas);
    static const auto rootCanvasOf = ClassBody<Canvas_t* (*)(Canvas_t*)>(vurdel::ClassOf<Canvas_t>(), "get_rootCanvas", 0);
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    vurdel::CheckNotNull(rectTransform);
    RectTransform_GetWorldCornerPoints(rectTransform, self->m_WorldCorners);
    auto* corners = static_cast<Vector3_t*>(vurdel::ArrayElementAddress(self->m_WorldCorners, 0));
    // With a canvas the corners are converted to the root canvas's space, so graphics under nested
    // canvases are measured alike; without one they stay in world space.
    if (Canvas_t* canvas = Graphic_get_owningCanvas(self); !Object_op_Equality(canvas, nullptr))
    {
        Transform_t* root = Component_get_transform(rootCanvasOf(canvas));
        for (int i = 0; i < 4; ++i)
            corners[i] = Transform_InverseTransformPoint(root, corners[i]);
    }
    // Corners 0 and 2 are opposite: (10, 20) and (110, 70) give x 10, y 20, width 100, height 50.
    // A flipped element yields negative sizes, which OverlapsStrictly normalizes.
    return Rect_t{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void MaskAwareGraphic_RefreshClipParent(MaskAwareGraphic_t* self)
{
    VURDEL_METHOD_FRAME(MaskAwareGraphic_RefreshClipParent);
    // A graphic that is not mask-aware or not live gets null here, which also takes it out of the
    // mask it was in.
    RectMask2D_t* parent = self->m_MaskAware && IsLiveComponent(self) ? MaskTools_FindClipMask(self) : nullptr;
    const bool parentLive = parent != nullptr && IsLiveComponent(parent);
    // The old mask is left when another was found, none was found, or the one found is not live.
    // Culling is lifted because the old mask no longer has this graphic as a target to update, and
    // a culled graphic would otherwise stay hidden.
    if (self->m_ClipParent != nullptr && (parent != self->m_ClipParent || !parentLive))
    {
        RectMask2D_RemoveTarget(self->m_ClipParent, self);
        MaskAwareGraphic_SetCulled(self, false);
    }
    if (parentLive)
        RectMask2D_AddTarget(parent, self);
    // Stored last, because the steps above compare against the previous parent and withdraw from
    // it.
    self->m_ClipParent = parent;
}

KestuTypedEventOf_t<1>* MaskAwareGraphic_get_onCullChanged(MaskAwareGraphic_t* self) { VURDEL_RECEIVER(MaskAwareGraphic_get_onCullChanged); return self->m_OnCullChanged; }

VurdelClass* StencilMaskableClass()
{
    static VurdelClass* klass = UIImageClass("IStencilMaskable");
    return klass;
}

VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.IStencilMaskable")
{
    VURDEL_ABSTRACT_METHOD("void RecomputeMasking()");
}

VURDEL_CLASS(CullChangeEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.MaskAwareGraphic/CullChangeEvent : KestuTypedEvent<bool>")
{
    VURDEL_METHOD("public .ctor()", CullChangeEvent_ctor);
}

VURDEL_CLASS(MaskAwareGraphic_t, "KestuEngine.UI.dll",
             "public abstract class KestuEngine.UI.MaskAwareGraphic : Graphic, IRenderMaterialModifier, IRectClippable, IStencilMaskable")
{
    VURDEL_CONSTANT("private const string CullMarker = \"Culled by a rectangular mask\"");
    VURDEL_FIELD("protected bool m_StencilLevelStale", m_StencilLevelStale);
    VURDEL_FIELD("protected Material m_StencilMaterial", m_StencilMaterial);
    VURDEL_FIELD("private RectMask2D m_ClipParent", m_ClipParent);
    // Serialized fields are saved by name, so renaming this one or the event below loses saved
    // values unless the old name is declared, as Mask does for its own flag.
    VURDEL_FIELD("[SerializeField] private bool m_MaskAware", m_MaskAware);
    VURDEL_FIELD("[SerializeField] private MaskAwareGraphic/CullChangeEvent m_OnCullChanged", m_OnCullChanged);
    VURDEL_FIELD("protected int m_StencilLevel", m_StencilLevel);
    VURDEL_FIELD("private readonly Vector3[] m_WorldCorners", m_WorldCorners);
    VURDEL_METHOD("protected .ctor()", MaskAwareGraphic_ctor);
    VURDEL_METHOD("public bool get_maskAware()", MaskAwareGraphic_get_maskAware);
    VURDEL_METHOD("public void set_maskAware(bool value)", MaskAwareGraphic_set_maskAware);
    VURDEL_METHOD("public MaskAwareGraphic/CullChangeEvent get_onCullChanged()", MaskAwareGraphic_get_onCullChanged);
    VURDEL_METHOD("public void set_onCullChanged(MaskAwareGraphic/CullChangeEvent value)", SetOnCullChanged);
    // MaskAwareVirtual finds an override through the body registered here, so these entries must
    // name the bodies that its callers pass; naming a dispatcher instead would recurse.
    VURDEL_METHOD("public virtual Material AdjustRenderMaterial(Material baseMaterial)", MaskAware_AdjustRenderMaterialBody);
    VURDEL_METHOD("public virtual void RecomputeMasking()", MaskAware_RecomputeMaskingBody);
    VURDEL_METHOD("public virtual void RecomputeClipping()", MaskAware_RecomputeClippingBody);
    VURDEL_METHOD("public virtual void CullAgainst(Rect clipRect, bool validRect)", MaskAware_CullAgainstBody);
    VURDEL_METHOD("public virtual void ApplyClipRect(Rect clipRect, bool validRect)", MaskAware_ApplyClipRectBody);
    VURDEL_METHOD("public void SetCulled(bool culled)", MaskAwareGraphic_SetCulled);
    VURDEL_METHOD("public Rect get_rectInRootCanvas()", MaskAwareGraphic_get_rectInRootCanvas);
    VURDEL_METHOD("public void RefreshClipParent()", MaskAwareGraphic_RefreshClipParent);
    VURDEL_METHOD("protected override void OnEnable()", MaskAware_OnEnableMessage);
    VURDEL_METHOD("protected override void OnDisable()", MaskAware_OnDisableMessage);
    VURDEL_METHOD("protected override void OnTransformParentChanged()", MaskAware_OnTransformParentChangedMessage);
    VURDEL_METHOD("protected override void OnCanvasHierarchyChanged()", MaskAware_OnCanvasHierarchyChangedMessage);
}
}
