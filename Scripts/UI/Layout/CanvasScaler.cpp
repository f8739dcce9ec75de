/*
 * Works out two numbers for a root canvas, its scale factor and its reference pixels per unit, and
 * writes them to the canvas when they change. Enabling finds the canvas and applies the scaling at
 * once; Update then repeats the calculation, which is how new settings, a resized screen or
 * another DPI take effect. ApplyScaling chooses a body by render mode first and scale mode second,
 * calling it through an override lookup so that subclasses can replace it. All four bodies finish
 * in the two push functions, which compare with the last pushed values. The property setters
 * therefore only store.
 */
#include "Scripts/UI/Layout/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/TargetDisplay.h"

namespace KestuEngine::UI
{
namespace
{
using Scaler = CanvasScaler_t;

// Compared with the canvas's render mode; when it matches, m_ScaleMode is not consulted at all.
constexpr int32_t kWorldSpace = 2;
// Reference resolution components closer to 0 than this are pushed out to it.
constexpr float kSmallestReferenceComponent = 0.00001f;

// Finds a canvas method by name and parameter count and returns it as a plain function pointer.
// The count leaves out the receiver, while the Function type includes it: set_scaleFactor has
// count 1 but takes the canvas and a float. Callers keep the pointer in a local static, so the
// lookup is done once per call site.
template <typename Function>
Function CanvasMember(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<Canvas_t>(), name, parameterCount);
}

void PushScaleFactor(Scaler* self, float value)
{
    VURDEL_RECEIVER(PushScaleFactor);
    // The comparison is with the value this component last pushed, not with what the canvas holds
    // now. A factor written to the canvas by other code therefore stays until the computed value
    // changes.
    if (value == self->m_LastScaleFactor)
        return;
    static const auto set = CanvasMember<void (*)(Canvas_t*, float)>("set_scaleFactor", 1);
    set(self->m_Canvas, value);
    // Recorded after the canvas call, so the cache never claims a value that was not handed over.
    self->m_LastScaleFactor = value;
}
// Filtered separately from the scale factor: a resize that alters only the scale leaves this
// canvas property unwritten.
void PushReferencePixelsPerUnit(Scaler* self, float value)
{
    VURDEL_RECEIVER(PushReferencePixelsPerUnit);
    if (value == self->m_LastReferencePixelsPerUnit)
        return;
    static const auto set = CanvasMember<void (*)(Canvas_t*, float)>("set_referencePixelsPerUnit", 1);
    set(self->m_Canvas, value);
    self->m_LastReferencePixelsPerUnit = value;
}

void ScaleWorldCanvas_Body(Scaler* self)
{
    VURDEL_RECEIVER(ScaleWorldCanvas_Body);
    // A world canvas has no screen size to fit, so the factor is simply the pixel density wanted
    // for dynamic bitmaps such as text.
    PushScaleFactor(self, self->m_DynamicPixelsPerUnit);
    PushReferencePixelsPerUnit(self, self->m_ReferencePixelsPerUnit);
}
void ScaleFixedPixelSize_Body(Scaler* self)
{
    VURDEL_RECEIVER(ScaleFixedPixelSize_Body);
    // The factor is used as it stands, whatever the screen: at 2, an element 100 units wide covers
    // 200 pixels.
    PushScaleFactor(self, self->m_ScaleFactor);
    PushReferencePixelsPerUnit(self, self->m_ReferencePixelsPerUnit);
}

// Uses the display the canvas targets, which need not be the main one, and asks for it on each
// call so that a change of display is followed.
Vector2_t TargetSize(Scaler* self)
{
    static const auto targetDisplay = CanvasMember<int32_t (*)(Canvas_t*)>("get_targetDisplay", 0);
    return TargetDisplayRenderingSize(targetDisplay(self->m_Canvas));
}

void ScaleToScreen_Body(Scaler* self)
{
    VURDEL_METHOD_FRAME(ScaleToScreen_Body);
    const Vector2_t screen = TargetSize(self);
    // Each quotient is the scale at which the reference exactly fills that side. A 1920 by 1080
    // target with an 800 by 600 reference gives 2.4 and 1.8. The resolution setter keeps both
    // divisors away from 0.
    const float rx = screen.x / self->m_ReferenceResolution.x;
    const float ry = screen.y / self->m_ReferenceResolution.y;
    float scale = 0.0f;
    switch (self->m_ScreenMatchMode)
    {
        case kBlendWidthHeight:
        {
            // Blending in log space: twice as wide and half as high as the
            // reference is scale 1 halfway.
            const float blend = std::clamp(self->m_MatchBlend, 0.0f, 1.0f);
            // Blend 0 gives rx and blend 1 gives ry. With rx 4, ry 1 and blend 0.5 the logarithms
            // are 2 and 0, their midpoint is 1 and the scale is 2, where a plain average would
            // give 2.5.
            const float logWidth = std::log2(rx);
            const float logHeight = std::log2(ry);
            scale = std::pow(2.0f, logWidth + (logHeight - logWidth) * blend);
            break;
        }
        // The smaller quotient keeps the whole reference area visible: with 2.4 and 1.8 the scale
        // is 1.8, and the canvas measures about 1067 by 600 units, never less than the reference
        // on either side.
        case kExpandToFit: scale = std::min(rx, ry); break;
        // The larger quotient keeps the canvas within the reference: the same target at 2.4
        // measures 800 by 450 units, so the layout loses height.
        case kShrinkToFit: scale = std::max(rx, ry); break;
        default: break;
    }
    PushScaleFactor(self, scale);
    PushReferencePixelsPerUnit(self, self->m_ReferencePixelsPerUnit);
}

// How many of the unit make one inch. A number outside the enum is treated as inches.
float UnitsPerInch(int32_t unit)
{
    switch (unit)
    {
        case kCentimetres: return 2.54f;
        case kMillimetres: return 25.4f;
        case kInches: return 1.0f;
        case kPoints: return 72.0f;
        case kPicas: return 6.0f;
        default: return 1.0f;
    }
}

void ScaleFixedPhysicalSize_Body(Scaler* self)
{
    VURDEL_METHOD_FRAME(ScaleFixedPhysicalSize_Body);
    // A reported DPI of 0 means the screen's density is unknown, and the configured fallback takes
    // its place.
    float dpi = Screen_get_dpi();
    if (dpi == 0.0f)
        dpi = self->m_FallbackScreenDpi;
    const float unitsPerInch = UnitsPerInch(self->m_PhysicalUnit);
    // Pixels per inch divided by units per inch leaves pixels per unit: 144 DPI with points is 144
    // / 72 = 2 pixels per point.
    PushScaleFactor(self, dpi / unitsPerInch);
    // Keeps sprites at physical size too. With the constructor's values this is 100 * 72 / 96 =
    // 75, so a 96-pixel sprite at 100 pixels per unit spans 96 / 100 * 75 = 72 points, which is
    // one inch.
    PushReferencePixelsPerUnit(self, self->m_ReferencePixelsPerUnit * unitsPerInch / self->m_DefaultSpriteDpi);
}

void ApplyScaling_Body(Scaler* self)
{
    VURDEL_METHOD_FRAME(ApplyScaling_Body);
    static const auto isRoot = CanvasMember<bool (*)(Canvas_t*)>("get_isRootCanvas", 0);
    static const auto renderMode = CanvasMember<int32_t (*)(Canvas_t*)>("get_renderMode", 0);
    // The null test must stay in front, since the root query is made on the canvas itself. A
    // nested canvas is left alone; only a root canvas is scaled.
    if (Object_op_Equality(self->m_Canvas, nullptr) || !isRoot(self->m_Canvas))
        return;
    if (renderMode(self->m_Canvas) == kWorldSpace)
    {
        // The lookup picks a subclass's version if there is one. Calling ScaleWorldCanvas_Body by
        // name would ignore it; the same holds for the three mode bodies below.
        OverrideOf<&ScaleWorldCanvas_Body>(self)(self);
        return;
    }
    switch (self->m_ScaleMode)
    {
        case kFixedPixelSize: OverrideOf<&ScaleFixedPixelSize_Body>(self)(self); break;
        case kScaleWithScreen: OverrideOf<&ScaleToScreen_Body>(self)(self); break;
        case kFixedPhysicalSize: OverrideOf<&ScaleFixedPhysicalSize_Body>(self)(self); break;
        // An unknown scale mode pushes nothing, so the canvas keeps the values it was last given.
        default: break;
    }
}

void Scaler_OnEnable(Scaler* self)
{
    VURDEL_METHOD_FRAME(Scaler_OnEnable);
    static VurdelReflectionType* canvasType = TypeObject(vurdel::ClassOf<Canvas_t>());
    // The canvas is looked up again on each enable, and this has to come before the apply call,
    // which returns early while m_Canvas is null.
    self->m_Canvas = static_cast<Canvas_t*>(Component_GetComponent(self, canvasType));
    CanvasScaler_ApplyScaling(self);
}
// Polling replaces change notices: nothing here listens for a new resolution or DPI. In frames
// where the results are unchanged, the push functions stop before writing to the canvas.
void Scaler_Update(Scaler* self) { VURDEL_RECEIVER(Scaler_Update); CanvasScaler_ApplyScaling(self); }
// Through the same change filter: a canvas already at 1 and 100 is not written.
void Scaler_OnDisable(Scaler* self)
{
    VURDEL_METHOD_FRAME(Scaler_OnDisable);
    // On a scaler that has pushed nothing yet, the cache still holds the constructor's 1 and 100,
    // so both calls return before m_Canvas is used.
    PushScaleFactor(self, 1.0f);
    PushReferencePixelsPerUnit(self, 100.0f);
}

// Keeps the sign: -0.000001 becomes -0.00001, while 0 goes to the positive limit. Values at or
// beyond the limit pass unchanged.
float AwayFromZero(float value)
{
    if (value > -kSmallestReferenceComponent && value < kSmallestReferenceComponent)
        return value < 0.0f ? -kSmallestReferenceComponent : kSmallestReferenceComponent;
    return value;
}

void CanvasScaler_ctor(Scaler* self)
{
    VURDEL_RECEIVER(CanvasScaler_ctor);
    self->m_ReferencePixelsPerUnit = 100.0f;
    self->m_ScaleFactor = 1.0f;
    self->m_ReferenceResolution = Vector2_t{800.0f, 600.0f};
    // Together with the fallback of 96 DPI, points give a scale of 96 / 72, about 1.33, on a
    // screen of unknown density.
    self->m_PhysicalUnit = kPoints;
    self->m_FallbackScreenDpi = 96.0f;
    self->m_DefaultSpriteDpi = 96.0f;
    self->m_DynamicPixelsPerUnit = 1.0f;
    // These two stand for values the canvas is taken to have already, so a first result of exactly
    // 1 or 100 is not written. They must stay equal to what Scaler_OnDisable pushes.
    self->m_LastScaleFactor = 1.0f;
    self->m_LastReferencePixelsPerUnit = 100.0f;
}
}

