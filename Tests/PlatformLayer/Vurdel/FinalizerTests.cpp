/*
 * Checks when finalisers run by counting them in a FinalizerRecord shared by the whole process. A
 * test therefore notes the count first and compares against that baseline, not against zero.
 * Objects are created on an attached thread and held only by a handle, so the handle's kind
 * decides whether CollectAndFinalize may finalise them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Tests/PlatformLayer/Vurdel/TestClasses.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
TEST(VurdelFinalizers, AFinaliserRunsOnceOnTheFinaliserThread)
{
    const TestClasses& classes = GetTestClasses();
    FinalizerRecord& record = GetFinalizerRecord();
    const int before = record.runs.load();
    VurdelGCHandle weak = 0;
    RunOnAttachedThread([&] { weak = vurdel_gchandle_new_weakref(vurdel_object_new(classes.finalizable), false); });

    CollectAndFinalize();
    EXPECT_EQ(vurdel_gchandle_get_target(weak), nullptr);
    EXPECT_EQ(record.runs.load(), before + 1);
    EXPECT_EQ(record.threadName, "GC Finalizer");

    // Two further collections show that the object is not queued for finalisation a second time.
    CollectAndFinalize();
    CollectAndFinalize();
    EXPECT_EQ(record.runs.load(), before + 1);
    vurdel_gchandle_free(weak);
}

TEST(VurdelFinalizers, AReachableObjectIsNotFinalised)
{
    const TestClasses& classes = GetTestClasses();
    FinalizerRecord& record = GetFinalizerRecord();
    const int before = record.runs.load();
    VurdelGCHandle strong = 0;
    RunOnAttachedThread([&] { strong = vurdel_gchandle_new(vurdel_object_new(classes.finalizable), false); });
    CollectAndFinalize();
    EXPECT_EQ(record.runs.load(), before);

    // Freeing the handle removes what kept the object reachable, so the next collection may
    // finalise it.
    vurdel_gchandle_free(strong);
    CollectAndFinalize();
    EXPECT_EQ(record.runs.load(), before + 1);
}
}

// Shutting the runtime down ends the process's managed world, so the test runs
// in a child process of its own.
TEST(VurdelFinalizersDeathTest, ShuttingDownRunsTheFinalisersOfObjectsStillReachable)
{
    // In this style the child re-executes the test binary instead of carrying on from a bare fork,
    // which matters once the process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The strong handle is never freed, so the finaliser must not run during the collection and
    // must run exactly once by the end of vurdel_shutdown. The child exits with 0 only if both
    // hold.
    EXPECT_EXIT(
        {
            const TestClasses& classes = GetTestClasses();
            FinalizerRecord& record = GetFinalizerRecord();
            const int before = record.runs.load();
            VurdelGCHandle strong = 0;
            RunOnAttachedThread([&] { strong = vurdel_gchandle_new(vurdel_object_new(classes.finalizable), false); });
            CollectAndFinalize();
            const bool keptWhileRunning = record.runs.load() == before;
            vurdel_shutdown();
            std::exit(keptWhileRunning && record.runs.load() == before + 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
