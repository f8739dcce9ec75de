/*
 * Checks the state a graphics device keeps, the order in which it calls out, and its default
 * answers. Effects are observed through the render state, the state-changed flag, the device's
 * call log, or stub callbacks that append to file-level variables. Those variables outlive a
 * single test, so each test using them clears them before acting. The tests that replace entries
 * of the global service table copy it first and put it back before checking results.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Lines = std::vector<std::string>;

TEST_F(GfxDeviceTest, InvalidatingForgetsTheCullAndBackfaceState)
{
    // Clearing the flag first means the final check can only pass if InvalidateState raises it.
    device.ClearStateChanged();
    device.InvalidateState();
    EXPECT_FALSE(device.GetRenderState().userBackfaceMode);
    EXPECT_EQ(device.GetRenderState().forceCullMode, kCullUnknown);
    EXPECT_TRUE(device.IsStateChanged());
}

// Shared by the plugin callbacks and the log sink below, so that one list shows how their calls
// interleave.
std::vector<int> s_PluginEvents;
void RecordPluginEvent(int32_t eventID) { s_PluginEvents.push_back(eventID); }
// Adds 1000 when a data pointer arrives, so a single number shows both the event and whether its
// data came through.
void RecordPluginEventAndData(int32_t eventID, void* data) { s_PluginEvents.push_back(eventID + (data != nullptr ? 1000 : 0)); }

TEST_F(GfxDeviceTest, PluginEventsRunInsideTheInvalidatingBracket)
{
    s_PluginEvents.clear();
    // The sink adds -1 for each log line that begins with InvalidateState; rfind with position 0
    // is a prefix test. A plain event 5 must therefore read -1, 5, -1.
    device.SetLogSink([](const std::string& line) {
        if (line.rfind("InvalidateState", 0) == 0)
            s_PluginEvents.push_back(-1);
    });
    device.IssuePluginEvent(&RecordPluginEvent, 5);
    EXPECT_EQ(s_PluginEvents, (std::vector<int>{-1, 5, -1}));

    s_PluginEvents.clear();
    int data = 0;
    // Event 3 with data records 3 + 1000 = 1003, and the blit without data records 6. The third
    // call has a null callback and must add nothing, and the absence of -1 shows that these calls
    // do not invalidate.
    device.IssuePluginEventAndData(&RecordPluginEventAndData, 3, &data);
    device.IssuePluginCustomBlit(&RecordPluginEventAndData, nullptr);
    device.IssuePluginEventAndData(nullptr, 4, nullptr);
    EXPECT_EQ(s_PluginEvents, (std::vector<int>{1003, 6})) << "no bracket, and the custom blit is event 6";
}

TEST_F(GfxDeviceTest, StereoScaleAndOffsetAndDepthBiasAreKept)
{
    device.SetStereoScaleOffset(0.5f, 1.0f, 0.25f, 0.0f);
    EXPECT_EQ(device.GetBuiltinParamValues().Vector(kShaderVecStereoScaleOffset), Vector4f(0.5f, 1.0f, 0.25f, 0.0f));
    EXPECT_TRUE(device.GetBuiltinParamValues().dirty);
    // The offset is the second half of the four arguments, so its first element is the third
    // argument, 0.25.
    EXPECT_EQ(device.GetRenderState().stereoOffset[0], 0.25f);

    device.ClearStateChanged();
    device.SetGlobalDepthBias(0.5f, 2.0f);
    float bias = 0;
    float slope = 0;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.5f);
    EXPECT_EQ(slope, 2.0f);
    EXPECT_TRUE(device.IsStateChanged());
}

TEST_F(GfxDeviceTest, ASnapshotRestoresMatricesValuesAndTheStateBlock)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -4));
    device.SetViewMatrix(view);
    device.SetInvertProjectionMatrix(true);
    GfxDevice::StateSnapshot snapshot;
    device.SaveState(snapshot);

    // Each value set before the snapshot is changed here, and the stereo vector, untouched until
    // now, is changed too. The restore must bring back both the set values and the default (1, 1,
    // 0, 0).
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetInvertProjectionMatrix(false);
    device.SetStereoScaleOffset(2, 2, 2, 2);
    device.RestoreState(snapshot);
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 0.0f));
    EXPECT_TRUE(device.GetRenderState().invertProjectionMatrix);
    EXPECT_EQ(device.GetBuiltinParamValues().Vector(kShaderVecStereoScaleOffset), Vector4f(1, 1, 0, 0));

    RecordingGfxDevice other;
    other.CopyStateFrom(device);
    EXPECT_TRUE(CompareApproximately(other.GetViewMatrix(), view, 0.0f));
    // The restored state has the projection inverted, which shows as -1 in x. The reset default is
    // 0, so the value must have come with the copy.
    EXPECT_EQ(other.GetBuiltinParamValues().Vector(kShaderVecProjectionParams).x, -1.0f);
}

TEST_F(GfxDeviceTest, TheStreamingBufferIsMadeOnceAndStartsEachFrame)
{
    EXPECT_EQ(device.GetDynamicVBOIfExists(), nullptr);
    DynamicVBO* vbo = device.GetDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(device.GetDynamicVBO(), vbo);
    // Ending a frame passes its number on to the buffer's BeginFrame. The log also holds a single
    // creation, although the buffer was requested twice.
    device.DynamicVBOEndFrame(7);
    EXPECT_EQ(device.LogOf({"CreateDynamicVBO", "DynamicVBO.BeginFrame"}), (Lines{"CreateDynamicVBO()", "DynamicVBO.BeginFrame(7)"}));
    device.ReleaseDynamicVBO();
    EXPECT_EQ(device.GetDynamicVBOIfExists(), nullptr);
}

TEST(DynamicVBOFrames, TheCounterAnswersItsPreviousValue)
{
    // The counter is shared by the whole process, so only the difference between two calls can be
    // checked, not a starting value.
    const uint32_t first = DynamicVBO::NextMainThreadFrame();
    EXPECT_EQ(DynamicVBO::NextMainThreadFrame(), first + 1);
}

TEST_F(GfxDeviceTest, TheDeviceListsItsBuffersNewestFirst)
{
    GfxBufferDesc desc = {};
    desc.size = 16;
    GfxBuffer* first = device.CreateBuffer(desc, nullptr, 0);
    GfxBuffer* second = device.CreateBuffer(desc, nullptr, 0);
    EXPECT_EQ(device.GetFirstBuffer(), second);
    EXPECT_EQ(device.GetNextBuffer(second), first);
    EXPECT_EQ(device.GetNextBuffer(first), nullptr);
    device.LinkBuffer(first); // relinking moves it to the head
    EXPECT_EQ(device.GetFirstBuffer(), first);
    // Deleting the head must also unlink it: the list then starts at second, whose next pointer no
    // longer leads to the deleted buffer.
    device.DeleteBuffer(first);
    EXPECT_EQ(device.GetFirstBuffer(), second);
    EXPECT_EQ(device.GetNextBuffer(second), nullptr);
    device.DeleteBuffer(second);
    EXPECT_EQ(device.GetFirstBuffer(), nullptr);
}

TEST_F(GfxDeviceTest, BaseDefaults)
{
    EXPECT_EQ(device.GetDefaultRenderTextureFormat(), 0u);
    EXPECT_EQ(device.GetDefaultHDRRenderTextureFormat(), 2u);
    EXPECT_EQ(device.GetMinRenderJobBatchSize(), 128);
    EXPECT_EQ(device.GetRenderJobCount(), 1) << "render jobs are off without the shader-pass context";
    EXPECT_EQ(device.GetSupportedMSAASampleCount(64, 64, 0, 8, 0), 1);
    EXPECT_EQ(device.GetContextLevel(), 0);
    EXPECT_TRUE(device.ReservedQueryA());
    EXPECT_FALSE(device.ReservedQueryB());
    EXPECT_FALSE(device.SetActiveDisplay(0));
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.EndsDynamicVBOFrameInRender());
    EXPECT_FALSE(device.HasGeometryJobFences());
    EXPECT_EQ(device.CreateGPUSkinPoseBuffer(), nullptr);
    RenderSurfaceBase surface = {};
    EXPECT_EQ(device.ResolveRenderSurfaceProxy(&surface), &surface);
    // The tier is read back from the global caps, so this setter changes state outside the device.
    device.SetActiveTier(kGraphicsTier3);
    EXPECT_EQ(GetGraphicsCaps().activeTier, kGraphicsTier3);
}

std::vector<std::string> s_ServiceCalls;

TEST_F(GfxDeviceTest, ReloadingAfterALostContextReachesTexturesAndRenderTextures)
{
    // This is a copy, while services below refers to the live table. Assigning the copy back
    // removes the stubs, and doing so before the ASSERT matters because a failing ASSERT leaves
    // the test at once.
    GfxDeviceServices saved = GetGfxDeviceServices();
    GfxDeviceServices& services = GetGfxDeviceServices();
    s_ServiceCalls.clear();
    services.reloadTextures = [] { s_ServiceCalls.push_back("textures"); };
    services.setBackBufferActive = [] { s_ServiceCalls.push_back("back buffer"); };
    services.recreateRenderTextures = [] { s_ServiceCalls.push_back("render textures"); };
    CapturedLog log;
    // Textures come first, then the back buffer is made active, then render textures are
    // recreated. The shader flag only produces the logged error and does not stop the later steps.
    RecreateGraphicsResources(kReloadTextures | kReloadShaders | kReloadRenderTextures);
    services = saved;

    EXPECT_EQ(s_ServiceCalls, (std::vector<std::string>{"textures", "back buffer", "render textures"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Cannot reload shaders on this platform");
    EXPECT_EQ(log.Entries()[0].mode, kLogModeError);
}

// Counts upload steps so that the stubbed fence check can report completion after the second one.
int s_UploadSteps = 0;

TEST_F(GfxDeviceTest, ASynchronousUploadStepsUntilItsFenceHasPassed)
{
    GfxDeviceServices saved = GetGfxDeviceServices();
    GfxDeviceServices& services = GetGfxDeviceServices();
    s_UploadSteps = 0;
    s_ServiceCalls.clear();
    services.runAsyncUploads = [](GfxDevice&, int32_t slice, int32_t buffer, TextureID stop) {
        ++s_UploadSteps;
        s_ServiceCalls.push_back("run " + std::to_string(slice) + " " + std::to_string(buffer) + " " + std::to_string(stop));
    };
    services.isAsyncUploadDone = [](const AsyncUploadCommand*, uint64_t) { return s_UploadSteps >= 2; };
    services.waitForAsyncUploadRead = [] { s_ServiceCalls.push_back("wait"); };
    // The fence passes only after two steps, so the log shows run, wait, run, with no wait after
    // the last step. ExecuteAsyncUploads then hands its three arguments on unchanged in a single
    // step.
    device.SyncAsyncUpload(12, nullptr, 1, 16);
    device.ExecuteAsyncUploads(5, 4, 0);
    services = saved;
    EXPECT_EQ(s_ServiceCalls, (std::vector<std::string>{"run 2 16 12", "wait", "run 2 16 12", "run 5 4 0"}));
}
}
