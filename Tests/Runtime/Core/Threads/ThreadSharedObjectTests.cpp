/*
 * Exercises the reference counting of a shared record through a small subclass that counts its
 * destructions. One test walks the count on a single thread and compares the label's live
 * allocations before and after; the other takes and drops references on four threads and expects a
 * single destruction, at the final release.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Utilities/WeakPtrSharedData.h"

namespace
{
int s_Destroyed = 0;

// The shape of a per-pointee record: the target pointer beside the shared part.
class IntTargetData : public WeakPtrSharedData
{
public:
    IntTargetData(MemoryLabel label, int* target) : WeakPtrSharedData(label), m_Target(target) {}
    ~IntTargetData() override { ++s_Destroyed; }
    void* GetTarget() const override { return m_Target; }
    void Clear() { m_Target = nullptr; }

private:
    int* m_Target;
};

TEST(ThreadSharedObjectTest, StartsWithOneReferenceAndTheLastReleaseFreesUnderItsLabel)
{
    s_Destroyed = 0;
    const uint64_t before = GetLiveAllocationCount(kMemAudio);
    int target = 5;
    IntTargetData* data = KESTU_NEW(IntTargetData, kMemAudio)(kMemAudio, &target);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(data->GetMemoryLabel(), kMemAudio);
    EXPECT_EQ(data->GetTarget(), &target);

    data->Retain();
    // The count is 2 here, so clearing the target and releasing once leaves a live record with a
    // null target; the release after that brings the count to 0 and destroys it.
    data->Clear();
    data->Release();
    EXPECT_EQ(s_Destroyed, 0);
    EXPECT_EQ(data->GetTarget(), nullptr);
    data->Release();
    EXPECT_EQ(s_Destroyed, 1);
    EXPECT_EQ(GetLiveAllocationCount(kMemAudio), before);
}

TEST(ThreadSharedObjectTest, ReferencesTakenAndDroppedOnManyThreadsDestroyOnce)
{
    s_Destroyed = 0;
    IntTargetData* data = KESTU_NEW(IntTargetData, kMemAudio)(kMemAudio, nullptr);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Taken before the thread starts, so the record cannot die under it. Each thread drops
        // this reference last, which brings the count back to 1 + 4 - 4 = 1.
        data->Retain();
        threads.emplace_back([data] {
            for (int i = 0; i < kRounds; ++i)
            {
                data->Retain();
                data->Release();
            }
            data->Release();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(s_Destroyed, 0);
    data->Release();
    EXPECT_EQ(s_Destroyed, 1);
}
}
