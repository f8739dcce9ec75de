/*
 * Tests the frame cycle of the Metal back end: begin, submit and start of the next frame, and the
 * waiting and committing of command buffers in between. The simulated GPU can be stalled, which
 * lets a test hold frames in flight and see when the CPU blocks. Frame numbers link the two sides,
 * as a submitted frame counts as completed once its command buffer's handler has run. Calls that
 * may block run on a second thread where the test has to watch them from outside.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"

namespace
{
using namespace std::chrono_literals;

class MetalFrameTest : public MetalStateTest
{
};

TEST_F(MetalFrameTest, FifthSubmitBlocksUntilTheFirstFrameCompleted)
{
    // With the GPU stalled no frame can complete, so the four submits below use up the four slots
    // for frames in flight.
    MTLSimulatedGPU::Stall();
    MetalBeginFrame(*state);
    const uint32_t firstFrame = GetMetalFrames().Current();
    for (int i = 0; i < 4; ++i)
        NextFrame();
    ASSERT_EQ(0u, GetMetalFrames().Completed());

    std::atomic<bool> returned{false};
    // Needs no atomic: the submitter writes it before it ends, and it is read only after the join.
    uint32_t completedOnReturn = 0;
    std::thread submitter([&] {
        MetalSubmitFrame(*state);
        completedOnReturn = GetMetalFrames().Completed();
        returned = true;
    });
    // Gives the submitter time to reach the blocking point. A slow thread cannot make the check
    // fail wrongly, because returned is still false then.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned.load()) << "four frames are in flight";
    MTLSimulatedGPU::Resume();
    submitter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_GE(completedOnReturn, firstFrame) << "the slot came from the first frame's handler";
    // The fifth frame was submitted by the thread, so the numbers firstFrame to firstFrame + 4
    // have all completed once the GPU is idle.
    MetalStartNextFrame(*state, nullptr, nullptr);
    MTLSimulatedGPU::WaitUntilIdle();
    EXPECT_EQ(firstFrame + 4, GetMetalFrames().Completed());
}

TEST(MetalFrameNumbersTest, AResourceIsReusableOnlyOnceALaterFrameCompleted)
{
    // The comparison is strict: a resource of frame 7 is still taken when 7 itself is the
    // completed frame, and free from 8 on.
    EXPECT_FALSE(MetalFrameNumbers::IsReusable(7, 6));
    EXPECT_FALSE(MetalFrameNumbers::IsReusable(7, 7));
    EXPECT_TRUE(MetalFrameNumbers::IsReusable(7, 8));
}

TEST_F(MetalFrameTest, WaitingForTheOpenBufferCommitsItAndOpensANewOne)
{
    MetalEnsureCommandBuffer(*state);
    MTLRef<MTLCommandBuffer> open(state->commands.GetCommandBuffer());
    ASSERT_TRUE(open);
    std::atomic<bool> workDone{false};
    // The delay makes the check meaningful: a wait that returned straight after the commit would
    // find workDone still false.
    open->AddWork([&] {
        std::this_thread::sleep_for(30ms);
        workDone = true;
    });
    // Passed by reference; the wait clears it once the buffer's work is done.
    bool pending = true;
    MetalWaitForCommandBuffer(*state, open.get(), pending);
    EXPECT_TRUE(workDone.load()) << "returned only after the committed buffer completed";
    EXPECT_EQ(MTLCommandBufferStatusCompleted, open->status());
    EXPECT_FALSE(pending);
    ASSERT_NE(nullptr, state->commands.GetCommandBuffer());
    EXPECT_NE(open.get(), state->commands.GetCommandBuffer());
    EXPECT_EQ(MTLCommandBufferStatusEnqueued, state->commands.GetCommandBuffer()->status());
}

TEST_F(MetalFrameTest, WaitingForACommittedBufferWithPendingWorkFlushesTheOpenOne)
{
    MetalEnsureCommandBuffer(*state);
    MTLRef<MTLCommandBuffer> earlier(state->commands.GetCommandBuffer());
    // Commit leaves no open buffer behind, so the next line has to create one before there is
    // something to flush.
    state->commands.Commit(false);
    state->commands.CreateCommandBuffer(queue.get());
    MTLRef<MTLCommandBuffer> open(state->commands.GetCommandBuffer());
    bool pending = true;
    MetalWaitForCommandBuffer(*state, earlier.get(), pending);
    EXPECT_FALSE(pending);
    EXPECT_EQ(MTLCommandBufferStatusCompleted, earlier->status());
    EXPECT_EQ(MTLCommandBufferStatusCompleted, open->status()) << "committed with waiting";
    EXPECT_NE(open.get(), state->commands.GetCommandBuffer());
}

TEST_F(MetalFrameTest, SubmitWithoutACommandBufferGivesItsSlotBack)
{
    // Without a queue no command buffer can be made, so no completion handler will ever return the
    // slot; the submit must do so itself. Ten submits exceed the four slots, and a lost slot would
    // show as a join that hangs.
    state->SetCommandQueue(nullptr);
    std::atomic<bool> done{false};
    std::thread submitter([&] {
        for (int i = 0; i < 10; ++i)
            MetalSubmitFrame(*state);
        done = true;
    });
    submitter.join();
    EXPECT_TRUE(done.load()) << "ten frames without command buffers never block";
}

TEST_F(MetalFrameTest, CommitEndsAnOpenComputeEncoderFirst)
{
    MetalEnsureCommandBuffer(*state);
    ASSERT_NE(nullptr, state->commands.BeginComputeEncoder());
    MTLRef<MTLCommandBuffer> buffer(state->commands.GetCommandBuffer());
    // Metal does not allow a commit while an encoder is open, so endEncoding has to be the last
    // call in the log. The extra reference in buffer keeps that log readable after the commit.
    state->commands.Commit(false);
    EXPECT_EQ(nullptr, state->commands.GetComputeEncoder());
    EXPECT_EQ(nullptr, state->commands.GetCommandBuffer());
    ASSERT_FALSE(buffer->commandLog().empty());
    EXPECT_EQ("endEncoding", buffer->commandLog().back().selector);
    EXPECT_GE(buffer->status(), MTLCommandBufferStatusCommitted);
    // Commit(false) does not wait, so the buffer is drained here.
    buffer->waitUntilCompleted();
}

TEST_F(MetalFrameTest, FrameBeginPreparesTheDisplaysOncePerFrameAndStartSetsTheBackBufferToClear)
{
    int displayStarts = 0;
    MTLRef<MTLCommandQueue> displayQueue = metalDevice->newCommandQueue();
    state->hooks.startFrameRendering = [&] { ++displayStarts; };
    state->hooks.mainDisplayQueue = [&] { return displayQueue.get(); };
    MetalBeginFrame(*state);
    // The second call falls in the same frame and must not start the displays again, hence the
    // count of 1.
    MetalBeginFrame(*state);
    EXPECT_EQ(1, displayStarts);
    EXPECT_EQ(displayQueue.get(), state->GetCommandQueue());
    EXPECT_EQ(displayQueue.get(), state->commands.GetCommandBuffer()->commandQueue());

    RenderSurfaceBase color = {}, depth = {};
    RenderSurfaceBase* installed[2] = {};
    state->hooks.installBackBuffer = [&](RenderSurfaceBase* c, RenderSurfaceBase* d) {
        installed[0] = c;
        installed[1] = d;
    };
    const uint32_t before = GetMetalFrames().Current();
    NextFrame();
    EXPECT_EQ(before + 1, GetMetalFrames().Current());
    // NextFrame passes null surfaces, so submit and start are called separately here to hand over
    // real ones.
    MetalSubmitFrame(*state);
    MetalStartNextFrame(*state, &color, &depth);
    EXPECT_EQ(&color, installed[0]);
    EXPECT_EQ(&depth, installed[1]);
    EXPECT_EQ(kRenderBufferClear, state->backBufferColor.loadAction);
    EXPECT_EQ(kRenderBufferClear, state->backBufferDepth.loadAction);
    EXPECT_TRUE(state->backBufferColor.backBuffer);
    EXPECT_TRUE(state->backBufferColor.colorSurface);
    EXPECT_FALSE(state->backBufferDepth.colorSurface);
    // Two frames have started since the last begin, but the hook runs from MetalBeginFrame, so the
    // count rises by just one.
    MetalBeginFrame(*state);
    EXPECT_EQ(2, displayStarts);
}
}
