#include <gtest/gtest.h>

#include "Classes/KestuAppController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
GfxDevice* NoDevice(GfxDeviceRenderer, uint32_t) { return nullptr; }

TEST(ShellGraphics, WithoutAnOpenGLESBackEndNoAPIIsSelected)
{
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, nullptr);
    SelectRenderingAPI();
    EXPECT_EQ(GetSelectedRenderingAPI(), kRenderingAPINone);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, &NoDevice);
    SelectRenderingAPI();
    EXPECT_EQ(GetSelectedRenderingAPI(), kRenderingAPIOpenGLES3);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, nullptr);
    SetSelectedRenderingAPI(kRenderingAPINone);
}

TEST(ShellGraphicsDeathTest, ADeviceThatCannotBeMadeEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetConsoleHook(&ConsoleToStandardError);
            RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, &NoDevice);
            SelectRenderingAPI();
            StartEngineGraphics(false);
        },
        ::testing::ExitedWithCode(1), "gfx device intialization failed");
}
}
