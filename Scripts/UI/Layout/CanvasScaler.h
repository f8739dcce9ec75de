#pragma once
#include <cstdint>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.CanvasScaler: sets the scale factor and reference pixels
// per unit of the root canvas on its object, every frame, from a fixed
// factor, the screen against a reference resolution, or the screen's
// density. The canvas is written only when a value changed; disabling puts
// back 1 and 100. Main thread.
namespace KestuEngine::UI
{
enum CanvasScaleMode : int32_t
{
    kFixedPixelSize = 0,
    kScaleWithScreen = 1,
    kFixedPhysicalSize = 2,
};
enum ScreenMatchMode : int32_t
{
    kBlendWidthHeight = 0,
    kExpandToFit = 1,
    kShrinkToFit = 2,
};
enum PhysicalUnitKind : int32_t
{
    kCentimetres = 0,
    kMillimetres = 1,
    kInches = 2,
    kPoints = 3,
    kPicas = 4,
};

struct CanvasScaler_t : UIComponent_t
{
    int32_t m_ScaleMode;
    float m_ReferencePixelsPerUnit;
    float m_ScaleFactor;
    Vector2_t m_ReferenceResolution;
    int32_t m_ScreenMatchMode;
    float m_MatchBlend;
    int32_t m_PhysicalUnit;
    float m_FallbackScreenDpi;
    float m_DefaultSpriteDpi;
    float m_DynamicPixelsPerUnit;
    vurdel::Ref<Canvas_t> m_Canvas;
    float m_LastScaleFactor;
    float m_LastReferencePixelsPerUnit;
};

// At least 0.01.
void CanvasScaler_set_scaleFactor(CanvasScaler_t* self, float value);
// A component within 0.00001 of 0 becomes 0.00001 with its sign (+ for 0).
void CanvasScaler_set_referenceResolution(CanvasScaler_t* self, Vector2_t value);
// At least 1.
void CanvasScaler_set_defaultSpriteDpi(CanvasScaler_t* self, float value);
void CanvasScaler_ApplyScaling(CanvasScaler_t* self);
}
