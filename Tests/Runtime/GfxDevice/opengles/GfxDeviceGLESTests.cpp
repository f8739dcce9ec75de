/*
 * Covers how a GLES device picks its level, names it at start-up, keeps track of contexts and
 * recovers its state after a plug-in. The level comes from the requested renderer together with
 * the API number the shell reports through a hook in the global shell glue. Creation tests
 * therefore replace process-wide state (glue, caps and, if needed, the texture id map) and put it
 * back at the end. The context and plug-in tests run on the fixture's ready-made device instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesFakeTest.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// Holds the answer for ShellAPI. The glue takes a plain function pointer, which cannot carry a
// value of its own, so a test sets this before it creates a device.
int32_t s_API = 0;
int32_t ShellAPI() { return s_API; }
} // namespace

TEST(GlesDeviceLevels, TheRendererAndTheShellsAPIChooseTheLevel)
{
    // The shell's API matters for the ES 3.x renderer only: 2, 3, 0 and 4 give four different
    // levels. The ES 2.0 renderer stays at ES2 even when the shell says 3, the core renderer gives
    // 4.5, and Metal, which is no GL renderer, gives 0.
    const struct
    {
        GfxDeviceRenderer renderer;
        int32_t api;
        int32_t level;
    } cases[] = {
        {kGfxRendererOpenGLES20, 3, kGfxLevelES2},    {kGfxRendererOpenGLES3x, 2, kGfxLevelES2},
        {kGfxRendererOpenGLES3x, 3, kGfxLevelES3},    {kGfxRendererOpenGLES3x, 0, kGfxLevelES31AEP},
        {kGfxRendererOpenGLES3x, 4, kGfxLevelES31},   {kGfxRendererOpenGLCore, 3, kGfxLevelCore45},
        {kGfxRendererMetal, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetGlesLevelForRenderer(c.renderer, c.api), c.level) << "renderer " << c.renderer << ", API " << c.api;
}

using GlesDeviceLevelNames = GlesFakeTest;

TEST_F(GlesDeviceLevelNames, LevelNamesOfTheStartUpLine)
{
    EXPECT_STREQ(GetContextLevelName(kGfxLevelES3), " <OpenGL ES 3.0>");
    EXPECT_STREQ(GetContextLevelName(kGfxLevelCore45), " <OpenGL 4.5>");
    // Levels with no name of their own, here 0 and 99, fall back to the plain name. The leading
    // space belongs to each name, which is why the start-up line shows two spaces after "level".
    EXPECT_STREQ(GetContextLevelName(0), " <OpenGL>");
    EXPECT_STREQ(GetContextLevelName(99), " <OpenGL>");
    // The argument adds a suffix to a known level, but leaves the fallback name as it was.
    SetArguments({"-force-clamped"});
    EXPECT_STREQ(GetContextLevelName(kGfxLevelES3), " <OpenGL ES 3.0 (no extensions)>");
    EXPECT_STREQ(GetContextLevelName(-1), " <OpenGL>");
}

// Devices made on Mesa for each renderer and shell API: the level and
// renderer they run at, and the start-up line naming both.
TEST(GlesDeviceCreation, TheDeviceRunsAtTheChosenLevelAndSaysSo)
{
    if (!EAGLIsAvailable())
        GTEST_SKIP() << "no EGL display can be made here";
    const struct
    {
        GfxDeviceRenderer renderer;
        int32_t api;
        int32_t level;
        // The renderer the device ends up with, which can differ from the one asked for: an ES 3.x
        // request with shell API 2 runs as ES 2.0.
        GfxDeviceRenderer runs;
        const char* line;
    } cases[] = {
        {kGfxRendererOpenGLES3x, 2, kGfxLevelES2, kGfxRendererOpenGLES20, "Context level  <OpenGL ES 2.0> ; Context handle "},
        {kGfxRendererOpenGLES3x, 3, kGfxLevelES3, kGfxRendererOpenGLES3x, "Context level  <OpenGL ES 3.0> ; Context handle "},
        {kGfxRendererOpenGLES3x, 0, kGfxLevelES31AEP, kGfxRendererOpenGLES3x, "Context level  <OpenGL ES 3.1 AEP> ;"},
        {kGfxRendererOpenGLCore, 3, kGfxLevelCore45, kGfxRendererOpenGLCore, "Creating OpenGL 4.5 graphics device ; Context level  <OpenGL 4.5>"},
    };
    const GraphicsCaps saved = GetGraphicsCaps();
    const GlesShellGlue savedGlue = GetGlesShellGlue();
    // The id map is made, and later destroyed, only if nobody else has set it up, so a map already
    // in use outlives this test.
    const bool madeMap = !TextureIdMap::IsInitialized();
    if (madeMap)
        TextureIdMap::Initialize();
    for (const auto& c : cases)
    {
        // ES rows share the highest ES flavour, so the context cannot be what lowers the level.
        // The first row must reach ES2 on an ES 3.1 context purely through the shell's API.
        EAGLContext* context = CreateContextForLevel(c.renderer == kGfxRendererOpenGLCore ? kGfxLevelCore45 : kGfxLevelES31AEP);
        ASSERT_NE(context, nullptr);
        s_API = c.api;
        // Starts from empty glue, so the API hook is the one hook set and nothing carries over
        // from the row before.
        GetGlesShellGlue() = GlesShellGlue{};
        GetGlesShellGlue().selectedRenderingAPI = &ShellAPI;
        // A new log for each row; with a shared one, a line printed by an earlier row could
        // satisfy a later search.
        CapturedLog log;
        log.SetSuppressConsole(true);
        GfxDevice* device = CreateGfxDeviceGLES(c.renderer);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetContextLevel(), c.level) << "renderer " << c.renderer << ", API " << c.api;
        EXPECT_EQ(device->GetRenderer(), c.runs);
        const std::string console = log.Console();
        EXPECT_NE(console.find("OPENGL LOG: Creating OpenGL"), std::string::npos) << console;
        EXPECT_NE(console.find(c.line), std::string::npos) << console;
        // The handle is the whole 64-bit value.
        EXPECT_NE(console.find("Context handle " + std::to_string(static_cast<long long>(context->GetHandle()))), std::string::npos) << console;
        // The device goes before its context, since releasing GL objects needs the context they
        // live in.
        KESTU_DELETE(device, kMemGfxDevice);
        EAGLContext::Destroy(context);
    }
    if (madeMap)
        TextureIdMap::Destroy();
    // Also takes the pointer to ShellAPI out of the global glue, so later tests do not get this
    // file's answer.
    GetGlesShellGlue() = savedGlue;
    GetGraphicsCaps() = saved;
}

using GlesDeviceContexts = GlesDeviceTest;

TEST_F(GlesDeviceContexts, KeyOneRegistersTheMasterAndAlwaysReturnsToIt)
{
    GfxContextMapGLES& contexts = device->GetContexts();
    ASSERT_NE(contexts.GetMaster(), nullptr);
    EXPECT_EQ(contexts.GetMasterKey(), GfxContextMapGLES::kCurrentThreadContext) << "Init registers the thread's context under key 1";
    EXPECT_EQ(contexts.GetCurrent(), contexts.GetMaster());
    // The layer keeps its own note of the current context, and it holds the real handle, not the
    // key 1.
    EXPECT_EQ(device->GetLayer().GetCurrentContext(), context->GetHandle());

    // A second context of the share group, made current by the shell.
    EAGLContext* second = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, context->GetSharegroup());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(second));
    // The first activation of an unknown handle adds a record under that handle, which brings the
    // count to 2.
    device->SetActiveContext(second->GetHandle());
    EXPECT_EQ(contexts.GetCount(), 2u);
    EXPECT_EQ(contexts.GetCurrentKey(), second->GetHandle());
    EXPECT_NE(contexts.GetCurrent(), contexts.GetMaster());
    EXPECT_EQ(device->GetLayer().GetCurrentContext(), second->GetHandle());

    // Key 1 goes back to the master record, whichever context was current.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    // Key 1 is a fixed name for the master and not a handle. The count stays at 2 below, so
    // returning adds no record.
    device->SetActiveContext(GfxContextMapGLES::kCurrentThreadContext);
    EXPECT_EQ(contexts.GetCurrent(), contexts.GetMaster());
    EXPECT_EQ(contexts.GetCount(), 2u);
    // And the device renders into the back buffer there.
    EXPECT_TRUE(SetupRefersTo(device->GetFramebufferState().GetPendingSetup(), device->GetFramebufferState().GetBackBufferColor()));
    EAGLContext::Destroy(second);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
}

TEST_F(GlesDeviceContexts, EndPluginEventLeavesTheStateInvalidated)
{
    GfxBlendState blendState{};
    // 15 sets all four channel bits, so colour writes are fully on.
    blendState.targets[0].writeMask = 15;
    blendState.targets[0].srcBlend = 1; // one
    blendState.targets[0].dstBlend = 0; // zero
    const DeviceBlendState* blend = device->CreateBlendState(blendState);
    device->SetBlendState(blend);
    device->SetViewport(RectInt{0, 0, 32, 32});
    // Sends the state set so far to GL before the trace opens, so the first SetBlendState below is
    // a true repeat.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    GlesCallTrace trace(device->GetLayer());
    device->SetBlendState(blend);
    EXPECT_TRUE(TakeCalls(trace).empty()) << "an unchanged state reaches no GL call";

    // A plug-in changes GL behind the device's back; afterwards the same
    // state objects reach GL again.
    device->BeginPluginEvent();
    // Goes straight to the entry point, past the device's cached state, just as foreign code
    // would. The cache now disagrees with GL and cannot notice it.
    device->GetLayer().GetEntryPoints().glEnable(GL_BLEND);
    device->EndPluginEvent();
    EXPECT_TRUE(device->GetState().transformDirty);
    // Drops the calls of the plug-in and of EndPluginEvent itself, so what follows comes from
    // SetBlendState alone.
    trace.Clear();
    // The same object that reached no GL call above. Comparing it with the cached one would skip
    // it again if EndPluginEvent had not invalidated the cache.
    device->SetBlendState(blend);
    const std::vector<std::string> calls = TakeCallNames(trace);
    EXPECT_FALSE(calls.empty()) << "the blend state is sent again after the plug-in";
}
