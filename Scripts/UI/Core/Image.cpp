/*
 * Implements the sprite graphic: its properties, its overrides of the base graphic, its size
 * report to layout and the table that registers it with the Vurdel runtime. Setters that affect
 * drawing store a value and mark the graphic dirty only when it changed; the canvas rebuild pass
 * then comes back through the material and mesh overrides. Those overrides and the layout sizes
 * start from Image_get_shownSprite, so a substitute sprite replaces the plain one in all of them,
 * and each has its own answer for no sprite. The mesh override only picks a builder by draw mode.
 * Sizes in sprite pixels become canvas units when divided by Image_get_pixelsPerUnit.
 */
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/ImageMeshes.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/PropertySetTools.h"

namespace KestuEngine::UI
{
namespace
{
// Stands in for the sprite's density and for the canvas's alike, so with neither present the two
// cancel out to a ratio of 1.
constexpr float kImageDefaultPixelsPerUnit = 100.0f;

// Asks the engine's own inequality operator instead of comparing pointers, so whatever the engine
// counts as null is treated here as no object.
bool Image_IsSet(Object_t* object) { return Object_op_Inequality(object, nullptr); }

// For fields that change only the shape of the mesh: material and layout stay unmarked. Storing an
// equal value marks nothing, so a caller may set the same value every frame without causing a
// rebuild.
template <typename T>
void Image_AssignMarkingGeometry(Image_t* self, T* field, T value)
{
    if (PropertySetTools_AssignValue(field, value))
        Graphic_MarkGeometryDirty(self);
}

// A sprite decides the texture, the material, the preferred size and the mesh together, so a
// change marks everything rather than the geometry alone. The cast lets the shared reference
// helper write the typed field.
void Image_AssignSprite(Image_t* self, vurdel::Ref<Sprite_t>* field, Sprite_t* value)
{
    if (PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(field), value))
        Graphic_MarkAllDirty(self);
}

Texture_t* Image_MainTextureOf(Material_t* material)
{
    // The method body is looked up by name and parameter count on the first call and kept in the
    // function's static; later calls go straight through the pointer. The other static lookups
    // here work the same way.
    static const auto mainTexture = ClassBody<Texture_t* (*)(Material_t*)>(vurdel::ClassOf<Material_t>(), "get_mainTexture", 0);
    return mainTexture(material);
}

// ---- properties
Sprite_t* Image_Sprite_Get(Image_t* self) { VURDEL_RECEIVER(Image_Sprite_Get); return self->m_Sprite; }
int32_t Image_DrawMode_Get(Image_t* self) { VURDEL_RECEIVER(Image_DrawMode_Get); return self->m_DrawMode; }
bool Image_KeepAspect_Get(Image_t* self) { VURDEL_RECEIVER(Image_KeepAspect_Get); return self->m_KeepAspect; }
bool Image_DrawCenter_Get(Image_t* self) { VURDEL_RECEIVER(Image_DrawCenter_Get); return self->m_DrawCenter; }
int32_t Image_FillShape_Get(Image_t* self) { VURDEL_RECEIVER(Image_FillShape_Get); return self->m_FillShape; }
float Image_FillFraction_Get(Image_t* self) { VURDEL_RECEIVER(Image_FillFraction_Get); return self->m_FillFraction; }
bool Image_SweepClockwise_Get(Image_t* self) { VURDEL_RECEIVER(Image_SweepClockwise_Get); return self->m_SweepClockwise; }
int32_t Image_FillStart_Get(Image_t* self) { VURDEL_RECEIVER(Image_FillStart_Get); return self->m_FillStart; }
float Image_AlphaThreshold_Get(Image_t* self) { VURDEL_RECEIVER(Image_AlphaThreshold_Get); return self->m_AlphaHitThreshold; }
// A plain store with no dirty mark: the threshold affects hit tests, not what is drawn.
void Image_AlphaThreshold_Set(Image_t* self, float value) { VURDEL_RECEIVER(Image_AlphaThreshold_Set); self->m_AlphaHitThreshold = value; }
float Image_EventAlphaThreshold_Get(Image_t* self) { VURDEL_RECEIVER(Image_EventAlphaThreshold_Get); return 1.0f - self->m_AlphaHitThreshold; }
void Image_EventAlphaThreshold_Set(Image_t* self, float value) { VURDEL_RECEIVER(Image_EventAlphaThreshold_Set); self->m_AlphaHitThreshold = 1.0f - value; }

// Fetched from the canvas class on first use and shared by all images through the static field.
// The test runs on each call, so a material the engine no longer counts as set is fetched again.
Material_t* Image_AlphaSplitDefaultMaterial_Get()
{
    auto& statics = StaticsOf<Image_t>();
    if (!Image_IsSet(statics.s_AlphaSplitMaterial))
    {
        static const auto alphaSplitMaterial = ClassBody<Material_t* (*)()>(vurdel::ClassOf<Canvas_t>(), "GetETC1SupportedCanvasMaterial", 0);
        statics.s_AlphaSplitMaterial = alphaSplitMaterial();
    }
    return statics.s_AlphaSplitMaterial;
}

// ---- overrides of Graphic
Material_t* Image_Material_Get(Image_t* self)
{
    // An explicitly assigned material wins. Without one, a sprite that keeps its alpha in a
    // separate texture gets the shared material for that case, and everything else gets the
    // fallback.
    VURDEL_RECEIVER(Image_Material_Get);
    if (Image_IsSet(self->m_Material))
        return self->m_Material;
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (Image_IsSet(sprite) && Image_IsSet(Sprite_get_associatedAlphaSplitTexture(sprite)))
        return Image_AlphaSplitDefaultMaterial_Get();
    // Only the method is cached, not its body: VirtualBody resolves it against this object on each
    // call, so a derived class that overrides the fallback material is respected.
    static const VurdelMethod* fallback = vurdel::FindMethod(vurdel::ClassOf<Graphic_t>(), "get_fallbackMaterial", 0);
    return reinterpret_cast<Material_t* (*)(Graphic_t*)>(VirtualBody(self, fallback))(self);
}

Texture_t* Image_DrawTexture_Get(Image_t* self)
{
    // Tries the sprite's texture, then the main texture of the material, then the shared white
    // texture, so an image with neither sprite nor textured material still has something to draw
    // its colour with. A shown sprite ends the search, whatever its texture is.
    VURDEL_RECEIVER(Image_DrawTexture_Get);
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (Image_IsSet(sprite))
        return Sprite_get_texture(sprite);
    // Dispatches to the element's override, so for an Image this runs Image_Material_Get and may
    // return a default material rather than an assigned one.
    Material_t* material = Graphic_get_material(self);
    if (Image_IsSet(material))
        if (Texture_t* texture = Image_MainTextureOf(material); Image_IsSet(texture))
            return texture;
    return StaticsOf<Graphic_t>().s_WhiteTexture;
}

// Passing null removes the alpha texture. The renderer is checked first because the call goes
// through a raw function pointer.
void Image_SetAlphaTexture(Image_t* self, Texture_t* texture)
{
    static const auto setAlphaTexture = ClassBody<void (*)(CanvasRenderer_t*, Texture_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "SetAlphaTexture", 1);
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(self);
    vurdel::CheckNotNull(renderer);
    setAlphaTexture(renderer, texture);
}

void Image_RefreshMaterial_Body(Image_t* self)
{
    VURDEL_METHOD_FRAME(Image_RefreshMaterial_Body);
    // Takes the base class's own body rather than dispatching virtually; a virtual call would
    // arrive back in this override and recurse without end.
    static const auto baseRefresh = ClassBody<void (*)(Graphic_t*)>(vurdel::ClassOf<Graphic_t>(), "RefreshMaterial", 0);
    baseRefresh(self);
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (!Image_IsSet(sprite))
    {
        // Clears the alpha texture that an earlier sprite may have left on the renderer.
        Image_SetAlphaTexture(self, nullptr);
        return;
    }
    if (Texture2D_t* alpha = Sprite_get_associatedAlphaSplitTexture(sprite); Image_IsSet(alpha))
        Image_SetAlphaTexture(self, alpha);
}

// Sizes the rect so that the sprite appears at its natural size; without a sprite the rect is left
// alone. A sprite of 200 by 100 pixels with a ratio of 2 gives 100 by 50 units.
void Image_MatchNativeSize_Body(Image_t* self)
{
    VURDEL_METHOD_FRAME(Image_MatchNativeSize_Body);
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (!Image_IsSet(sprite))
        return;
    const Rect_t rect = Sprite_get_rect(sprite);
    const float pixelsPerUnit = Image_get_pixelsPerUnit(self);
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    // Both anchors are brought together first, since sizeDelta is measured relative to the
    // anchors' span: only when that span is zero does it equal the full size of the rect.
    RectTransform_set_anchorMax(rectTransform, RectTransform_get_anchorMin(rectTransform));
    RectTransform_set_sizeDelta(rectTransform, Vector2_t{rect.width / pixelsPerUnit, rect.height / pixelsPerUnit});
    Graphic_MarkAllDirty(self);
}

// Without a sprite the base class draws its quad and the draw mode is ignored. That lookup names
// the parameter type as well as the count, and its body is called directly so that it does not
// dispatch back here.
void Image_OnPopulateMesh_Body(Image_t* self, VertexHelper_t* helper)
{
    VURDEL_METHOD_FRAME(Image_OnPopulateMesh_Body);
    if (!Image_IsSet(Image_get_shownSprite(self)))
    {
        // The base class's quad over the rect.
        static const auto baseQuad = reinterpret_cast<void (*)(Graphic_t*, VertexHelper_t*)>(
            LibraryMethod(vurdel::ClassOf<Graphic_t>(), "OnPopulateMesh", 1, 0, "VertexHelper")->body);
        baseQuad(self, helper);
        return;
    }
    switch (self->m_DrawMode)
    {
    case kPlainDraw:
        Image_BuildPlainMesh(self, helper, self->m_KeepAspect);
        break;
    case kNineSliceDraw:
        Image_BuildNineSliceMesh(self, helper);
        break;
    case kTileDraw:
        Image_BuildTileMesh(self, helper);
        break;
    case kFillDraw:
        Image_BuildFillMesh(self, helper, self->m_KeepAspect);
        break;
    // The mode is a plain integer that loading does not check, so a value outside the enum can
    // arrive here; it adds no vertices.
    default:
        break;
    }
}

// ---- ILayoutProvider: the sprite's natural size, or its borders' for the
// modes that stretch only the middle.
void Image_ComputeInputs(Image_t*) {}
// Each of these answers for width and height alike in the table below: the minimum is 0 and the
// flexible size is -1.
float Image_Zero(Image_t*) { return 0.0f; }
float Image_Unset(Image_t*) { return -1.0f; }
int32_t Image_ProviderPriority(Image_t*) { return 0; }

// Axis 0 is width, any other value height. Nine-slice and tile ask only for the room their borders
// need. For a sprite 64 pixels wide with borders of 12 and 8 and a ratio of 2, those modes prefer
// 20 / 2 = 10 units, while plain and fill prefer 64 / 2 = 32.
float Image_PreferredAlong(Image_t* self, int axis)
{
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (!Image_IsSet(sprite))
        return 0.0f;
    float pixels;
    if (self->m_DrawMode == kNineSliceDraw || self->m_DrawMode == kTileDraw)
    {
        const Vector2_t minimum = DataUtility_GetMinSize(sprite);
        pixels = axis == 0 ? minimum.x : minimum.y;
    }
    else
    {
        const Rect_t rect = Sprite_get_rect(sprite);
        pixels = axis == 0 ? rect.width : rect.height;
    }
    return pixels / Image_get_pixelsPerUnit(self);
}
float Image_WidthPreferred(Image_t* self) { VURDEL_RECEIVER(Image_WidthPreferred); return Image_PreferredAlong(self, 0); }
float Image_HeightPreferred(Image_t* self) { VURDEL_RECEIVER(Image_HeightPreferred); return Image_PreferredAlong(self, 1); }

// The interface requires this method, but the fields are saved as they stand, so there is nothing
// to prepare.
void Image_OnBeforeSerialize(Image_t*) {}

// Four entries suit both uses: four grid lines along an axis bound the three parts of a
// nine-slice, and a quad has four corners.
VurdelArray* Image_NewScratch(VurdelClass* elementClass) { return vurdel::NewArray(elementClass, 4); }

// Allocates the scratch arrays once for the class, so building a mesh need not allocate them. All
// images share them, so their contents hold only during one build.
void Image_cctor()
{
    VURDEL_METHOD_FRAME(Image_cctor);
    auto& statics = StaticStorageOf<Image_t>();
    statics.s_SliceEdges = Image_NewScratch(vurdel::ClassOf<Vector2_t>());
    statics.s_SliceUVs = Image_NewScratch(vurdel::ClassOf<Vector2_t>());
    statics.s_FillCorners = Image_NewScratch(vurdel::ClassOf<Vector3_t>());
    statics.s_FillCornerUVs = Image_NewScratch(vurdel::ClassOf<Vector3_t>());
}

void Image_ctor(Image_t* self)
{
    VURDEL_METHOD_FRAME(Image_ctor);
    // Must come first: legacyMeshPath below belongs to the base class, and a base constructor
    // running later could overwrite it.
    MaskAwareGraphic_ctor(self);
    self->m_DrawMode = kPlainDraw;
    self->m_DrawCenter = true;
    self->m_FillShape = kSweep360;
    self->m_FillFraction = 1.0f;
    self->m_SweepClockwise = true;
    self->m_FillStart = 0;
    // At 0 every hit is accepted without regard to the sprite's pixels.
    self->m_AlphaHitThreshold = 0.0f;
    self->legacyMeshPath = false;
}
}

