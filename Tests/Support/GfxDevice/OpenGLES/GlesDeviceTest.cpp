/*
 * Runs the OpenGL ES device inside a gtest fixture. SetUp makes a current context, then the
 * texture-id map and the shell glue, then the device, then its back buffer; each step needs the
 * earlier ones in place. TearDown goes back through them, deleting surfaces and device while the
 * context still exists. Capabilities and glue are process-wide, so they are saved before anything
 * else and written back last.
 */
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"

#include <algorithm>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// SelectedRenderingAPI is a free function with no fixture to read from, so SetUp copies m_ShellAPI
// here before the glue gets the function.
int32_t s_ShellAPI = 3;
int32_t SelectedRenderingAPI() { return s_ShellAPI; }

// Mesa's ES contexts serve every ES level; the desktop renderer needs core 4.5.
int32_t ContextLevelFor(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLCore ? kGfxLevelCore45 : kGfxLevelES31AEP;
}
} // namespace

void GlesDeviceTest::SetUp()
{
    // Saved before the skip below, because gtest calls TearDown after a skipped or failed SetUp
    // too, and TearDown writes both back unconditionally.
    m_SavedCaps = GetGraphicsCaps();
    m_SavedGlue = Glue();
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    context = CreateContextForLevel(ContextLevelFor(m_Renderer));
    ASSERT_NE(context, nullptr) << "the EGL display exists, but Mesa made no context for renderer " << m_Renderer;
    // The map may already exist; m_MadeTextureMap makes TearDown destroy it only when this fixture
    // initialised it.
    if (!TextureIdMap::IsInitialized())
    {
        TextureIdMap::Initialize();
        m_MadeTextureMap = true;
    }
    s_ShellAPI = m_ShellAPI;
    Glue() = GlesShellGlue{};
    Glue().selectedRenderingAPI = &SelectedRenderingAPI;
    ASSERT_NE(CreateDevice(), nullptr);
    CreateBackBuffer(m_Width, m_Height);
}

void GlesDeviceTest::TearDown()
{
    if (device != nullptr)
    {
        // Moves rendering back to the back buffer first, so that no surface destroyed in the loop
        // is still the current target.
        device->SetRenderTargets(device->GetFramebufferState().GetBackBufferSetup());
        for (RenderSurfaceHandle& surface : m_Surfaces)
            device->DestroyRenderSurface(surface);
        m_Surfaces.clear();
        DestroyBackBuffer();
        device->FinishRendering();
        // Both global pointers are cleared before the delete, so neither is left naming a freed
        // device.
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        KESTU_DELETE(device, kMemGfxDevice);
        device = nullptr;
    }
    if (context != nullptr)
        EAGLContext::Destroy(context);
    if (m_MadeTextureMap)
        TextureIdMap::Destroy();
    Glue() = m_SavedGlue;
    GetGraphicsCaps() = m_SavedCaps;
}

GfxDeviceGLES* GlesDeviceTest::CreateDevice()
{
    CapturedLog quiet;
    quiet.SetSuppressConsole(true);
    device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(m_Renderer));
    if (device != nullptr)
    {
        SetGfxDevice(device);
        SetRealGfxDevice(device);
    }
    return device;
}

void GlesDeviceTest::CreateBackBuffer(int32_t width, int32_t height)
{
    GlesLayer& layer = device->GetLayer();
    KestuSurfaceDescription description{width, height, 1, 1, true};
    const GLuint color = layer.CreateRenderbuffer(0, GL_RGBA8, width, height);
    const GLuint depth = layer.CreateRenderbuffer(0, GL_DEPTH24_STENCIL8, width, height);
    backColor = device->CreateExternalSurface(nullptr, true, kTexDim2D, 0, color, GL_RGBA8, 0, description);
    backDepth = device->CreateExternalSurface(nullptr, false, kTexDim2D, 0, depth, GL_DEPTH24_STENCIL8, 0, description);
    device->SetBackBufferColorDepthSurface(backColor, backDepth);
    device->InstallBackBufferSurfaces();
    device->SetRenderTargets(device->GetFramebufferState().GetBackBufferSetup());
    device->SetViewport(RectInt{0, 0, width, height});
}

void GlesDeviceTest::DestroyBackBuffer()
{
    // The loop goes over the addresses of the two members, so that it can null them; a second call
    // then finds nothing to destroy.
    for (RenderSurfaceGLES** surface : {&backColor, &backDepth})
    {
        if (*surface == nullptr)
            continue;
        device->DestroyRenderSurfacePlatform(*surface);
        device->DeallocRenderSurface(*surface);
        *surface = nullptr;
    }
}

std::vector<uint8_t> GlesDeviceTest::ReadTarget(int32_t width, int32_t height)
{
    // Four bytes a pixel with tightly packed rows: 64 by 64 needs 16384 bytes at a stride of 256.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    device->ReadbackRGBA32(0, 0, width, height, pixels.data(), static_cast<uint64_t>(width) * 4);
    return pixels;
}

RenderSurfaceHandle GlesDeviceTest::MakeColor(int32_t width, int32_t height, int32_t samples, uint32_t format, uint32_t flags)
{
    const TextureID texture = samples > 1 ? 0 : device->CreateTextureID();
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(texture, width, height, samples, 1, kTexDim2D, format, flags);
    m_Surfaces.push_back(surface);
    return surface;
}

void GlesDeviceTest::DestroyColor(RenderSurfaceHandle surface)
{
    // Taken off the list first, or TearDown would destroy the surface a second time.
    m_Surfaces.erase(std::remove(m_Surfaces.begin(), m_Surfaces.end(), surface), m_Surfaces.end());
    device->DestroyRenderSurface(surface);
}

void GlesDeviceTest::Target(RenderSurfaceHandle color)
{
    device->SetRenderTargets(MakeSingleSurfaceSetup(color.object, nullptr));
}
