/*
 * Gives tests a current GL context at a chosen level and small helpers that read pixels back.
 * CreateContextForLevel turns a level into an ES or desktop core context; GlesContextTest builds
 * on it, initialises the layer and remembers the objects it makes, so that TearDown can delete
 * them before the context goes. GlesStateTestDevice writes each set call to the recording log
 * first and then applies it through the shared DeviceStateGLES.
 */
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Support/CapturedLog.h"

std::vector<uint8_t> ReadTextureLevel0(GlesLayer& layer, GLuint texture, int32_t width, int32_t height)
{
    const GlesEntryPoints& api = layer.GetEntryPoints();
    GLint previous = 0;
    api.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The 0xEE fill makes texels that glReadPixels did not write stand out, where zeros could pass
    // for black.
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xEE);
    EXPECT_EQ(api.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // GL_FRAMEBUFFER_BINDING gave the draw binding, and binding to GL_FRAMEBUFFER sets draw and
    // read together, so both end on the earlier draw framebuffer.
    api.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    api.glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

EAGLContext* CreateContextForLevel(int32_t level)
{
    if (!EAGLIsAvailable())
        return nullptr;
    EAGLContext* context;
    if (IsGfxLevelES(level))
        context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    else
    {
        const int32_t major = level <= kGfxLevelCore33 ? 3 : 4;
        // Relies on the 4.x levels being consecutive: kGfxLevelCore45 lies five above
        // kGfxLevelCore40, which gives major 4 and minor 5.
        const int32_t minor = level == kGfxLevelCore32 ? 2 : level == kGfxLevelCore33 ? 3 : level - kGfxLevelCore40;
        context = EAGLContext::Create(kEAGLRenderingAPIOpenGLCore, nullptr, major, minor);
    }
    // A context that cannot be made current is destroyed here, so callers get either a current
    // context or null.
    if (context != nullptr && !EAGLContext::SetCurrentContext(context))
    {
        EAGLContext::Destroy(context);
        return nullptr;
    }
    return context;
}

GlesObjectName TestContextDefaults::GetDefaultFramebuffer()
{
    return GlesObjectName{0, m_Layer.GetCurrentContext()};
}

GlesObjectName TestContextDefaults::GetDefaultVertexArray()
{
    // Name 0 means not made yet. The array is generated once, in whatever context is current at
    // the first call.
    if (m_VertexArray.name == 0)
        m_VertexArray = m_Layer.GenVertexArray();
    return m_VertexArray;
}

void GlesContextTest::SetUp()
{
    // Must come before the skip, since TearDown restores the capabilities even when SetUp stopped
    // early.
    m_SavedCaps = GetGraphicsCaps();
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    context = CreateContextForLevel(m_Level);
    ASSERT_NE(context, nullptr) << "the EGL display exists, but Mesa made no context for level " << m_Level;
    // The driver and its extension list are printed at every initialisation.
    CapturedLog quiet;
    layer.Init(m_Level);
}

void GlesContextTest::TearDown()
{
    if (context != nullptr)
    {
        // The framebuffers and renderbuffers are deleted while their context still exists;
        // destroying the context comes last.
        const GlesEntryPoints& api = layer.GetEntryPoints();
        for (GlesObjectName& framebuffer : m_Framebuffers)
            layer.DeleteFramebuffer(framebuffer, kGlesNoObject);
        for (GLuint& renderbuffer : m_Renderbuffers)
            layer.DeleteRenderbuffer(renderbuffer);
        if (api.glFinish != nullptr)
            api.glFinish();
        EAGLContext::Destroy(context);
    }
    GetGraphicsCaps() = m_SavedCaps;
}

GlesObjectName GlesContextTest::CreateColorTarget(int32_t width, int32_t height, int32_t samples)
{
    const GlesEntryPoints& api = layer.GetEntryPoints();
    const GLuint color = layer.CreateRenderbuffer(samples, GL_RGBA8, width, height);
    m_Renderbuffers.push_back(color);
    const GlesObjectName framebuffer = layer.GenFramebuffer();
    m_Framebuffers.push_back(framebuffer);
    layer.BindFramebuffer(0, framebuffer);
    layer.BindFramebuffer(1, framebuffer);
    api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    EXPECT_EQ(api.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    api.glViewport(0, 0, width, height);
    return framebuffer;
}

void GlesContextTest::DrainErrors()
{
    const GlesEntryPoints& api = layer.GetEntryPoints();
    // The limit ends the loop where glGetError keeps reporting an error, as it can without a
    // working context.
    for (int i = 0; i < 64 && api.glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

std::vector<uint8_t> GlesContextTest::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    layer.GetEntryPoints().glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GlesStateTestDevice::SetBlendState(const DeviceBlendState* state)
{
    RecordingGfxDevice::SetBlendState(state);
    // The cast needs a state made by this device's own CreateBlendState, which gets it from
    // m_State; the depth, stencil and raster setters have the same rule.
    m_State.SetBlendState(static_cast<const DeviceBlendStateGLES*>(state), GlesRenderTargetFacts{});
}

void GlesStateTestDevice::SetDepthState(const DeviceDepthState* state)
{
    RecordingGfxDevice::SetDepthState(state);
    m_State.SetDepthState(static_cast<const DeviceDepthStateGLES*>(state), GlesRenderTargetFacts{});
}

void GlesStateTestDevice::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    RecordingGfxDevice::SetStencilState(state, stencilRef);
    m_State.SetStencilState(static_cast<const DeviceStencilStateGLES*>(state), stencilRef);
}

void GlesStateTestDevice::SetRasterState(const DeviceRasterState* state)
{
    RecordingGfxDevice::SetRasterState(state);
    m_State.SetRasterState(static_cast<const DeviceRasterStateGLES*>(state), GetRenderState());
}

void GlesStateTestDevice::SetViewport(const RectInt& rect)
{
    RecordingGfxDevice::SetViewport(rect);
    // Kept here because the getters of this class answer from their own members and, unlike the
    // recording ones, add no line to the log.
    m_Viewport = rect;
    m_State.GetLayer().GetEntryPoints().glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GlesStateTestDevice::SetScissorRect(const RectInt& rect)
{
    RecordingGfxDevice::SetScissorRect(rect);
    m_Scissor = rect;
    m_ScissorOn = true;
    m_State.GetLayer().Enable(kGlesScissorTest);
    m_State.GetLayer().GetEntryPoints().glScissor(rect.x, rect.y, rect.width, rect.height);
}

void GlesStateTestDevice::DisableScissor()
{
    RecordingGfxDevice::DisableScissor();
    // m_Scissor is left alone, so GetScissorRect still gives the last rectangle after the test is
    // switched off.
    m_ScissorOn = false;
    m_State.GetLayer().Disable(kGlesScissorTest);
}
