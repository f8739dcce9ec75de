/*
 * Turns the material of a game object's graphic into one that marks the stencil, and gives the
 * renderer a second material that undoes the mark. Enabling, disabling or changing whether the
 * graphic is drawn marks its material dirty; when the material is next adjusted, the nesting depth
 * is counted and both variants are acquired from the shared cache. The mask holds them in two
 * fields until they are replaced or it is disabled. The public functions for the virtuals run the
 * class's override, and the bodies here are the base behaviour.
 */
#include "Scripts/UI/Core/Mask.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/MaskTools.h"
#include "Scripts/UI/Core/StencilMaterialCache.h"

namespace KestuEngine::UI
{
namespace
{
template <auto Body, typename Function = decltype(Body)>
Function MaskVirtual(Mask_t* self)
{
    return reinterpret_cast<Function>(VirtualBody(self, vurdel::tMethodOf<Body>));
}

template <typename Function>
Function MaskRendererBody(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<CanvasRenderer_t>(), name, parameterCount);
}

CanvasRenderer_t* MaskRendererOf(Graphic_t* graphic)
{
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(graphic);
    vurdel::CheckNotNull(renderer);
    return renderer;
}
void SetPopInstruction(Graphic_t* graphic, bool value)
{
    static const auto set = MaskRendererBody<void (*)(CanvasRenderer_t*, bool)>("set_hasPopInstruction", 1);
    set(MaskRendererOf(graphic), value);
}
void SetPopMaterials(Graphic_t* graphic, Material_t* clear, int32_t count)
{
    static const auto setCount = MaskRendererBody<void (*)(CanvasRenderer_t*, int32_t)>("set_popMaterialCount", 1);
    static const auto setMaterial = MaskRendererBody<void (*)(CanvasRenderer_t*, Material_t*, int32_t)>("SetPopMaterial", 2);
    // The material goes into slot 0, so the count is set first. A count of 0 with a null material
    // takes the clear material off the renderer.
    setCount(MaskRendererOf(graphic), count);
    if (count > 0)
        setMaterial(MaskRendererOf(graphic), clear, 0);
}

// The variant replaces the one held, acquired first so a shared variant
// never goes to zero in between.
void Hold(vurdel::Ref<Material_t>* held, Material_t* variant)
{
    StencilMaterialCache_Release(*held);
    *held = variant;
}

bool HasGraphic(Mask_t* self) { return !Object_op_Equality(Mask_get_maskGraphic(self), nullptr); }

bool Mask_IsMaskingBody(Mask_t* self) { VURDEL_RECEIVER(Mask_IsMaskingBody); return UIComponent_IsLive(self) && HasGraphic(self); }

bool Mask_AcceptsHitBody(Mask_t* self, Vector2_t screenPoint, Camera_t* eventCamera)
{
    VURDEL_RECEIVER(Mask_AcceptsHitBody);
    // A mask that is not live filters nothing, so hits pass. A live one tests the rectangle alone,
    // not the shape its graphic draws.
    if (!UIComponent_IsLive(self))
        return true;
    return RectTransformUtility_RectangleContainsScreenPoint(Mask_get_cachedRectTransform(self), screenPoint, eventCamera);
}

Material_t* Mask_AdjustRenderMaterialBody(Mask_t* self, Material_t* baseMaterial)
{
    VURDEL_METHOD_FRAME(Mask_AdjustRenderMaterialBody);
    if (!Mask_IsMasking(self))
        return baseMaterial;
    Transform_t* own = Component_get_transform(self);
    const int32_t depth = MaskTools_CountStencilLevel(own, MaskTools_FindSortingRoot(own));
    // Each level owns one bit, so eight levels use the bits from 1 to 128. A mask nested too deep
    // logs the error and hands the material back as it came.
    if (depth >= kMaxStencilMaskDepth)
    {
        Debug_LogErrorContext(ClassLiteral(vurdel::ClassOf<Mask_t>(), "TooDeep"), Component_get_gameObject(self));
        return baseMaterial;
    }
    const int32_t bit = ShiftLeft(1, depth);
    // With drawing off, colour writes are masked out but the graphic is still drawn, because its
    // pixels are what set the stencil.
    const int32_t color = self->m_DrawMaskGraphic ? kColorWriteAll : kColorWriteNone;
    Graphic_t* graphic = Mask_get_maskGraphic(self);
    if (depth == 0)
    {
        // The outermost mask has no level to test: it writes 1 wherever it draws, and its clear
        // material writes 0 over the same area.
        Hold(&self->m_WriteMaterial, StencilMaterialCache_AcquireAllBits(baseMaterial, 1, kStencilReplace, kStencilAlways, color));
        Hold(&self->m_ClearMaterial, StencilMaterialCache_AcquireAllBits(baseMaterial, 1, kStencilZero, kStencilAlways, kColorWriteNone));
    }
    else
    {
        // At depth 2, bit is 4, below is 3 and inside is 7. The write material passes where bits 1
        // and 2 are both set and stores 7; the clear material passes on the same test and stores
        // 3, which takes away bit 4 and leaves the outer masks' marks.
        const int32_t below = bit - 1, inside = bit | (bit - 1);
        Hold(&self->m_WriteMaterial, StencilMaterialCache_Acquire(baseMaterial, inside, kStencilReplace, kStencilEqual, color, below, inside));
        SetPopInstruction(graphic, true);
        Hold(&self->m_ClearMaterial,
             StencilMaterialCache_Acquire(baseMaterial, below, kStencilReplace, kStencilEqual, kColorWriteNone, below, inside));
    }
    SetPopMaterials(graphic, self->m_ClearMaterial, 1);
    return self->m_WriteMaterial;
}

void Mask_OnEnable(Mask_t* self)
{
    VURDEL_METHOD_FRAME(Mask_OnEnable);
    if (HasGraphic(self))
    {
        SetPopInstruction(Mask_get_maskGraphic(self), true);
        Graphic_MarkMaterialDirty(Mask_get_maskGraphic(self));
    }
    MaskTools_NotifyStencilChanged(self);
}

void Mask_OnDisable(Mask_t* self)
{
    VURDEL_METHOD_FRAME(Mask_OnDisable);
    if (HasGraphic(self))
    {
        Graphic_t* graphic = Mask_get_maskGraphic(self);
        Graphic_MarkMaterialDirty(graphic);
        // The renderer gives up its pop instruction and clear material before the holds are
        // released below, so it is not left with a material the mask no longer holds.
        SetPopInstruction(graphic, false);
        SetPopMaterials(graphic, nullptr, 0);
    }
    Hold(&self->m_WriteMaterial, nullptr);
    Hold(&self->m_ClearMaterial, nullptr);
    MaskTools_NotifyStencilChanged(self);
}

void Mask_ctor(Mask_t* self) { VURDEL_RECEIVER(Mask_ctor); self->m_DrawMaskGraphic = true; }
}

