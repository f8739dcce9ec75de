/*
 * Checks the client against a recording device in both modes. In direct mode the evidence is the
 * device's log; in serializing mode it is the ring, dumped as text or compared byte by byte,
 * together with state the client answers from its own copies. Calls that block get a
 * CountingWorker, which counts the waits but executes no commands. The tests therefore also fix
 * which calls wait, which are dropped as redundant, and which answer before any device has run
 * them.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// The client over the recording device: direct mode forwards, serializing
// mode writes the ring (read back here in place of the worker).

namespace
{
constexpr uint32_t kTestRing = 1 << 20;

// A client connected to a recording device, threaded or not.
struct ClientOverRecording
{
    // The ring size is passed in both modes, but a direct client must not allocate a stream from
    // it; the first test checks that.
    explicit ClientOverRecording(bool threaded) : client(kMemGfxDevice, threaded, threaded ? kGfxCreateThreaded : 0, kTestRing)
    {
        client.ConnectToRealDevice(&real);
        real.ClearLog();
    }
    // Dumping consumes what it reads: a second call returns just the commands written since the
    // first. Tests that need the whole list twice have to keep the result.
    std::vector<std::string> Commands() { return DumpStream(client.GetMainStream()); }

    // Must stay ahead of the client, so that the device outlives the client connected to it.
    RecordingGfxDevice real;
    GfxDeviceClient client;
};

// A frame of calls whose log the client must pass on unchanged.
void RunScript(GfxDevice& device)
{
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, 640, 480});
    device.SetScissorRect(RectInt{1, 2, 30, 40});
    device.Clear(kGfxClearAll, ColorRGBAf{0.25f, 0.5f, 0.75f, 1.0f}, 1.0f, 0);
    GfxBlendState blend{};
    blend.targets[0].writeMask = 15;
    // The state returned by the create call goes straight into the set call, so the script also
    // exercises the objects a client hands back.
    device.SetBlendState(device.CreateBlendState(blend));
    GfxDepthState depth{1, 4};
    device.SetDepthState(device.CreateDepthState(depth));
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // One element is moved off identity, so that the matrix passed on is not simply a default one.
    matrix.m_Data[12] = 3.0f;
    device.SetWorldMatrix(matrix);
    device.SetViewMatrix(matrix);
    device.SetWireframe(true);
    device.SetSRGBWrite(true);
    device.DisableScissor();
    device.SetGlobalDepthBias(1.0f, 2.0f);
    device.SetTextureName(7, "name");
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    device.ImmediateBegin(kPrimitiveTriangles, 0);
    device.ImmediateVertex(1, 2, 3);
    device.ImmediateEnd();
    device.EndFrame();
    device.PresentFrameWithIndex(-1);
}
}

TEST(GfxDeviceClient, DirectModeGivesTheDeviceTheSameCallsAsCallingItStraight)
{
    CapturedLog log; // the immediate-mode end without a pass logs, on both paths
    RecordingGfxDevice straight;
    RunScript(straight);
    ClientOverRecording direct(false);
    RunScript(direct.client);
    // The client also refreshes its cache-key mirror at every frame start.
    std::vector<std::string> forwarded;
    for (const std::string& line : direct.real.GetLog())
    {
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // is a prefix test; lines that mention the name further on are kept.
        if (line.rfind("GetDeviceCacheKey", 0) != 0)
            forwarded.push_back(line);
    }
    EXPECT_EQ(forwarded, straight.GetLog());
    EXPECT_TRUE(direct.client.GetMainStream().GetBuffer() == nullptr);
}

TEST(GfxDeviceClient, SerializingModeWritesCommandsInsteadOfCallingTheDevice)
{
    ClientOverRecording threaded(true);
    threaded.client.SetViewport(RectInt{0, 0, 64, 32});
    threaded.client.PresentFrame();
    // Checked before the ring is read: neither the viewport nor the present may have reached the
    // device.
    EXPECT_TRUE(threaded.real.GetLog().empty());
    EXPECT_EQ(threaded.Commands(), (std::vector<std::string>{"10027 SetViewport rect={x=0 y=0 width=64 height=32}",
                                                             "10088 PresentFrameWithIndex present={signal=1 displayIndex=-1 presentNumber=1}"}));
    // The getter answers at once from the client's own copy, though the device has not seen the
    // new viewport.
    EXPECT_EQ(threaded.client.GetViewport(), (RectInt{0, 0, 64, 32}));
}

TEST(GfxDeviceClient, PresentFrameIsWrittenAsPresentWithIndexMinusOne)
{
    ClientOverRecording threaded(true);
    threaded.client.PresentFrame();
    // The display index -1 travels as the 32-bit word 0xFFFFFFFF, between the signal (1) and the
    // number of this first present (1).
    EXPECT_EQ(WrittenBytes(threaded.client.GetMainStream()), Words({10088, 1, 0xFFFFFFFFu, 1}));
}

TEST(GfxDeviceClient, StateThatDoesNotChangeWritesNothing)
{
    ClientOverRecording threaded(true);
    // False and 0 are what a new client already holds, and no frame is open for EndFrame to close,
    // so none of these three calls may move the write position.
    threaded.client.SetInvertProjectionMatrix(false);
    threaded.client.SetSinglePassStereo(0);
    threaded.client.EndFrame();
    EXPECT_EQ(threaded.client.GetMainStream().GetWritePosition(), 0u);
    threaded.client.SetInvertProjectionMatrix(true);
    // The repeat is compared with the value set just before and dropped, leaving a single command.
    threaded.client.SetInvertProjectionMatrix(true);
    EXPECT_EQ(threaded.Commands(), std::vector<std::string>{"10006 SetInvertProjectionMatrix invert=1"});
}

TEST(GfxDeviceClient, NestedThreadOwnershipWritesOnlyTheOuterPair)
{
    CountingWorker worker; // outlives the client, which asks it for the quit reply
    ClientOverRecording threaded(true);
    threaded.client.SetWorker(&worker);
    threaded.client.AcquireThreadOwnership();
    // This call only deepens the nesting; the dump below still shows one acquire.
    threaded.client.AcquireThreadOwnership();
    EXPECT_EQ(threaded.Commands(), std::vector<std::string>{"10137 AcquireThreadOwnership"});
    // While the main thread owns the device, serializing operations go to it directly.
    threaded.client.SetViewport(RectInt{1, 1, 2, 2});
    // The inner release leaves the main thread as owner, so it writes nothing. The empty dump also
    // shows that SetViewport bypassed the ring.
    threaded.client.ReleaseThreadOwnership();
    EXPECT_TRUE(threaded.Commands().empty());
    threaded.client.ReleaseThreadOwnership();
    EXPECT_EQ(threaded.Commands(), std::vector<std::string>{"10136 ReleaseThreadOwnership"});
    EXPECT_EQ(threaded.real.LogOf({"SetViewport"}), std::vector<std::string>{"SetViewport((1 1 2 2))"});
    // Two waits over the whole sequence, fewer than the four ownership calls, so the nested calls
    // do not each cost a round trip.
    EXPECT_EQ(worker.replies, 2);
    // After the outer release the client has to go back to writing the ring instead of calling the
    // device.
    EXPECT_TRUE(threaded.client.IsSerializing());
}

TEST(GfxDeviceClient, CPUFencesWrapToOneAndAFenceNotHandedOutIsRefused)
{
    CountingWorker worker; // outlives the client, which asks it for the quit reply
    ClientOverRecording threaded(true);
    threaded.client.SetWorker(&worker);
    // The next increment overflows to 0, and 0 is skipped, so the fence after 0xFFFFFFFF is 1.
    // GetNextCPUFence only looks ahead: it says 1, and the insert then hands out that same 1.
    threaded.client.SetLastCPUFence(0xFFFFFFFFu);
    EXPECT_EQ(threaded.client.GetNextCPUFence(), 1u);
    EXPECT_EQ(threaded.client.InsertCPUFence(), 1u);
    EXPECT_EQ(threaded.client.GetNextCPUFence(), 2u);
    EXPECT_EQ(threaded.Commands(), std::vector<std::string>{"10092 InsertCPUFence"});

    CapturedLog log;
    // The last fence handed out is 1, so 2 does not exist yet. Waiting for it could never end; it
    // is reported and returns without a wait.
    threaded.client.WaitOnCPUFence(2);
    EXPECT_EQ(log.CountContaining("CPU fence is invalid or very old!"), 1u);
    EXPECT_EQ(worker.fenceWaits, 0);
    // A fence handed out waits until the worker's counter reaches it.
    worker.executedFence = 0xFFFFFFFEu;
    threaded.client.WaitOnCPUFence(1);
    EXPECT_EQ(worker.fenceWaits, 3);
    // Still the one message from the refused fence, so the valid wait logged nothing.
    EXPECT_EQ(log.CountContaining("CPU fence"), 1u);
}

TEST(GfxDeviceClient, OnlyThePresentNobodyWaitsForYetCarriesTheSignal)
{
    CountingWorker worker; // outlives the client, which asks it for the quit reply
    ClientOverRecording threaded(true);
    threaded.client.SetWorker(&worker);
    threaded.client.BeginFrame();
    threaded.client.PresentFrame();
    threaded.client.PresentFrameWithIndex(2);
    threaded.client.BeginFrame();
    threaded.client.BeginFrame();
    // Four presents and frame starts follow the first BeginFrame, but only one signal was written,
    // so just one wait can be matched to it. The second present carries signal=0 because the first
    // one's signal was still outstanding, and the last BeginFrame finds nothing to wait for.
    EXPECT_EQ(worker.presents, 1);
    EXPECT_EQ(threaded.Commands(), (std::vector<std::string>{"10086 BeginFrame",
                                                             "10088 PresentFrameWithIndex present={signal=1 displayIndex=-1 presentNumber=1}",
                                                             "10088 PresentFrameWithIndex present={signal=0 displayIndex=2 presentNumber=2}",
                                                             "10086 BeginFrame", "10086 BeginFrame"}));
}

TEST(GfxDeviceClient, SynchronousCommandsWaitForTheWorkersReply)
{
    CountingWorker worker; // outlives the client, which asks it for the quit reply
    ClientOverRecording threaded(true);
    threaded.client.SetWorker(&worker);
    threaded.client.FlushCommands();
    // Two rows at a stride of 8 bytes need exactly these 16 bytes.
    uint8_t pixels[16];
    threaded.client.ReadbackRGBA32(0, 0, 1, 2, pixels, 8);
    EXPECT_EQ(worker.replies, 2);
    const std::vector<std::string> commands = threaded.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], "10091 FlushCommands");
    EXPECT_EQ(commands[1], "10100 ReadbackRGBA32 readback={left=0 bottom=0 width=1 height=2 destination=#1 result=#2} stride=8");
}

TEST(GfxDeviceClient, EarlyAnswersStayTrueWhileSerializing)
{
    ClientOverRecording threaded(true);
    // Creation would fail on the device, but the client answers before the device is asked, so the
    // failure cannot show in the return value below.
    threaded.real.failSurfaceCreation = true;
    EXPECT_TRUE(threaded.client.SetActiveDisplay(3));
    RenderSurfaceBase* surface = threaded.client.AllocRenderSurface(true);
    EXPECT_TRUE(threaded.client.CreateColorSurfacePlatform(surface, 1));
    threaded.client.DeallocRenderSurface(surface);
    const std::vector<std::string> commands = threaded.Commands();
    // Display, allocation, creation and deallocation write one command each, which is why creation
    // is found at index 2.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0], "10185 SetActiveDisplay displayIndex=3");
    EXPECT_EQ(commands[2], "10057 CreateColorSurfacePlatform surface=#1 format=1");
    // The deallocation was only written to the ring, and no worker carries it out, so the test
    // frees the client's surface itself.
    FreeClientRenderSurface(AsClientSurface(surface));
}

TEST(GfxDeviceClient, WithoutARealDeviceTheStateIsValidAndTheContextLevelZero)
{
    GfxDeviceClient client(kMemGfxDevice, true, kGfxCreateThreaded | kGfxCreateClientOnly, kTestRing);
    // A null device is a legal connection for a client made with the client-only flag. The queries
    // below then return fixed answers, and recovery reports success with nothing to recover.
    client.ConnectToRealDevice(nullptr);
    EXPECT_TRUE(client.IsValidState());
    EXPECT_EQ(client.GetContextLevel(), 0);
    EXPECT_EQ(client.GetRenderer(), kGfxRendererNull);
    EXPECT_EQ(client.GetMaxBufferedFrames(), 1);
    EXPECT_TRUE(client.HandleInvalidState());
}

TEST(GfxDeviceClient, QueriesAnswerFromMirrorsInEitherMode)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        ClientOverRecording test(threaded);
        EXPECT_FALSE(test.client.IsScissorEnabled());
        test.client.SetScissorRect(RectInt{1, 2, 3, 4});
        test.client.SetWireframe(true);
        test.client.SetSRGBWrite(true);
        // Cleared after the setters, so that the final check sees only what the queries cause.
        test.real.ClearLog();
        // Setting a rectangle also switches the scissor on; no separate enable call was made.
        EXPECT_TRUE(test.client.IsScissorEnabled());
        EXPECT_EQ(test.client.GetScissorRect(), (RectInt{1, 2, 3, 4}));
        EXPECT_TRUE(test.client.GetWireframe());
        EXPECT_TRUE(test.client.GetSRGBWrite());
        test.client.DisableScissor();
        EXPECT_FALSE(test.client.IsScissorEnabled());
        // The one answer here that depends on the mode: true while serializing, false when direct.
        EXPECT_EQ(test.client.IsImmediatePresent(), threaded);
        EXPECT_EQ(test.real.LogOf({"GetWireframe", "GetSRGBWrite", "GetScissorRect", "IsScissorEnabled"}), std::vector<std::string>{});
    }
}

TEST(GfxDeviceClient, AShaderChangeWritesTheStageRecordAndTheActiveStagesFollowIt)
{
    ClientOverRecording threaded(true);
    SubProgram* none[kShaderTypeCount] = {};
    threaded.client.SetShadersMainThread(none, nullptr, nullptr);
    EXPECT_TRUE(threaded.client.GetCurrentStreamState().shadersSet);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        EXPECT_FALSE(threaded.client.IsShaderActive(static_cast<ShaderType>(stage)));
    std::vector<uint8_t> expected = Words({10037, 0});
    // The command is two words followed by 96 zero bytes, 104 in all. The comparison covers the
    // whole record, padding included, so a record that was not fully zeroed before being written
    // would fail here.
    expected.resize(expected.size() + 96, 0);
    EXPECT_EQ(WrittenBytes(threaded.client.GetMainStream()), expected);
}

TEST(GfxDeviceClient, ADirectShaderChangeReachesTheDeviceOnceAndClearsItsPendingMatrices)
{
    ClientOverRecording direct(false);
    direct.real.SetViewMatrix(Matrix4x4f().SetIdentity());
    // Makes sure there is a pending change to clear; otherwise the last check would pass without
    // proving anything.
    ASSERT_NE(direct.real.GetChangedMatrices(), 0);
    SubProgram* none[kShaderTypeCount] = {};
    direct.client.SetShadersMainThread(none, nullptr, nullptr);
    // Either entry point may be used, but not both: the count is over the two names together.
    EXPECT_EQ(direct.real.LogOf({"SetShadersMainThread", "SetShadersThreadable"}).size(), 1u);
    EXPECT_EQ(direct.real.GetChangedMatrices(), 0);
}

TEST(GfxDeviceClient, AnInvalidStateEndsTheOpenFrameAndBeginsANewOneOnceTheDeviceRecovers)
{
    ClientOverRecording direct(false);
    direct.client.BeginFrame();
    direct.real.valid = false;
    direct.real.recoversFromInvalidState = true;
    // Drops the first BeginFrame from the log, so the one expected below can only be the frame
    // reopened after recovery.
    direct.real.ClearLog();
    EXPECT_TRUE(direct.client.HandleInvalidState());
    EXPECT_EQ(direct.real.LogOf({"EndFrame", "HandleInvalidState", "BeginFrame"}),
              (std::vector<std::string>{"EndFrame()", "HandleInvalidState()", "BeginFrame()"}));
    EXPECT_TRUE(direct.client.IsInsideFrame());
}