// The floor keeps the factor positive: 0 and -3 both become 0.01. The canvas sees the new factor
// at the next apply, not here.
void CanvasScaler_set_scaleFactor(Scaler* self, float value) { VURDEL_RECEIVER(CanvasScaler_set_scaleFactor); self->m_ScaleFactor = std::max(0.01f, value); }
// The components are corrected independently, so (0, 600) keeps its height and only the width is
// moved off 0.
void CanvasScaler_set_referenceResolution(Scaler* self, Vector2_t value)
{
    VURDEL_RECEIVER(CanvasScaler_set_referenceResolution);
    self->m_ReferenceResolution = Vector2_t{AwayFromZero(value.x), AwayFromZero(value.y)};
}
// This value is a divisor in ScaleFixedPhysicalSize_Body; the floor of 1 keeps a value set here
// from being 0 or negative.
void CanvasScaler_set_defaultSpriteDpi(Scaler* self, float value) { VURDEL_RECEIVER(CanvasScaler_set_defaultSpriteDpi); self->m_DefaultSpriteDpi = std::max(1.0f, value); }
// Entry point for OnEnable and Update. It goes through the override lookup, so a subclass that
// replaces ApplyScaling takes over the whole choice of mode.
void CanvasScaler_ApplyScaling(Scaler* self) { OverrideOf<&ApplyScaling_Body>(self)(self); }

VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.CanvasScaleMode { FixedPixelSize = 0, ScaleWithScreen = 1, FixedPhysicalSize = 2 }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.ScreenMatchMode { BlendWidthHeight = 0, ExpandToFit = 1, ShrinkToFit = 2 }") {}
VURDEL_TYPE("KestuEngine.UI.dll",
            "public enum KestuEngine.UI.PhysicalUnitKind { Centimetres = 0, Millimetres = 1, Inches = 2, Points = 3, Picas = 4 }") {}

VURDEL_CLASS(CanvasScaler_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Canvas Scaler\", 101)] [RequiredComponents(typeof(Canvas))] public class KestuEngine.UI.CanvasScaler : UIComponent")
{
    VURDEL_FIELD("[Tooltip(\"Determines how UI elements in the Canvas are scaled.\")] [SerializeField] private CanvasScaleMode m_ScaleMode",
                 m_ScaleMode);
    VURDEL_FIELD("[Tooltip(\"If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.\")] "
                 "[SerializeField] protected float m_ReferencePixelsPerUnit",
                 m_ReferencePixelsPerUnit);
    VURDEL_FIELD("[Tooltip(\"Scales all UI elements in the Canvas by this factor.\")] [SerializeField] protected float m_ScaleFactor", m_ScaleFactor);
    VURDEL_FIELD("[Tooltip(\"The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, and if "
                 "it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.\")] "
                 "[SerializeField] protected Vector2 m_ReferenceResolution",
                 m_ReferenceResolution);
    VURDEL_FIELD("[Tooltip(\"A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference "
                 "resolution.\")] [SerializeField] protected ScreenMatchMode m_ScreenMatchMode",
                 m_ScreenMatchMode);
    // The range is not enforced by set_matchBlend, which stores what it is given;
    // ScaleToScreen_Body clamps at the point of use.
    VURDEL_FIELD("[Tooltip(\"Determines if the scaling is using the width or height as reference, or a mix in between.\")] [ValueRange(0, 1)] "
                 "[SerializeField] protected float m_MatchBlend",
                 m_MatchBlend);
    VURDEL_FIELD("[Tooltip(\"The physical unit to specify positions and sizes in.\")] [SerializeField] protected PhysicalUnitKind m_PhysicalUnit",
                 m_PhysicalUnit);
    VURDEL_FIELD("[Tooltip(\"The DPI to assume if the screen DPI is not known.\")] [SerializeField] protected float m_FallbackScreenDpi",
                 m_FallbackScreenDpi);
    VURDEL_FIELD("[Tooltip(\"The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels Per "
                 "Unit' setting.\")] [SerializeField] protected float m_DefaultSpriteDpi",
                 m_DefaultSpriteDpi);
    VURDEL_FIELD("[Tooltip(\"The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.\")] "
                 "[SerializeField] protected float m_DynamicPixelsPerUnit",
                 m_DynamicPixelsPerUnit);
    // This field and the two below are working state without the SerializeField mark the settings
    // above carry: OnEnable fills the canvas, and the push functions maintain the other two.
    VURDEL_FIELD("private Canvas m_Canvas", m_Canvas);
    VURDEL_FIELD("private float m_LastScaleFactor", m_LastScaleFactor);
    VURDEL_FIELD("private float m_LastReferencePixelsPerUnit", m_LastReferencePixelsPerUnit);
    VURDEL_METHOD("protected .ctor()", CanvasScaler_ctor);
    VURDEL_METHOD("public CanvasScaleMode get_scaleMode()", (FieldValue<Scaler, int32_t, &Scaler::m_ScaleMode>));
    // A plain store, like most setters here. Only scale factor, reference resolution and default
    // sprite DPI go through functions that limit the value.
    VURDEL_METHOD("public void set_scaleMode(CanvasScaleMode value)", (StoreField<Scaler, int32_t, &Scaler::m_ScaleMode>));
    VURDEL_METHOD("public float get_referencePixelsPerUnit()", (FieldValue<Scaler, float, &Scaler::m_ReferencePixelsPerUnit>));
    VURDEL_METHOD("public void set_referencePixelsPerUnit(float value)", (StoreField<Scaler, float, &Scaler::m_ReferencePixelsPerUnit>));
    VURDEL_METHOD("public float get_scaleFactor()", (FieldValue<Scaler, float, &Scaler::m_ScaleFactor>));
    VURDEL_METHOD("public void set_scaleFactor(float value)", CanvasScaler_set_scaleFactor);
    VURDEL_METHOD("public Vector2 get_referenceResolution()", (FieldValue<Scaler, Vector2_t, &Scaler::m_ReferenceResolution>));
    VURDEL_METHOD("public void set_referenceResolution(Vector2 value)", CanvasScaler_set_referenceResolution);
    VURDEL_METHOD("public ScreenMatchMode get_screenMatchMode()", (FieldValue<Scaler, int32_t, &Scaler::m_ScreenMatchMode>));
    VURDEL_METHOD("public void set_screenMatchMode(ScreenMatchMode value)", (StoreField<Scaler, int32_t, &Scaler::m_ScreenMatchMode>));
    VURDEL_METHOD("public float get_matchBlend()", (FieldValue<Scaler, float, &Scaler::m_MatchBlend>));
    VURDEL_METHOD("public void set_matchBlend(float value)", (StoreField<Scaler, float, &Scaler::m_MatchBlend>));
    VURDEL_METHOD("public PhysicalUnitKind get_physicalUnit()", (FieldValue<Scaler, int32_t, &Scaler::m_PhysicalUnit>));
    VURDEL_METHOD("public void set_physicalUnit(PhysicalUnitKind value)", (StoreField<Scaler, int32_t, &Scaler::m_PhysicalUnit>));
    VURDEL_METHOD("public float get_fallbackScreenDpi()", (FieldValue<Scaler, float, &Scaler::m_FallbackScreenDpi>));
    VURDEL_METHOD("public void set_fallbackScreenDpi(float value)", (StoreField<Scaler, float, &Scaler::m_FallbackScreenDpi>));
    VURDEL_METHOD("public float get_defaultSpriteDpi()", (FieldValue<Scaler, float, &Scaler::m_DefaultSpriteDpi>));
    VURDEL_METHOD("public void set_defaultSpriteDpi(float value)", CanvasScaler_set_defaultSpriteDpi);
    VURDEL_METHOD("public float get_dynamicPixelsPerUnit()", (FieldValue<Scaler, float, &Scaler::m_DynamicPixelsPerUnit>));
    VURDEL_METHOD("public void set_dynamicPixelsPerUnit(float value)", (StoreField<Scaler, float, &Scaler::m_DynamicPixelsPerUnit>));
    VURDEL_METHOD("protected override void OnEnable()", Scaler_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", Scaler_OnDisable);
    VURDEL_METHOD("protected virtual void Update()", Scaler_Update);
    // This method and the four scaling methods after it are declared virtual, which is what gives
    // the OverrideOf calls above something to find.
    VURDEL_METHOD("protected virtual void ApplyScaling()", ApplyScaling_Body);
    VURDEL_METHOD("protected virtual void ScaleWorldCanvas()", ScaleWorldCanvas_Body);
    VURDEL_METHOD("protected virtual void ScaleFixedPixelSize()", ScaleFixedPixelSize_Body);
    VURDEL_METHOD("protected virtual void ScaleToScreen()", ScaleToScreen_Body);
    VURDEL_METHOD("protected virtual void ScaleFixedPhysicalSize()", ScaleFixedPhysicalSize_Body);
    // Not virtual: a subclass with its own scaling method calls these two, and so shares the
    // change filter and its cached values.
    VURDEL_METHOD("protected void PushScaleFactor(float scaleFactor)", PushScaleFactor);
    VURDEL_METHOD("protected void PushReferencePixelsPerUnit(float referencePixelsPerUnit)", PushReferencePixelsPerUnit);
}
}
