/*
 * Checks the device's render-target handling by the GL calls that reach the driver. A typical test
 * sets a target, opens a GlesCallTrace on the device's layer, then changes or destroys targets and
 * counts the recorded calls by name. Setting a target leaves a pending setup, which a clear or
 * ApplyPendingRenderTargets turns into GL work, so a count depends on which of these has run.
 * Taking calls from a trace also empties it, so a count covers the time since the last take.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"

// The device's render targets watched at the GL calls they make.
namespace
{
class GlesFramebuffers : public GlesDeviceTest
{
protected:
    // One sample and format 0, so a test names just the size and the creation flags it is about.
    RenderSurfaceHandle MakeColorWithFlags(int32_t width, int32_t height, uint32_t flags) { return MakeColor(width, height, 1, 0, flags); }
    // Gives the state of the context that is active at the call. A reference kept across
    // SetActiveContext goes on meaning the earlier context, which the two-context test below uses.
    FramebufferGLES& Framebuffers() { return device->GetFramebufferState(); }
};
} // namespace

TEST_F(GlesFramebuffers, AnEqualSetupMakesNoGLCall)
{
    const RenderSurfaceHandle color = MakeColor(32, 32);
    Target(color);
    // The clear applies the setup, so the framebuffer already exists and is bound before the trace
    // opens.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    GlesCallTrace trace(device->GetLayer());
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const std::vector<std::string> calls = TakeCallNames(trace);
    EXPECT_EQ(CountCallsNamed(calls, "glBindFramebuffer"), 0u);
    EXPECT_EQ(CountCallsNamed(calls, "glGenFramebuffers"), 0u);
    EXPECT_EQ(CountCallsNamed(calls, "glViewport"), 0u);
    // The clear itself is not filtered out as a repeat. Its one call also proves the trace was
    // recording, so the zeros above are real.
    EXPECT_EQ(CountCallsNamed(calls, "glClear"), 1u);
}

TEST_F(GlesFramebuffers, AWholeTargetClearAfterDontCareLoadsIsOneClear)
{
    const RenderSurfaceHandle color = MakeColor(32, 32);
    // A don't-care load is turned into a clear when the setup is applied. Here the clear that
    // follows covers the whole target, so the two must merge: 1 glClear, not 2.
    color.object->loadAction = kRenderBufferDontCare;
    GlesCallTrace trace(device->GetLayer());
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glClear"), 1u);

    // A draw-time apply of a don't-care load clears on its own.
    color.object->loadAction = kRenderBufferDontCare;
    // Leaves color first, so that setting it again is a change of target and not a repeat of the
    // setup already applied.
    Target(MakeColor(16, 16));
    Target(color);
    // Applies the setup as a draw would, with no Clear call that could account for the glClear
    // counted next.
    Framebuffers().ApplyPendingRenderTargets();
    EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glClear"), 1u);
    EXPECT_EQ(color.object->loadAction, kRenderBufferLoad) << "load actions are consumed when the setup is applied";
}

TEST_F(GlesFramebuffers, ContentsDiscardedWhileBoundAreInvalidatedWhenLeftAndOnesDiscardedBeforeABindAreCleared)
{
    // Without the extension or version that brings glInvalidateFramebuffer, the counts below could
    // not be met, so the test stops here.
    ASSERT_TRUE(GetGraphicsCaps().gles.hasInvalidateFramebuffer);
    RenderSurfaceHandle color = MakeColor(32, 32);
    const RenderSurfaceHandle other = MakeColor(16, 16);
    Target(color);
    // Applies the setup, so color is really bound when it is discarded below. The second half
    // discards it while it is not bound, which takes the other path.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    GlesCallTrace trace(device->GetLayer());
    device->DiscardContents(color);
    EXPECT_TRUE(TakeCalls(trace).empty()) << "the store action waits for the target to be left";
    Target(other);
    // The prefix fixes the target and a count of one attachment. It stops before the last
    // argument, the attachment pointer, which has no predictable value.
    const std::string invalidate = "glInvalidateFramebuffer(" + std::to_string(GL_FRAMEBUFFER) + ", 1, ";
    std::vector<std::string> calls = TakeCalls(trace);
    EXPECT_EQ(CountCallsNamed(calls, "glInvalidateFramebuffer"), 1u);
    EXPECT_TRUE(HasCallStartingWith(calls, invalidate)) << (calls.empty() ? std::string("no call") : calls.front());
    // Applies the setup of the other target, then the trace is emptied so that the second half
    // counts from zero.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    trace.Clear();

    // Not in the set-up: its next bind clears it instead of loading it, and
    // only a device that invalidates on load would also invalidate.
    device->DiscardContents(color);
    Target(color);
    Framebuffers().ApplyPendingRenderTargets();
    calls = TakeCallNames(trace);
    EXPECT_EQ(CountCallsNamed(calls, "glClear"), 1u);
    EXPECT_EQ(CountCallsNamed(calls, "glInvalidateFramebuffer"), GetGraphicsCaps().gles.invalidateOnLoad ? 1u : 0u);
}

TEST_F(GlesFramebuffers, ASurfaceDestroyedInOneContextLeavesTheOtherAtItsNextActivation)
{
    const RenderSurfaceHandle color = MakeColor(16, 16);
    // The share group makes the texture visible in both contexts. Framebuffer objects are never
    // shared in GL, so one made in the second context can be deleted only while that context is
    // current; hence the queue this test follows.
    EAGLContext* second = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, context->GetSharegroup());
    ASSERT_NE(second, nullptr);

    // The render texture gets a framebuffer in the second context.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(second));
    // The thread's context is switched first and the device told second, because SetActiveContext
    // may issue GL calls at once, as the deletion below shows.
    device->SetActiveContext(second->GetHandle());
    FramebufferGLES& other = Framebuffers();
    // A baseline, since the context may already hold framebuffers of its own. The count should go
    // from before to before + 1 and back.
    const size_t before = other.GetCachedFramebufferCount();
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(other.GetCachedFramebufferCount(), before + 1);

    // Destroyed while the master is current: the second context only queues it.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    device->SetActiveContext(GfxContextMapGLES::kCurrentThreadContext);
    DestroyColor(color);
    EXPECT_EQ(other.GetCachedFramebufferCount(), before + 1);
    // The cached framebuffer has to wait, but the pending setup lets go of the surface at once, so
    // nothing later applies a destroyed surface.
    EXPECT_FALSE(SetupRefersTo(other.GetPendingSetup(), color.object));

    ASSERT_TRUE(EAGLContext::SetCurrentContext(second));
    GlesCallTrace trace(device->GetLayer());
    // Activation alone works off the queue: no target is set and nothing is drawn before the calls
    // are taken.
    device->SetActiveContext(second->GetHandle());
    const std::vector<std::string> calls = TakeCallNames(trace);
    EXPECT_EQ(other.GetCachedFramebufferCount(), before);
    EXPECT_EQ(CountCallsNamed(calls, "glDeleteFramebuffers"), 1u);
    EXPECT_GE(CountCallsNamed(calls, "glFramebufferTexture2D"), 1u) << "the texture is detached before the framebuffer goes";

    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    // The device goes back to the master before the second context is destroyed, so it is not left
    // active on a context that is gone.
    device->SetActiveContext(GfxContextMapGLES::kCurrentThreadContext);
    EAGLContext::Destroy(second);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
}

TEST_F(GlesFramebuffers, AutomaticMipmapsAreMadeWhenTheNextSetupIsApplied)
{
    const RenderSurfaceHandle mipmapped = MakeColorWithFlags(32, 32, kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips);
    Target(mipmapped);
    GlesCallTrace trace(device->GetLayer());
    device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glGenerateMipmap"), 0u) << "not while it is being rendered into";

    // Leaving the texture is not enough by itself; the clear on the next line applies the back
    // buffer setup, and the mipmaps are made then.
    device->SetRenderTargets(Framebuffers().GetBackBufferSetup());
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glGenerateMipmap"), 1u);
    // The same setup again, with no rendering into the texture in between. The three counts run 0,
    // 1, 0, because each take empties the trace.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glGenerateMipmap"), 0u) << "once per time it was rendered into";
}

TEST_F(GlesFramebuffers, AFrameEndingOnTheBackBufferInvalidatesItsDepthAndStencil)
{
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    GlesCallTrace trace(device->GetLayer());
    device->EndFrame();
    const std::vector<std::string> calls = TakeCalls(trace);
    // Two attachments, depth and stencil. The colour is not among them, since it is still needed
    // for presenting.
    const std::string expected =
        "glInvalidateFramebuffer(" + std::to_string(GL_FRAMEBUFFER) + ", 2, ";
    EXPECT_TRUE(HasCallStartingWith(calls, expected)) << (calls.empty() ? std::string("no call") : calls.front());

    // A frame ending in a render texture leaves it alone.
    const RenderSurfaceHandle color = MakeColor(16, 16);
    device->BeginFrame();
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Drops the calls made while the frame moved from the back buffer to the texture, so that only
    // EndFrame is measured.
    trace.Clear();
    device->EndFrame();
    EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glInvalidateFramebuffer"), 0u);
}

TEST_F(GlesFramebuffers, DestroyingThePendingTargetWarnsAndFallsBackToTheBackBuffer)
{
    const RenderSurfaceHandle color = MakeColor(16, 16);
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    CapturedLog log;
    log.SetSuppressConsole(true);
    DestroyColor(color);
    EXPECT_EQ(log.CountContaining("RenderTexture warning: Destroying active render texture. Switching to main context."), 1u);
    // The fallback is in the pending setup as soon as the surface is destroyed, before any clear
    // or draw.
    EXPECT_TRUE(SetupRefersTo(Framebuffers().GetPendingSetup(), Framebuffers().GetBackBufferColor()));

    // The back buffer is what a clear now fills.
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    const std::vector<uint8_t> pixel = ReadTarget(1, 1);
    EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(GlesFramebuffers, DepthAndShadowMapTargetsGetNoColourStorageAndStayComplete)
{
    // Render texture formats: 0 ordinary colour, 5 a colour of the same GL
    // format (RGBA4) as the depth and shadow-map ones, 1 depth, 3 shadow map.
    struct Row
    {
        uint32_t format;
        size_t storageCalls;
    };
    // Formats 5, 1 and 3 share one GL format, yet only 5 gets storage. The choice must therefore
    // follow the render texture format; deciding by GL format would fail the second row.
    const Row rows[] = {{0, 1}, {5, 1}, {1, 0}, {3, 0}};
    for (const Row& row : rows)
    {
        GlesCallTrace trace(device->GetLayer());
        // Texture id 0 asks for a renderbuffer, so colour storage shows up as
        // glRenderbufferStorage.
        RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 64, 64, 1, 1, kTexDim2D, row.format, 0);
        EXPECT_EQ(CountCallsNamed(TakeCallNames(trace), "glRenderbufferStorage"), row.storageCalls) << "format " << row.format;
        device->DestroyRenderSurface(color);
    }

    // A shadow map: the depth texture alone makes a complete framebuffer
    // that clears and draws without a GL error.
    RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 64, 64, 1, 1, kTexDim2D, 3, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(device->CreateTextureID(), 64, 64, 1, 1, kTexDim2D, 1, kSurfaceCreateShadowMap);
    device->SetRenderTargets(MakeSingleSurfaceSetup(color.object, depth.object));
    device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    const GlesEntryPoints& gl = device->GetLayer().GetEntryPoints();
    // The status is that of the framebuffer bound now, so the clear above has to come first to
    // apply the setup.
    EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Moves to another target before the surfaces go, since destroying the active one would log
    // the warning and fall back to the back buffer.
    Target(MakeColor(16, 16));
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}
