#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// A context of the level's flavour on Mesa (ES 3.2 for levels 1 to 4, the
// desktop core version of levels 5 to 12), made current on this thread.
// Null when no EGL display exists or the driver refuses.
EAGLContext* CreateContextForLevel(int32_t level);

// RGBA8 texels of level 0 of a 2D texture, read through a framebuffer of
// its own; the framebuffer bound before is bound again.
std::vector<uint8_t> ReadTextureLevel0(GlesLayer& layer, GLuint texture, int32_t width, int32_t height);

// The context record ResetState asks: framebuffer 0 and a vertex array made
// on first use in the current context.
class TestContextDefaults : public GlesContextDefaults
{
public:
    explicit TestContextDefaults(GlesLayer& layer) : m_Layer(layer) {}
    GlesObjectName GetDefaultFramebuffer() override;
    GlesObjectName GetDefaultVertexArray() override;

private:
    GlesLayer& m_Layer;
    GlesObjectName m_VertexArray = kGlesNoObject;
};

// The property-name table that program reflection names uniforms with, for
// a test's life: Start makes it unless it exists; only the one that made it
// takes it down again (Stop, or destruction).
class TestPropertyNames
{
public:
    ~TestPropertyNames() { Stop(); }
    void Start()
    {
        if (PropertyNamesInitialized())
            return;
        InitializePropertyNames();
        m_Started = true;
    }
    void Stop()
    {
        if (m_Started)
            CleanupPropertyNames();
        m_Started = false;
    }

private:
    bool m_Started = false;
};

// A test with a current context, the process-wide capabilities saved and
// put back, and a layer initialised for the level (the caps say what level
// it runs). Skips, saying why, when no EGL display can be made.
class GlesContextTest : public ::testing::Test
{
protected:
    explicit GlesContextTest(int32_t level = 4) : m_Level(level) {}
    void SetUp() override;
    void TearDown() override;

    // A framebuffer with an RGBA8 colour renderbuffer, bound for drawing and reading.
    GlesObjectName CreateColorTarget(int32_t width, int32_t height, int32_t samples = 0);
    // Reads and forgets GL's pending errors without logging them.
    void DrainErrors();
    // RGBA8 pixels of the read framebuffer, bottom row first.
    std::vector<uint8_t> ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height);

    GlesLayer layer;
    TestContextDefaults contexts{layer};
    EAGLContext* context = nullptr;

private:
    int32_t m_Level;
    GraphicsCaps m_SavedCaps;
    std::vector<GLuint> m_Renderbuffers;
    std::vector<GlesObjectName> m_Framebuffers;
};

// A recording device whose render states, viewport and scissor reach GL
// through a DeviceStateGLES, as the OpenGL ES device's do.
class GlesStateTestDevice : public RecordingGfxDevice
{
public:
    explicit GlesStateTestDevice(DeviceStateGLES& state) : m_State(state) {}

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override { return m_State.CreateBlendState(state); }
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override { return m_State.CreateDepthState(state); }
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override { return m_State.CreateStencilState(state); }
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override { return m_State.CreateRasterState(state); }
    void SetBlendState(const DeviceBlendState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorOn; }
    RectInt GetScissorRect() const override { return m_Scissor; }

private:
    DeviceStateGLES& m_State;
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    bool m_ScissorOn = false;
};
