/*
 * Checks when memory barriers are issued, by standing a recorder in for glMemoryBarrier. A write
 * is remembered as a stamp, a later use raises barrier bits if no barrier has covered that stamp,
 * and the next operation issues the pending bits its mask allows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/opengles/BarrierTrackerGLES.h"
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
// The GL entry point is a plain function pointer with no room for a context, so the recorder needs
// a global. SetUp empties it for each test.
std::vector<GLbitfield> s_Issued;

void RecordBarrier(GLbitfield bits)
{
    s_Issued.push_back(bits);
}

class BarrierTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Issued.clear();
        api.glMemoryBarrier = &RecordBarrier;
    }
    // One draw or dispatch: its uses are raised, then the barriers go out.
    void Operation(GLbitfield mask = kGlesBarrierMaskDispatch)
    {
        // The mask has to be set before issuing, since it decides which pending bits go out now.
        tracker.SetMask(mask);
        tracker.IssuePending(api);
    }

    GlesEntryPoints api{};
    BarrierTrackerGLES tracker;
};

TEST_F(BarrierTrackerTest, AWriteIsCoveredOnceByTheFirstBarrierAfterItsOperation)
{
    // The writing operation has nothing pending: the barrier of the next use
    // still comes after it and covers it, so a third use needs none.
    const uint64_t written = tracker.GetWriteStamp();
    Operation();
    EXPECT_TRUE(s_Issued.empty());

    tracker.RaiseIfNeeded(written, GL_SHADER_STORAGE_BARRIER_BIT);
    Operation();
    ASSERT_EQ(s_Issued, std::vector<GLbitfield>{GL_SHADER_STORAGE_BARRIER_BIT});

    tracker.RaiseIfNeeded(written, GL_SHADER_STORAGE_BARRIER_BIT);
    Operation();
    EXPECT_EQ(s_Issued.size(), 1u);
}

TEST_F(BarrierTrackerTest, ABarrierBeforeTheWritingOperationDoesNotCoverIt)
{
    // Another resource's barrier goes out with the very operation that writes.
    tracker.Raise(GL_SHADER_STORAGE_BARRIER_BIT);
    // Taken while the other barrier is still pending. That barrier goes out ahead of the write, so
    // it must not count as covering it.
    const uint64_t written = tracker.GetWriteStamp();
    Operation();
    ASSERT_EQ(s_Issued.size(), 1u);

    tracker.RaiseIfNeeded(written, GL_SHADER_STORAGE_BARRIER_BIT);
    Operation();
    EXPECT_EQ(s_Issued.size(), 2u);
}

TEST_F(BarrierTrackerTest, PendingBitsOutsideTheMaskWaitForAnOperationThatMayUseThem)
{
    tracker.Raise(GL_COMMAND_BARRIER_BIT);
    Operation(kGlesBarrierMaskDispatch);
    EXPECT_TRUE(s_Issued.empty());
    EXPECT_EQ(tracker.GetPending(), static_cast<GLbitfield>(GL_COMMAND_BARRIER_BIT));
    // Issuing puts the mask back to the one for draws, so a dispatch has to set its own mask each
    // time.
    EXPECT_EQ(tracker.GetMask(), kGlesBarrierMaskDraw);

    Operation(kGlesBarrierMaskIndirectDispatch);
    EXPECT_EQ(s_Issued, std::vector<GLbitfield>{GL_COMMAND_BARRIER_BIT});
    EXPECT_EQ(tracker.GetPending(), 0u);
}

TEST_F(BarrierTrackerTest, AnImmediateBarrierCoversWritesOfOperationsBeforeIt)
{
    const uint64_t written = tracker.GetWriteStamp();
    Operation();
    tracker.Raise(GL_BUFFER_UPDATE_BARRIER_BIT);
    // One barrier serves both the bit already pending and the write, and nothing stays pending.
    tracker.IssueIfNeeded(api, written, GL_BUFFER_UPDATE_BARRIER_BIT);
    EXPECT_EQ(s_Issued, std::vector<GLbitfield>{GL_BUFFER_UPDATE_BARRIER_BIT});
    EXPECT_EQ(tracker.GetPending(), 0u);

    tracker.IssueIfNeeded(api, written, GL_BUFFER_UPDATE_BARRIER_BIT);
    EXPECT_EQ(s_Issued.size(), 1u);
}
} // namespace