Sprite_t* Image_get_shownSprite(Image_t* self) { return Image_IsSet(self->m_SubstituteSprite) ? self->m_SubstituteSprite : self->m_Sprite; }
void Image_set_sprite(Image_t* self, Sprite_t* value) { VURDEL_RECEIVER(Image_set_sprite); Image_AssignSprite(self, &self->m_Sprite, value); }
void Image_set_substituteSprite(Image_t* self, Sprite_t* value) { VURDEL_RECEIVER(Image_set_substituteSprite); Image_AssignSprite(self, &self->m_SubstituteSprite, value); }
void Image_set_drawMode(Image_t* self, int32_t value) { VURDEL_RECEIVER(Image_set_drawMode); Image_AssignMarkingGeometry(self, &self->m_DrawMode, value); }
void Image_set_keepAspect(Image_t* self, bool value) { VURDEL_RECEIVER(Image_set_keepAspect); Image_AssignMarkingGeometry(self, &self->m_KeepAspect, value); }
void Image_set_drawCenter(Image_t* self, bool value) { VURDEL_RECEIVER(Image_set_drawCenter); Image_AssignMarkingGeometry(self, &self->m_DrawCenter, value); }
// The meaning of a start depends on the shape, so the old one is not carried over: start 3 has a
// meaning for a sweep of 360 but none for LinearX. Setting the same shape again returns early and
// keeps the start.
void Image_set_fillShape(Image_t* self, int32_t value)
{
    VURDEL_RECEIVER(Image_set_fillShape);
    if (!PropertySetTools_AssignValue(&self->m_FillShape, value))
        return;
    Graphic_MarkGeometryDirty(self);
    self->m_FillStart = 0;
}
// Clamping comes before the comparison: setting 1.5 on a full image compares 1 with 1 and causes
// no rebuild.
void Image_set_fillFraction(Image_t* self, float value) { VURDEL_RECEIVER(Image_set_fillFraction); Image_AssignMarkingGeometry(self, &self->m_FillFraction, Mathf_Clamp01(value)); }
void Image_set_sweepClockwise(Image_t* self, bool value) { VURDEL_RECEIVER(Image_set_sweepClockwise); Image_AssignMarkingGeometry(self, &self->m_SweepClockwise, value); }
// Stored as given, so the caller picks a start that fits the current shape: 0 or 1 for the linear
// shapes, 0 to 3 for the sweeps. Set the shape first, since changing it resets the start.
void Image_set_fillStart(Image_t* self, int32_t value) { VURDEL_RECEIVER(Image_set_fillStart); Image_AssignMarkingGeometry(self, &self->m_FillStart, value); }

