/*
 * Exercises instance pools through their take and return calls: reuse, the order of reuse, a
 * double return, list pools shared per element type, and steady use without allocation. The
 * evidence is the pools' own created, in-use and idle counts together with the identity of the
 * pointers handed out. Cases that borrow from a shared pool give their lists back, since a later
 * request for the same element type reaches the same pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Core/Pools.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"

using namespace KestuEngine::UI;

namespace
{
class Pools : public UICoreTest
{
protected:
    static InstancePool_t* NewObjectPool() { return InstancePool_New(InstancePoolClassOf(vurdel::Corlib().object), nullptr, nullptr); }
};

TEST_F(Pools, APoolMakesObjectsOnlyWhenNoneIsIdle)
{
    InstancePool_t* pool = NewObjectPool();
    VurdelObject* first = InstancePool_Take(pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(InstancePool_get_createdCount(pool), 1);
    EXPECT_EQ(InstancePool_get_inUseCount(pool), 1);
    InstancePool_Return(pool, first);
    EXPECT_EQ(InstancePool_get_idleCount(pool), 1);
    EXPECT_EQ(InstancePool_get_inUseCount(pool), 0);
    // Getting the same pointer back while the created count stays at 1 shows that the idle object
    // was reused.
    EXPECT_EQ(InstancePool_Take(pool), first);
    EXPECT_EQ(InstancePool_get_createdCount(pool), 1);
}

// Counts below, at and past the idle stack's growth steps: the idle objects
// come back last returned first, each once, and no new one is made.
TEST_F(Pools, IdleObjectsComeBackLastReturnedFirstAcrossTheIdleStacksGrowth)
{
    for (const size_t count : {size_t(1), size_t(4), size_t(5), size_t(9), size_t(17)})
    {
        InstancePool_t* pool = NewObjectPool();
        std::vector<VurdelObject*> taken;
        // All objects are taken before one is returned. Returning inside this loop would keep
        // reusing a single object, and the idle stack would never grow past one.
        for (size_t i = 0; i < count; ++i)
            taken.push_back(InstancePool_Take(pool));
        for (VurdelObject* item : taken)
            InstancePool_Return(pool, item);
        EXPECT_EQ(InstancePool_get_idleCount(pool), static_cast<int32_t>(count)) << count;
        std::vector<VurdelObject*> again;
        for (size_t i = 0; i < count; ++i)
            again.push_back(InstancePool_Take(pool));
        // Objects taken and returned as 0, 1, 2, 3 must come back as 3, 2, 1, 0, which is the
        // reversed range.
        EXPECT_EQ(again, std::vector<VurdelObject*>(taken.rbegin(), taken.rend())) << count;
        EXPECT_EQ(InstancePool_get_idleCount(pool), 0) << count;
        EXPECT_EQ(InstancePool_get_createdCount(pool), static_cast<int32_t>(count)) << count;
    }
}

TEST_F(Pools, ReturningTheIdleTopAgainIsLoggedAndNeverHandsOneObjectToTwoTakers)
{
    InstancePool_t* pool = NewObjectPool();
    VurdelObject* item = InstancePool_Take(pool);
    InstancePool_Return(pool, item);
    // The second return finds the item on top of the idle stack and only logs. If it were pushed
    // twice, the two takes below would give the same pointer.
    InstancePool_Return(pool, item);
    EXPECT_EQ(log.CountContaining("is already back in its pool"), 1u);
    VurdelObject* a = InstancePool_Take(pool);
    VurdelObject* b = InstancePool_Take(pool);
    EXPECT_NE(a, b);
}

TEST_F(Pools, SharedListsComeBackEmptyAndEachElementTypeHasItsOwnPool)
{
    InstancePool_t* objects = SharedListPoolOf(vurdel::Corlib().object);
    InstancePool_t* ints = SharedListPoolOf(vurdel::Corlib().int32);
    EXPECT_NE(objects, ints);
    EXPECT_EQ(SharedListPoolOf(vurdel::Corlib().object), objects);

    VurdelList* list = SharedListPool_TakeList(ints);
    EXPECT_EQ(vurdel::GenericArgumentClass(list, 0), vurdel::Corlib().int32);
    const int32_t value = 7;
    vurdel::ListAdd(list, &value);
    vurdel::ListAdd(list, &value);
    SharedListPool_ReturnList(ints, list);
    VurdelList* again = SharedListPool_TakeList(ints);
    EXPECT_EQ(again, list);
    // Two sevens went in, so a size of 0 on the same list shows it was emptied between its return
    // and this take.
    EXPECT_EQ(again->size, 0);
    SharedListPool_ReturnList(ints, again);
}

TEST_F(Pools, ASteadyTakeAndReturnMakesNoCollectedAllocation)
{
    InstancePool_t* pool = SharedListPoolOf(vurdel::Corlib().object);
    VurdelObject* item = NewItem();
    auto cycle = [&] {
        VurdelList* list = SharedListPool_TakeList(pool);
        vurdel::ListAdd(list, &item);
        SharedListPool_ReturnList(pool, list);
    };
    cycle();  // warms the pool and the list's capacity
    // Read after the warm-up, whose allocations are allowed. Ten more cycles must leave the
    // counter exactly here.
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (int i = 0; i < 10; ++i)
        cycle();
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
}
}
