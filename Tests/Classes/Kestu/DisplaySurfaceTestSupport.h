#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/UI/KestuRenderingView.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Tests/Classes/Kestu/RecordingDisplayGL.h"

// A display connection over the recording GL and display device: a screen
// of 32 x 24 points at two pixels a point (64 x 48 pixels) drawn into
// through a rendering view of its size, at the selected API. The API, the
// flags and the layer kind are put back afterwards.
class RecordedDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Selects the API and runs the flag probe against the recording device.
    void SelectAPI(int32_t api);
    // recreateSurface with the settings (a render size of 0 or less is the screen's).
    SurfaceRebuild Recreate(int32_t samples, int32_t renderWidth = -1, int32_t renderHeight = -1, int32_t sRGB = 0, int32_t noDepth = 0,
                            int32_t textureCache = 0);
    KestuDisplaySurfaceGLES& Surface() { return *connection->surfaceGLES(); }

    // A framebuffer's part in the surface: "screen", "render", "msaa", "none" or its number.
    std::string FramebufferRole(uint64_t name);
    // A record's part: "render", "resolved", "system", "depth", "system depth" or "other".
    std::string RecordRole(uint64_t record);
    // The calls as lines of parts: "read msaa", "draw screen", "blit 64x48",
    // "invalidate GL_READ_FRAMEBUFFER: depth stencil", "copy resolved", "capture" ...
    std::vector<std::string> Describe(const std::vector<RecordingDisplayGL::Call>& calls);

    std::unique_ptr<RecordingDisplayGL> gl;
    StrongRef<UIScreen> screen;
    StrongRef<KestuRenderingView> view;
    StrongRef<DisplayConnection> connection;

private:
    RenderingAPI m_SavedAPI = kRenderingAPINone;
};