RectTransform_t* Mask_get_cachedRectTransform(Mask_t* self)
{
    VURDEL_RECEIVER(Mask_get_cachedRectTransform);
    if (self->m_CachedRectTransform == nullptr)
        self->m_CachedRectTransform = static_cast<RectTransform_t*>(Component_GetComponent(self, TypeOf<RectTransform_t>()));
    return self->m_CachedRectTransform;
}

Graphic_t* Mask_get_maskGraphic(Mask_t* self)
{
    VURDEL_RECEIVER(Mask_get_maskGraphic);
    // As long as the field is null each call looks again, so a graphic added after the mask is
    // still found.
    if (self->m_CachedGraphic == nullptr)
        self->m_CachedGraphic = static_cast<Graphic_t*>(Component_GetComponent(self, TypeOf<Graphic_t>()));
    return self->m_CachedGraphic;
}

bool Mask_get_drawMaskGraphic(Mask_t* self) { VURDEL_RECEIVER(Mask_get_drawMaskGraphic); return self->m_DrawMaskGraphic; }
void Mask_set_drawMaskGraphic(Mask_t* self, bool value)
{
    VURDEL_RECEIVER(Mask_set_drawMaskGraphic);
    if (self->m_DrawMaskGraphic == value)
        return;
    self->m_DrawMaskGraphic = value;
    // The colour mask is part of the write material, so a changed value shows only after the
    // material is adjusted again.
    if (HasGraphic(self))
        Graphic_MarkMaterialDirty(Mask_get_maskGraphic(self));
}

// Runs the override of the object's class, so a derived mask changes the answer here and in the
// base AdjustRenderMaterial, which asks through this function.
bool Mask_IsMasking(Mask_t* self) { return MaskVirtual<&Mask_IsMaskingBody>(self)(self); }
Material_t* Mask_AdjustRenderMaterial(Mask_t* self, Material_t* baseMaterial) { return MaskVirtual<&Mask_AdjustRenderMaterialBody>(self)(self, baseMaterial); }

VURDEL_CLASS(Mask_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Mask\")] [RequiredComponents(typeof(RectTransform))] [DisallowMultipleInclusion] "
             "public class KestuEngine.UI.Mask : UIComponent, IRenderMaterialModifier, IHitFilter")
{
    VURDEL_CONSTANT(
        "private const string TooDeep = \"A stencil mask nested deeper than 8 masks cannot mask: the stencil value has one bit per level.\"");
    VURDEL_FIELD("private RectTransform m_CachedRectTransform", m_CachedRectTransform);
    // The first attribute lets data saved under the earlier field name still load.
    VURDEL_FIELD("[FormerlySerializedAs(\"m_ShowGraphic\")] [SerializeField] private bool m_DrawMaskGraphic", m_DrawMaskGraphic);
    VURDEL_FIELD("private Graphic m_CachedGraphic", m_CachedGraphic);
    VURDEL_FIELD("private Material m_WriteMaterial", m_WriteMaterial);
    VURDEL_FIELD("private Material m_ClearMaterial", m_ClearMaterial);
    VURDEL_METHOD("protected .ctor()", Mask_ctor);
    VURDEL_METHOD("public RectTransform get_cachedRectTransform()", Mask_get_cachedRectTransform);
    VURDEL_METHOD("public Graphic get_maskGraphic()", Mask_get_maskGraphic);
    VURDEL_METHOD("public bool get_drawMaskGraphic()", Mask_get_drawMaskGraphic);
    VURDEL_METHOD("public void set_drawMaskGraphic(bool value)", Mask_set_drawMaskGraphic);
    // The virtuals are registered with their bodies, not with the dispatching functions: those
    // look up the registered body, so registering them would make them call themselves.
    VURDEL_METHOD("public virtual bool IsMasking()", Mask_IsMaskingBody);
    VURDEL_METHOD("public virtual bool AcceptsHit(Vector2 sp, Camera eventCamera)", Mask_AcceptsHitBody);
    VURDEL_METHOD("public virtual Material AdjustRenderMaterial(Material baseMaterial)", Mask_AdjustRenderMaterialBody);
    VURDEL_METHOD("protected override void OnEnable()", Mask_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", Mask_OnDisable);
}
}
