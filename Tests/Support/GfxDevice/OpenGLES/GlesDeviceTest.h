#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"

struct RenderSurfaceGLES;

// The OpenGL ES device on a Mesa context, the test playing the shell: the
// glue answers the rendering API the test chose and the back buffer is a
// colour and a depth renderbuffer of the test's size, handed to the device
// as the shell hands its display's. The device is the global one for the
// test; capabilities and glue are put back afterwards. Skips, saying why,
// where no EGL display can be made.
class GlesDeviceTest : public ::testing::Test
{
protected:
    explicit GlesDeviceTest(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x, int32_t shellAPI = 3, int32_t width = 64, int32_t height = 64)
        : m_Renderer(renderer), m_ShellAPI(shellAPI), m_Width(width), m_Height(height)
    {
    }
    void SetUp() override;
    void TearDown() override;

    // Makes the device (the start-up lines captured); null when it cannot be made.
    GfxDeviceGLES* CreateDevice();
    // A back buffer of RGBA8 colour and packed depth-stencil renderbuffers, made the device's.
    void CreateBackBuffer(int32_t width, int32_t height);
    void DestroyBackBuffer();
    // RGBA8 pixels of the device's current target, bottom row first.
    std::vector<uint8_t> ReadTarget(int32_t width, int32_t height);

    // A 2D colour render texture (render texture format, creation flags);
    // multisampled ones are renderbuffers without a texture. Destroyed
    // after the test unless the test destroys it with DestroyColor.
    RenderSurfaceHandle MakeColor(int32_t width, int32_t height, int32_t samples = 1, uint32_t format = 0, uint32_t flags = 0);
    void DestroyColor(RenderSurfaceHandle surface);
    // Renders into the colour surface alone.
    void Target(RenderSurfaceHandle color);

    static GlesShellGlue& Glue() { return GetGlesShellGlue(); }

    EAGLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceGLES* backColor = nullptr;
    RenderSurfaceGLES* backDepth = nullptr;

private:
    GfxDeviceRenderer m_Renderer;
    int32_t m_ShellAPI;
    int32_t m_Width;
    int32_t m_Height;
    GraphicsCaps m_SavedCaps;
    GlesShellGlue m_SavedGlue{};
    bool m_MadeTextureMap = false;
    std::vector<RenderSurfaceHandle> m_Surfaces;
};
