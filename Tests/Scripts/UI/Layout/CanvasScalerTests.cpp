/*
 * Checks the scale factor and the reference pixels per unit that a canvas scaler gives its canvas
 * in each scale mode. The fixture sets up a 1600 by 300 screen and a root overlay canvas, and
 * replaces the script call that reads the screen density with one the cases control. Cases mostly
 * write the scaler's fields and run a frame, because the scaler recomputes in its Update, then
 * read the result from the native canvas. The screen and the density are shared by the whole
 * process, so the fixture resets them around each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// The screen density the scripts read. The device answers 0 here, which is
// what the cases see unless they set another.
float gScreenDpi = 0.0f;
// Reads the variable at the time of the call, so a case can change the density between frames
// without registering again.
float ScreenDpiOfTheCase() { return gScreenDpi; }
// Registered under the caller's whole name, which the runtime looks up
// before the engine's entry.
const bool kScreenDpiRegistered = (RegisterInternalCall("KestuEngine.Screen::get_dpi()", reinterpret_cast<const void*>(&ScreenDpiOfTheCase)), true);

class CanvasScaler : public LayoutTest
{
protected:
    CanvasScaler()
    {
        (void)kScreenDpiRegistered;
        // A density left by an earlier case would otherwise carry over, and the cases that rely on
        // the fallback would fail.
        gScreenDpi = 0.0f;
        InitScreenManager();
        SetScreenSize(1600, 300);
        rect = MakeRect("canvas");
        // The rect is a managed object, while the canvas is added to the native game object behind
        // it.
        GameObject& gameObject = *static_cast<GameObject*>(Component_get_gameObject(rect)->m_NativePtr);
        canvas = static_cast<::UI::Canvas*>(AddComponent(gameObject, ::UI::Canvas::GetTypeRecordStatic()));
        canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
    }
    ~CanvasScaler() override
    {
        // The size is put back while the screen manager still exists, so this has to come before
        // the release.
        SetScreenSize(0, 0);
        ReleaseScreenManager();
    }

    // A scaler of the mode, after the frame whose Update applied it.
    CanvasScaler_t* AddScaler(int32_t mode)
    {
        // The scaler goes on the canvas's own object, which is how it finds the canvas it scales.
        auto* scaler = static_cast<CanvasScaler_t*>(AddBehaviour(rect, vurdel::ClassOf<CanvasScaler_t>()));
        scaler->m_ScaleMode = mode;
        RunFrame();
        return scaler;
    }

    RectTransform_t* rect = nullptr;
    ::UI::Canvas* canvas = nullptr;
};

// Reference 800 by 600 on a screen of 1600 by 300: twice as wide, half as high.
TEST_F(CanvasScaler, ScalingWithTheScreenMatchesWidthHeightOrABlendInLogSpace)
{
    struct Case
    {
        int32_t match;
        float blend;
        float scale;
    };
    // The width ratio is 1600 / 800 = 2 and the height ratio 300 / 600 = 0.5. Their base 2
    // logarithms are 1 and -1, so a blend of 0.5 gives 0 and a scale of 1, where a plain average
    // would give 1.25. A blend of 3 is held to 1, the height alone. Expanding takes the smaller
    // ratio and shrinking the larger.
    const Case cases[] = {
        {kBlendWidthHeight, 0.0f, 2.0f}, {kBlendWidthHeight, 1.0f, 0.5f}, {kBlendWidthHeight, 0.5f, 1.0f}, {kBlendWidthHeight, 3.0f, 0.5f},
        {kExpandToFit, 0.0f, 0.5f},      {kShrinkToFit, 0.0f, 2.0f},
    };
    CanvasScaler_t* scaler = AddScaler(kScaleWithScreen);
    for (const Case& c : cases)
    {
        scaler->m_ScreenMatchMode = c.match;
        scaler->m_MatchBlend = c.blend;
        RunFrame();
        EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-6f) << "match " << c.match << " blend " << c.blend;
        EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    }
    // Another match mode scales by 0, which the canvas raises to its own least.
    scaler->m_ScreenMatchMode = 7;
    RunFrame();
    EXPECT_EQ(scaler->m_LastScaleFactor, 0.0f);
}

TEST_F(CanvasScaler, AFixedPhysicalSizeScalesByTheScreensDensityOrTheFallback)
{
    struct Case
    {
        float dpi;
        int32_t unit;
        float scale, referencePixelsPerUnit;
    };
    // The scale is the density over the units in an inch: 254 / 2.54 = 100 for centimetres. The
    // reference is 100 times those units over 96, so points give 100 * 72 / 96 = 75. A density of
    // 0 falls back to 96, and the unknown unit 9 counts as inches.
    const Case cases[] = {
        {326.0f, kPoints, 326.0f / 72.0f, 75.0f},
        {0.0f, kPoints, 96.0f / 72.0f, 75.0f},
        {254.0f, kCentimetres, 100.0f, 100.0f * 2.54f / 96.0f},
        {96.0f, kInches, 96.0f, 100.0f / 96.0f},
        {96.0f, 9, 96.0f, 100.0f / 96.0f},
    };
    CanvasScaler_t* scaler = AddScaler(kFixedPhysicalSize);
    for (const Case& c : cases)
    {
        gScreenDpi = c.dpi;
        scaler->m_PhysicalUnit = c.unit;
        RunFrame();
        EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), c.scale) << c.dpi << " dpi, unit " << c.unit;
        EXPECT_FLOAT_EQ(canvas->GetReferencePixelsPerUnit(), c.referencePixelsPerUnit) << c.dpi << " dpi, unit " << c.unit;
    }
    gScreenDpi = 326.0f;
    scaler->m_PhysicalUnit = kPoints;
    RunFrame();
    // The table computes its expectation with the same division, so this pins the result to a
    // plain number: 326 / 72 is about 4.528.
    EXPECT_NEAR(canvas->GetScaleFactor(), 4.53f, 0.005f);
}

TEST_F(CanvasScaler, DisablingPutsBackScaleOneAndOneHundredPixelsPerUnit)
{
    CanvasScaler_t* scaler = AddScaler(kFixedPhysicalSize);
    // Shows that the scaler did move the value away from 100, without which the check after
    // disabling would prove nothing.
    ASSERT_FLOAT_EQ(canvas->GetReferencePixelsPerUnit(), 75.0f);
    SetEnabled(scaler, false);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
}

// The canvas is written only when the computed value changed.
TEST_F(CanvasScaler, AnUnchangedResultLeavesTheCanvasAlone)
{
    CanvasScaler_t* scaler = AddScaler(kFixedPixelSize);
    CanvasScaler_set_scaleFactor(scaler, 3.0f);
    RunFrame();
    ASSERT_EQ(canvas->GetScaleFactor(), 3.0f);
    // Written behind the scaler's back. The scaler computes 3 again, the same as its last result,
    // so the 7 stays. The later 4 differs from that 3 and is written.
    canvas->SetScaleFactor(7.0f);
    RunFrame();
    EXPECT_EQ(canvas->GetScaleFactor(), 7.0f);
    CanvasScaler_set_scaleFactor(scaler, 4.0f);
    RunFrame();
    EXPECT_EQ(canvas->GetScaleFactor(), 4.0f);
}

TEST_F(CanvasScaler, AWorldCanvasTakesTheDynamicPixelsPerUnitAndANestedCanvasNothing)
{
    // In world mode the scale mode is not used: the factor is the dynamic pixels per unit,
    // although the scaler is set to scale with the screen.
    canvas->SetRenderMode(::UI::kRenderModeWorld);
    CanvasScaler_t* scaler = AddScaler(kScaleWithScreen);
    scaler->m_DynamicPixelsPerUnit = 2.5f;
    scaler->m_ReferencePixelsPerUnit = 50.0f;
    RunFrame();
    EXPECT_EQ(canvas->GetScaleFactor(), 2.5f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 50.0f);

    RectTransform_t* inner = MakeRect("nested", rect);
    GameObject& nestedObject = *static_cast<GameObject*>(Component_get_gameObject(inner)->m_NativePtr);
    auto* nested = static_cast<::UI::Canvas*>(AddComponent(nestedObject, ::UI::Canvas::GetTypeRecordStatic()));
    // The rest of the case means something only if this canvas sits below another one.
    ASSERT_FALSE(nested->IsRootCanvas());
    auto* nestedScaler = static_cast<CanvasScaler_t*>(AddBehaviour(inner, vurdel::ClassOf<CanvasScaler_t>()));
    CanvasScaler_set_scaleFactor(nestedScaler, 9.0f);
    RunFrame();
    EXPECT_EQ(canvas->GetScaleFactor(), 2.5f) << "the nested scaler leaves the root alone";
}

TEST_F(CanvasScaler, SettersKeepTheFactorsAndTheReferenceAwayFromZero)
{
    CanvasScaler_t* scaler = AddScaler(kFixedPixelSize);
    CanvasScaler_set_scaleFactor(scaler, 0.0f);
    EXPECT_EQ(scaler->m_ScaleFactor, 0.01f);
    CanvasScaler_set_defaultSpriteDpi(scaler, 0.5f);
    EXPECT_EQ(scaler->m_DefaultSpriteDpi, 1.0f);
    // A component closer to zero than 0.00001 is pushed out to that distance and keeps its sign,
    // with 0 itself going to the positive side. Larger values such as -3 are stored as given.
    const struct
    {
        Vector2_t given, stored;
    } cases[] = {
        {{0.0f, 600.0f}, {0.00001f, 600.0f}},
        {{-0.000001f, 0.000002f}, {-0.00001f, 0.00001f}},
        {{-3.0f, 0.00001f}, {-3.0f, 0.00001f}},
    };
    for (const auto& c : cases)
    {
        CanvasScaler_set_referenceResolution(scaler, c.given);
        EXPECT_EQ(scaler->m_ReferenceResolution.x, c.stored.x) << c.given.x;
        EXPECT_EQ(scaler->m_ReferenceResolution.y, c.stored.y) << c.given.y;
    }
}
}
