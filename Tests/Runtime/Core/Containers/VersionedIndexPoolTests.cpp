/*
 * Exercises a pool that hands out indices with a version attached, so that a handle kept after its
 * release can be told from the index's next use. Released indices form a free list that serves the
 * latest release first; when it is empty a new index is added. The tests compare exact handles,
 * and so fix both the reuse order and the version steps.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// The index fills the low 24 bits and the version the top 8: Handle(1, 2) is 0x02000001.
constexpr uint32_t Handle(uint32_t index, uint32_t version) { return index | (version << 24); }

TEST(VersionedIndexPool, ReusesTheLastReleasedIndexWithTheNextVersion)
{
    VersionedIndexPool pool(kMemUtility);
    const uint32_t first = pool.Allocate();
    EXPECT_EQ(first, Handle(1, 1));
    pool.Release(first);
    const uint32_t again = pool.Allocate();
    EXPECT_EQ(again, Handle(1, 2));
    EXPECT_FALSE(pool.IsValid(first));
    EXPECT_TRUE(pool.IsValid(again));

    const uint32_t second = pool.Allocate();
    const uint32_t third = pool.Allocate();
    EXPECT_EQ(second, Handle(2, 1));
    EXPECT_EQ(third, Handle(3, 1));
    pool.Release(second);
    pool.Release(third);
    EXPECT_EQ(pool.AllocateIndex(), 3u); // last released, first handed out
    EXPECT_EQ(pool.Allocate(), Handle(2, 2));
    EXPECT_EQ(pool.Allocate(), Handle(4, 1));
    // Four indices were handed out, and entry 0, which no handle uses, makes five.
    EXPECT_EQ(pool.GetEntryCount(), 5u);
}

TEST(VersionedIndexPool, VersionsWrapAt256AndInvalidHandlesAreRejected)
{
    VersionedIndexPool pool(kMemUtility);
    uint32_t handle = 0;
    // Each round reuses index 1 with the next version: round 0 gives 1, round 254 gives 255, and
    // round 255 gives 256, which does not fit in 8 bits.
    for (int round = 0; round < 256; ++round)
    {
        handle = pool.Allocate();
        pool.Release(handle);
    }
    EXPECT_EQ(handle, Handle(1, 0)); // version 256 wrapped to 0
    EXPECT_EQ(pool.Allocate(), Handle(1, 1));

    EXPECT_FALSE(pool.IsValid(0));
    EXPECT_FALSE(pool.IsValid(0xFFFFFF)); // the sentinel's value is no handle
    EXPECT_FALSE(pool.IsValid(Handle(7, 1)));
}

TEST(VersionedIndexPool, ReleasingAStaleHandleTwiceLeavesTheFreeListIntact)
{
    CapturedLog log;
    VersionedIndexPool pool(kMemUtility);
    const uint32_t a = pool.Allocate();
    const uint32_t b = pool.Allocate();
    pool.Release(a);
    pool.Release(a); // stale: ignored, else index 1 would be handed out twice
    pool.ReleaseIndex(9);
    // Index 1 is on the free list just once, so the next call has to add index 3.
    const uint32_t c = pool.Allocate();
    const uint32_t d = pool.Allocate();
    EXPECT_EQ(c & 0xFFFFFF, 1u);
    EXPECT_EQ(d & 0xFFFFFF, 3u);
    EXPECT_TRUE(pool.IsValid(b));
#if !defined(NDEBUG)
    // One message for the stale handle and one for index 9, which was never handed out.
    EXPECT_EQ(log.Entries().size(), 2u);
#endif
}

TEST(VersionedIndexPool, ReleaseAllFreesEveryLiveEntryAndDestroyFreesTheArray)
{
    const uint64_t before = GetLiveAllocationCount(kMemUtility);
    VersionedIndexPool pool(kMemUtility);
    uint32_t handles[5];
    for (uint32_t& handle : handles)
        handle = pool.Allocate();
    pool.Release(handles[2]);
    pool.ReleaseAll();
    for (uint32_t handle : handles)
        EXPECT_FALSE(pool.IsValid(handle));
    // Index 3 was already free, so 1, 2, 4 and 5 are released in that order and 5 comes out first,
    // at version 2.
    EXPECT_EQ(pool.Allocate(), Handle(5, 2)); // released last, from 1 upwards
    EXPECT_EQ(pool.GetEntryCount(), 6u);

    pool.Destroy();
    EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before);
    // A destroyed pool answers with 0, which IsValid rejects as a handle.
    EXPECT_EQ(pool.Allocate(), 0u);
}
}