// Despite the name this is a ratio of two densities: a sprite of 200 pixels per unit on a canvas
// with a reference of 100 gives 2, so 64 sprite pixels cover 32 canvas units.
float Image_get_pixelsPerUnit(Image_t* self)
{
    VURDEL_RECEIVER(Image_get_pixelsPerUnit);
    Sprite_t* sprite = Image_get_shownSprite(self);
    const float spritePixels = Image_IsSet(sprite) ? Sprite_get_pixelsPerUnit(sprite) : kImageDefaultPixelsPerUnit;
    Canvas_t* canvas = Graphic_get_owningCanvas(self);
    static const auto referencePixels = ClassBody<float (*)(Canvas_t*)>(vurdel::ClassOf<Canvas_t>(), "get_referencePixelsPerUnit", 0);
    const float canvasPixels = Image_IsSet(canvas) ? referencePixels(canvas) : kImageDefaultPixelsPerUnit;
    return spritePixels / canvasPixels;
}

bool Image_get_hasSliceBorder(Image_t* self)
{
    VURDEL_RECEIVER(Image_get_hasSliceBorder);
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (!Image_IsSet(sprite))
        return false;
    const Vector4_t b = Sprite_get_border(sprite);
    // The squared length is above zero as soon as one side has a border: (0, 0, 12, 0) gives 144,
    // and four zeros give false.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Loading fills the fields without going through the setters, so their limits are applied here. A
// start of 3 saved with LinearX becomes 0, with Sweep360 it stays, and a fraction of 1.4 becomes
// 1. The fields are written directly, so nothing is marked dirty.
void Image_OnAfterDeserialize(Image_t* self)
{
    VURDEL_RECEIVER(Image_OnAfterDeserialize);
    const bool linear = self->m_FillShape == kLinearX || self->m_FillShape == kLinearY;
    if (self->m_FillStart < 0 || self->m_FillStart > (linear ? 1 : 3))
        self->m_FillStart = 0;
    self->m_FillFraction = Mathf_Clamp(self->m_FillFraction, 0.0f, 1.0f);
}

// The names must keep the order of the native enums in Image.h: both sides count from 0, and the
// integer is what is saved and compared.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.ImageDrawMode { Plain, NineSlice, Tile, Fill }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.FillShape { LinearX, LinearY, Sweep90, Sweep180, Sweep360 }") {}

// Ties each declared member to its native field or function. Bodies are found elsewhere by name
// and parameter count, so renaming a method here breaks lookups that no compiler checks.
VURDEL_CLASS(Image_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Image\", 11)] "
             "public class KestuEngine.UI.Image : MaskAwareGraphic, ISerializationCallbackReceiver, ILayoutProvider, IHitFilter")
{
    VURDEL_CONSTANT("private const string TooManyTilesError = \"Image '{0}' needs more tiles than one mesh holds: its tiles are drawn larger.\"");
    VURDEL_CONSTANT("private const string UnreadableSpriteError = \"Image '{0}' accepts every hit: its sprite's pixels cannot be read ({1})\"");
    VURDEL_STATIC_FIELD("protected static Material s_AlphaSplitMaterial", s_AlphaSplitMaterial);
    VURDEL_STATIC_FIELD("private static readonly Vector2[] s_SliceEdges", s_SliceEdges);
    VURDEL_STATIC_FIELD("private static readonly Vector2[] s_SliceUVs", s_SliceUVs);
    VURDEL_STATIC_FIELD("private static readonly Vector3[] s_FillCorners", s_FillCorners);
    VURDEL_STATIC_FIELD("private static readonly Vector3[] s_FillCornerUVs", s_FillCornerUVs);
    // The older name in the attribute lets data saved under m_Frame still load into this field.
    VURDEL_FIELD("[FormerlySerializedAs(\"m_Frame\")] [SerializeField] private Sprite m_Sprite", m_Sprite);
    // Carries no SerializeField, unlike the sprite above, so a substitute lasts only for the run
    // and is not saved with the image. The alpha threshold below is the same.
    VURDEL_FIELD("private Sprite m_SubstituteSprite", m_SubstituteSprite);
    VURDEL_FIELD("[SerializeField] private ImageDrawMode m_DrawMode", m_DrawMode);
    VURDEL_FIELD("[SerializeField] private bool m_KeepAspect", m_KeepAspect);
    VURDEL_FIELD("[SerializeField] private bool m_DrawCenter", m_DrawCenter);
    VURDEL_FIELD("[SerializeField] private FillShape m_FillShape", m_FillShape);
    VURDEL_FIELD("[SerializeField] private float m_FillFraction", m_FillFraction);
    VURDEL_FIELD("[SerializeField] private bool m_SweepClockwise", m_SweepClockwise);
    VURDEL_FIELD("[SerializeField] private int m_FillStart", m_FillStart);
    VURDEL_FIELD("private float m_AlphaHitThreshold", m_AlphaHitThreshold);
    VURDEL_METHOD("private static .cctor()", Image_cctor);
    VURDEL_METHOD("protected .ctor()", Image_ctor);
    VURDEL_METHOD("public Sprite get_sprite()", Image_Sprite_Get);
    VURDEL_METHOD("public void set_sprite(Sprite value)", Image_set_sprite);
    // Shares its body with get_shownSprite, so with no substitute set it returns the plain sprite
    // rather than null.
    VURDEL_METHOD("public Sprite get_substituteSprite()", Image_get_shownSprite);
    VURDEL_METHOD("public void set_substituteSprite(Sprite value)", Image_set_substituteSprite);
    VURDEL_METHOD("public Sprite get_shownSprite()", Image_get_shownSprite);
    VURDEL_METHOD("public ImageDrawMode get_drawMode()", Image_DrawMode_Get);
    VURDEL_METHOD("public void set_drawMode(ImageDrawMode value)", Image_set_drawMode);
    VURDEL_METHOD("public bool get_keepAspect()", Image_KeepAspect_Get);
    VURDEL_METHOD("public void set_keepAspect(bool value)", Image_set_keepAspect);
    VURDEL_METHOD("public bool get_drawCenter()", Image_DrawCenter_Get);
    VURDEL_METHOD("public void set_drawCenter(bool value)", Image_set_drawCenter);
    VURDEL_METHOD("public FillShape get_fillShape()", Image_FillShape_Get);
    VURDEL_METHOD("public void set_fillShape(FillShape value)", Image_set_fillShape);
    VURDEL_METHOD("public float get_fillFraction()", Image_FillFraction_Get);
    VURDEL_METHOD("public void set_fillFraction(float value)", Image_set_fillFraction);
    VURDEL_METHOD("public bool get_sweepClockwise()", Image_SweepClockwise_Get);
    VURDEL_METHOD("public void set_sweepClockwise(bool value)", Image_set_sweepClockwise);
    VURDEL_METHOD("public int get_fillStart()", Image_FillStart_Get);
    VURDEL_METHOD("public void set_fillStart(int value)", Image_set_fillStart);
    VURDEL_METHOD("public float get_alphaHitTestMinimumThreshold()", Image_AlphaThreshold_Get);
    VURDEL_METHOD("public void set_alphaHitTestMinimumThreshold(float value)", Image_AlphaThreshold_Set);
    VURDEL_METHOD("[Obsolete] public float get_eventAlphaThreshold()", Image_EventAlphaThreshold_Get);
    VURDEL_METHOD("[Obsolete] public void set_eventAlphaThreshold(float value)", Image_EventAlphaThreshold_Set);
    VURDEL_METHOD("public bool get_hasSliceBorder()", Image_get_hasSliceBorder);
    VURDEL_METHOD("public float get_pixelsPerUnit()", Image_get_pixelsPerUnit);
    VURDEL_METHOD("public static Material get_alphaSplitDefaultMaterial()", Image_AlphaSplitDefaultMaterial_Get);
    VURDEL_METHOD("public override Material get_material()", Image_Material_Get);
    VURDEL_METHOD("public override Texture get_drawTexture()", Image_DrawTexture_Get);
    VURDEL_METHOD("protected override void RefreshMaterial()", Image_RefreshMaterial_Body);
    VURDEL_METHOD("public override void MatchNativeSize()", Image_MatchNativeSize_Body);
    VURDEL_METHOD("protected override void OnPopulateMesh(VertexHelper vh)", Image_OnPopulateMesh_Body);
    VURDEL_METHOD("public virtual void ComputeWidthInputs()", Image_ComputeInputs);
    VURDEL_METHOD("public virtual void ComputeHeightInputs()", Image_ComputeInputs);
    VURDEL_METHOD("public virtual float get_widthMinimum()", Image_Zero);
    VURDEL_METHOD("public virtual float get_widthPreferred()", Image_WidthPreferred);
    VURDEL_METHOD("public virtual float get_widthFlexible()", Image_Unset);
    VURDEL_METHOD("public virtual float get_heightMinimum()", Image_Zero);
    VURDEL_METHOD("public virtual float get_heightPreferred()", Image_HeightPreferred);
    VURDEL_METHOD("public virtual float get_heightFlexible()", Image_Unset);
    VURDEL_METHOD("public virtual int get_providerPriority()", Image_ProviderPriority);
    VURDEL_METHOD("public virtual bool AcceptsHit(Vector2 sp, Camera eventCamera)", Image_AcceptsHit);
    VURDEL_METHOD("public virtual void OnBeforeSerialize()", Image_OnBeforeSerialize);
    VURDEL_METHOD("public virtual void OnAfterDeserialize()", Image_OnAfterDeserialize);
}
}
