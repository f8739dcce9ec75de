/*
 * Puts a recording OpenGL ES 3.x device under capabilities that claim only context level 2, then
 * checks that PlayerInitEngineGraphics returns false, logs the GPU's name with the required and
 * found versions, and never mentions the global managers file.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/EngineStartup.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using GraphicsRequirementStartup = PlayerStartupTest;

TEST_F(GraphicsRequirementStartup, ADeviceBelowTheLevelStopsStartUp)
{
    const GraphicsCaps saved = GetGraphicsCaps();
    // A reference to the process-wide caps, so the edits below are what start-up reads; the copy
    // above puts them back at the end.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = "Old GPU";
    caps.hasLinearRendering = true;
    caps.gles.contextLevel = 2;
    caps.gles.glVersionMajor = 2;
    caps.gles.glVersionMinor = 0;
    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);

    CapturedLog log;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    EXPECT_NE(log.Console().find("PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. Your GPU (Old GPU) or "
                                 "OpenGL ES drivers only supports OpenGL 2.0\n"),
              std::string::npos)
        << log.Console();
    EXPECT_EQ(log.Console().find("globalgamemanagers"), std::string::npos) << "nothing is loaded after the refusal";

    // The device is a local, so the global pointer is cleared before it goes out of scope.
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = saved;
}
} // namespace
