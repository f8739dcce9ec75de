/*
 * Checks that shader time values reach the current device's built-in parameters, and that a pass
 * context copies in full. The first test goes through the current device, the second writes
 * straight into a parameter block, and the third works on the process-wide pass context. Two of
 * them change global state, so each puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
void ExpectVector(const Vector4f& actual, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
    EXPECT_FLOAT_EQ(actual.z, z) << what;
    EXPECT_FLOAT_EQ(actual.w, w) << what;
}
}

TEST(ShaderTimeParameters, TimeTenGivesEveryTimeVector)
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    // Cleared first, so that the later check on the flag proves the time call itself raised it.
    device.GetBuiltinParamValues().dirty = false;
    SetShaderTimeParameters(10.0f);
    const BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // At time 10 the parts are 10/20, 10, 2*10 and 3*10.
    ExpectVector(builtins.Vector(kShaderVecTime), 0.5f, 10.0f, 20.0f, 30.0f, "_Time");
    ExpectVector(builtins.Vector(kShaderVecSinTime), std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f), "_SinTime");
    ExpectVector(builtins.Vector(kShaderVecCosTime), std::cos(1.25f), std::cos(2.5f), std::cos(5.0f), std::cos(10.0f), "_CosTime");
    const float pi = 3.1415927f;
    ExpectVector(builtins.Vector(kShaderVecPiTime), std::fmod(10.0f, pi), std::fmod(20.0f, pi), std::fmod(30.0f, pi), std::fmod(40.0f, pi),
                 "_PiTime");
    EXPECT_TRUE(builtins.dirty);
    // The recording device lives on this test's stack, so the global pointer must stop referring
    // to it before the test returns.
    SetGfxDevice(previous);
}

TEST(ShaderTimeParameters, DeltasAreClampedBeforeTheirInverses)
{
    struct Case
    {
        float delta, smooth;
        float dt, inverse, sdt, smoothInverse;
    };
    // Clamping comes before the division: 0.5 is cut to 0.2 and inverts to 5, while 0 and -1 are
    // raised to 0.005 and invert to 200, so a zero delta never divides by zero.
    const Case cases[] = {{0.5f, 0.001f, 0.2f, 5.0f, 0.005f, 200.0f}, {0.05f, 0.1f, 0.05f, 20.0f, 0.1f, 10.0f}, {0.0f, -1.0f, 0.005f, 200.0f, 0.005f, 200.0f}};
    for (const Case& c : cases)
    {
        BuiltinShaderParamValues builtins;
        ResetBuiltinShaderParamValues(builtins);
        WriteShaderTimeParameters(builtins, 1.0f, c.delta, c.smooth);
        ExpectVector(builtins.Vector(kShaderVecDeltaTime), c.dt, c.inverse, c.sdt, c.smoothInverse, "kestu_DeltaTime");
    }
}

TEST(ShaderPassContext, CopyTakesTheWordKeywordsPropertiesAndFlags)
{
    // The runtime's start made it.
    ASSERT_NE(GetGlobalPassContextPtr(), nullptr);
    ShaderPassContext& global = GetGlobalPassContext();
    // These checks need the global context in its starting state, so a test that changes it has to
    // recreate it afterwards, as this one does at its end.
    EXPECT_EQ(global.word, 0);
    EXPECT_TRUE(global.passesSetStencil);
    EXPECT_FALSE(global.jobifiedRendering);
    EXPECT_FALSE(global.keywords.IsEnabled(3));
    global.word = 7;
    global.keywords.Enable(40);
    global.passesSetStencil = false;
    FastPropertyName name;
    name.Init("_PassContextValue");
    global.properties->SetFloat(name, 0, 2.5f);
    ShaderPassContext copy;
    copy.CopyFrom(global);
    EXPECT_EQ(copy.word, 7);
    EXPECT_TRUE(copy.keywords.IsEnabled(40));
    EXPECT_FALSE(copy.passesSetStencil);
    ASSERT_GE(copy.properties->FindPropertyIndex(name, PropertyKind::Float), 0);
    EXPECT_FLOAT_EQ(copy.properties->GetFloat(copy.properties->FindPropertyIndex(name, PropertyKind::Float)), 2.5f);
    DestroyGlobalPassContext();
    EXPECT_EQ(GetGlobalPassContextPtr(), nullptr);
    CreateGlobalPassContext(); // as the runtime left it
}
