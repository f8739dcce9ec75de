/*
 * Covers the life of GC handles: what a strong or weak one does to its object across collections,
 * what a freed or made-up value reads as, and which targets are accepted. Handles are plain
 * numbers, so the tests rely on vurdel_gchandle_get_target returning null for a value that no
 * longer names a live slot. Zero is the value of a creation that was refused.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Garbage to reuse freed memory, so that a wrongly freed object shows.
void Churn()
{
    for (int i = 0; i < 20000; ++i)
    {
        Node_t* node = reinterpret_cast<Node_t*>(vurdel_object_new(GetTestClasses().node));
        node->value = -1;
    }
}

TEST(VurdelHandles, WeakHandleIsClearedWhenItsObjectIsCollectedWhileAStrongOneKeepsItsObject)
{
    const TestClasses& classes = GetTestClasses();
    VurdelGCHandle weak = 0;
    VurdelGCHandle strong = 0;
    VurdelGCHandle weakToKept = 0;
    // The objects are created on another thread so that no local of this test's frame points at
    // them when the collection runs.
    RunOnAttachedThread([&] {
        Node_t* dropped = reinterpret_cast<Node_t*>(vurdel_object_new(classes.node));
        Node_t* kept = reinterpret_cast<Node_t*>(vurdel_object_new(classes.node));
        kept->value = 1234;
        kept->name = vurdel_string_new_wrapper("kept");
        weak = vurdel_gchandle_new_weakref(dropped, false);
        strong = vurdel_gchandle_new(kept, true);
        weakToKept = vurdel_gchandle_new_weakref(kept, false);
        // Reading the target before any collection shows that the null seen later comes from the
        // object being collected, not from a handle that never worked.
        EXPECT_EQ(vurdel_gchandle_get_target(weak), dropped);
    });
    ASSERT_NE(weak, 0u);
    ASSERT_NE(strong, 0u);

    CollectGarbage();
    EXPECT_EQ(vurdel_gchandle_get_target(weak), nullptr);
    for (int round = 0; round < 3; ++round)
    {
        Churn();
        vurdel_gc_collect(0);
    }
    Node_t* kept = reinterpret_cast<Node_t*>(vurdel_gchandle_get_target(strong));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value, 1234);
    EXPECT_EQ(vurdel::ToUTF8(kept->name), "kept");
    // A weak handle is cleared only when its object goes. Here the strong handle kept the object,
    // so both handles still give the same address.
    EXPECT_EQ(vurdel_gchandle_get_target(weakToKept), kept);

    vurdel_gchandle_free(strong);
    vurdel_gchandle_free(weak);
    vurdel_gchandle_free(weakToKept);
}

TEST(VurdelHandles, FreedAndForgedHandlesReadNull)
{
    VurdelObject* object = vurdel_object_new(GetTestClasses().node);
    const VurdelGCHandle strong = vurdel_gchandle_new(object, false);
    const VurdelGCHandle weak = vurdel_gchandle_new_weakref(object, false);
    // One object may have several handles at once, and each has its own value and is freed
    // separately.
    EXPECT_NE(strong, weak);
    vurdel_gchandle_free(strong);
    vurdel_gchandle_free(weak);
    EXPECT_EQ(vurdel_gchandle_get_target(strong), nullptr);
    EXPECT_EQ(vurdel_gchandle_get_target(weak), nullptr);

    // The slot is reused under a new generation: the old value stays dead.
    const VurdelGCHandle again = vurdel_gchandle_new(object, false);
    EXPECT_NE(again, strong);
    EXPECT_EQ(vurdel_gchandle_get_target(strong), nullptr);
    EXPECT_EQ(vurdel_gchandle_get_target(again), object);
    vurdel_gchandle_free(strong);  // stale: refused, the live handle survives
    EXPECT_EQ(vurdel_gchandle_get_target(again), object);
    vurdel_gchandle_free(again);

    // None of these values was handed out in this test, and reading them must give null instead of
    // reaching into a slot that does not exist.
    for (VurdelGCHandle forged : {0u, 3u, 0xFFFFFFFFu, 0x7FFFFFF2u})
        EXPECT_EQ(vurdel_gchandle_get_target(forged), nullptr);
}

TEST(VurdelHandles, NullTargetsAndNonObjects)
{
    // A null target still yields a real, nonzero handle that has to be freed. A null reading
    // therefore does not tell an empty handle from a dead one.
    const VurdelGCHandle strongNull = vurdel_gchandle_new(nullptr, false);
    const VurdelGCHandle weakNull = vurdel_gchandle_new_weakref(nullptr, false);
    EXPECT_NE(strongNull, 0u);
    EXPECT_NE(weakNull, 0u);
    EXPECT_EQ(vurdel_gchandle_get_target(strongNull), nullptr);
    EXPECT_EQ(vurdel_gchandle_get_target(weakNull), nullptr);
    vurdel_gchandle_free(strongNull);
    vurdel_gchandle_free(weakNull);

    // This object lives in static storage, not on the managed heap, so a weak handle to it is
    // refused with 0.
    static VurdelObject notManaged{};
    EXPECT_EQ(vurdel_gchandle_new_weakref(&notManaged, false), 0u);
}
}
