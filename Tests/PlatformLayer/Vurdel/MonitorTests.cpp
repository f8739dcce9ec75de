/*
 * Exercises object monitors: nesting, exclusion between threads, timed entry, and waiting with a
 * pulse. Each test makes a fresh object, drives its monitor from one or more threads and joins
 * them before reading what they wrote. Several tests also look at the object's header word, which
 * must be null again once nobody owns or waits on the monitor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
// Runs the operation and turns a raised managed exception into its class, or null when nothing was
// raised, so a test can compare it with a corlib class.
VurdelClass* ExceptionClassOf(void (*operation)(VurdelObject*), VurdelObject* object)
{
    try
    {
        operation(object);
    }
    catch (const VurdelManagedException& exception)
    {
        return vurdel_object_get_class(exception.GetException());
    }
    return nullptr;
}

TEST(VurdelMonitors, EnteringIsReentrantAndExitingWithoutOwningRaises)
{
    VurdelObject* object = vurdel_object_new(GetTestClasses().node);
    vurdel_monitor_enter(object);
    vurdel_monitor_enter(object);
    EXPECT_NE(object->monitor, nullptr);
    vurdel_monitor_exit(object);
    vurdel_monitor_exit(object);
    EXPECT_EQ(object->monitor, nullptr);  // an idle monitor leaves the header word
    // The two exits above matched the two enters, so a third one comes from a thread that owns
    // nothing.
    EXPECT_EQ(ExceptionClassOf(&vurdel_monitor_exit, object), vurdel::Corlib().synchronizationLockException);
    EXPECT_EQ(ExceptionClassOf(&vurdel_monitor_pulse, object), vurdel::Corlib().synchronizationLockException);
    EXPECT_EQ(ExceptionClassOf(&vurdel_monitor_enter, nullptr), vurdel::Corlib().nullReferenceException);
}

TEST(VurdelMonitors, OneOwnerAtATime)
{
    VurdelObject* object = vurdel_object_new(GetTestClasses().node);
    VurdelGCHandle handle = vurdel_gchandle_new(object, false);
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            VurdelObject* shared = vurdel_gchandle_get_target(handle);
            for (int i = 0; i < 2000; ++i)
            {
                vurdel_monitor_enter(shared);
                // A plain int on purpose: the monitor alone orders the increments. Four threads of
                // 2000 rounds must give 8000, and a lost update would show as less.
                ++counter;
                vurdel_monitor_exit(shared);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(object->monitor, nullptr);
    vurdel_gchandle_free(handle);
}

TEST(VurdelMonitors, TryEnterTimesOutWhileAnotherThreadOwns)
{
    VurdelObject* object = vurdel_object_new(GetTestClasses().node);
    vurdel_monitor_enter(object);
    // Both start as true, so the false results below can come only from the calls on the other
    // thread.
    bool immediate = true, timed = true;
    std::thread other([&] {
        immediate = vurdel_monitor_try_enter(object, 0);
        timed = vurdel_monitor_try_enter(object, 20);
    });
    other.join();
    EXPECT_FALSE(immediate);
    EXPECT_FALSE(timed);
    vurdel_monitor_exit(object);
    std::thread later([&] {
        // A new thread must get the monitor without any waiting, now that the owner has left it.
        immediate = vurdel_monitor_try_enter(object, 0);
        vurdel_monitor_exit(object);
    });
    later.join();
    EXPECT_TRUE(immediate);
}

TEST(VurdelMonitors, WaitReleasesTheMonitorUntilPulsed)
{
    VurdelObject* object = vurdel_object_new(GetTestClasses().node);
    std::atomic<bool> waiting{false};
    bool signalled = false;
    std::thread waiter([&] {
        vurdel_monitor_enter(object);
        vurdel_monitor_enter(object);
        // Set while the monitor is held twice, so the main thread cannot enter before the wait has
        // given up both levels, and the pulse cannot come too early.
        waiting = true;
        signalled = vurdel_monitor_wait(object, -1);
        // Owned again, with its recursion: two exits.
        vurdel_monitor_exit(object);
        vurdel_monitor_exit(object);
    });
    while (!waiting)
        std::this_thread::yield();
    vurdel_monitor_enter(object);  // possible only once the waiter waits
    vurdel_monitor_pulse(object);
    vurdel_monitor_exit(object);
    waiter.join();
    EXPECT_TRUE(signalled);

    vurdel_monitor_enter(object);
    const auto start = std::chrono::steady_clock::now();
    // Nobody pulses here, so the wait ends by timeout and returns false. The monitor is owned
    // again afterwards and still needs its exit.
    EXPECT_FALSE(vurdel_monitor_wait(object, 10));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    vurdel_monitor_exit(object);
    EXPECT_EQ(object->monitor, nullptr);
}
}
