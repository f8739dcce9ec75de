/*
 * Runs real platform threads through the Thread record and checks the whole cycle: start, quit
 * signal, join and reuse, along with naming, the per-thread temporary stack, refused creation and
 * a thread that joins itself. Thread bodies hand their findings back through the user data
 * pointer, and the tests check them after the join. The last tests cover the plain calculations
 * for sleep times and priorities, and the main thread check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Loops until its own record is told to quit, so the caller must pass the Thread itself as the
// user data, and a join without a quit signal would not return.
void* SpinUntilQuit(void* userData)
{
    Thread* thread = static_cast<Thread*>(userData);
    while (!thread->IsQuitSignaled())
        Thread::Sleep(0);
    return nullptr;
}
}

TEST(Thread, RunsUntilAskedToQuitAndIsJoined)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Run(&SpinUntilQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    // Nothing has signalled the quit yet, so with its default argument this call has to signal as
    // well as join. The second run passes false and therefore calls SignalQuit first.
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadID(), 0u);

    // A joined record may run again.
    thread.Run(&SpinUntilQuit, &thread, 256 * 1024);
    thread.SignalQuit();
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, NamesItselfWithAtMostFifteenBytes)
{
    struct Result
    {
        char name[32];
    } result{};
    Thread thread;
    thread.SetName("A Very Long Worker Thread Name");
    // The lambda captures nothing, which lets it convert to a plain function pointer; the name
    // travels out through the data pointer.
    thread.Run([](void* data) -> void* {
        pthread_getname_np(pthread_self(), static_cast<Result*>(data)->name, sizeof(Result::name));
        return nullptr;
    }, &result);
    thread.WaitForExit();
    // Linux allows a thread name 16 bytes with its terminator, so 15 characters of the long name
    // remain.
    EXPECT_STREQ(result.name, "A Very Long Wor");
}

TEST(Thread, TempAllocOnAnEngineThreadComesFromItsOwnStack)
{
    struct Result
    {
        bool fromOwnStack = false;
        size_t blockSize = 0;
    } result;
    Thread thread;
    thread.SetTempAllocatorSize(32 * 1024);
    thread.Run([](void* data) -> void* {
        Result* out = static_cast<Result*>(data);
        void* ptr = KESTU_MALLOC(kMemTempAlloc, 100);
        // Looked up on the new thread, while the block is still live, because the current
        // allocator depends on the calling thread.
        const StackAllocator* stack = GetMemoryManager().GetThreadTempAllocator()->GetCurrentAllocator();
        out->fromOwnStack = stack != nullptr && stack->InBlock(ptr);
        out->blockSize = stack != nullptr ? stack->GetBlockSize() : 0;
        KESTU_FREE(kMemTempAlloc, ptr);
        return nullptr;
    }, &result);
    thread.WaitForExit();
    EXPECT_TRUE(result.fromOwnStack);
    EXPECT_EQ(result.blockSize, 32u * 1024);
}

TEST(Thread, AThreadThePlatformRefusesLeavesTheRecordNotRunning)
{
    CapturedLog log;
    Thread thread;
    thread.SetName("TooBig");
    // A stack of 2^46 bytes, 64 TiB, is more than the platform will grant, so thread creation
    // fails.
    thread.Run(&SpinUntilQuit, &thread, size_t(1) << 46);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadID(), 0u);
    EXPECT_EQ(log.CountContaining("Could not create thread 'TooBig'"), 1u);
    thread.WaitForExit(false); // nothing to join
    thread.SetPriority(4);     // nothing to apply it to
    // Still the one entry from the failed creation: neither call above logs anything on a record
    // without a thread.
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(Thread, WaitForExitOnARecordThatNeverRanDoesNothing)
{
    CapturedLog log;
    Thread thread;
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(log.Entries().empty());
}

// GCC says ThreadSanitizer is on with __SANITIZE_THREAD__, clang through __has_feature.
#if defined(__SANITIZE_THREAD__)
#define KESTU_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTU_UNDER_THREAD_SANITIZER 1
#endif
#endif
TEST(Thread, JoiningItselfIsReportedTwice)
{
#if defined(KESTU_UNDER_THREAD_SANITIZER)
    GTEST_SKIP() << "ThreadSanitizer cannot join a thread that tried to join itself";
#endif
    struct Context
    {
        Thread thread;
        pthread_t self;
        std::atomic<bool> started{false};
    } context;
    CapturedLog log;
    context.thread.SetName("Selfish");
    context.thread.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        c->self = pthread_self();
        // Run must be done with the record before the thread touches it.
        while (!c->started.load())
            Thread::Sleep(0.001);
        c->thread.WaitForExit(false);
        return nullptr;
    }, &context);
    context.started = true;
    while (context.thread.IsRunning())
        Thread::Sleep(0.001);
    // The record forgot the handle after its failed join; join it here.
    pthread_join(context.self, nullptr);
    // The raw join has ended the thread, so whatever it logged is in place before the entries are
    // counted.
    EXPECT_EQ(log.CountContaining("***Thread 'Selfish' tried to join itself!***"), 1u);
    EXPECT_EQ(log.CountContaining("Error joining threads: 35"), 1u); // EDEADLK
}

TEST(Thread, SleepAsksForWholeSecondsAndTruncatedMicroseconds)
{
    struct Case
    {
        double seconds;
        long wholeSeconds;
        long nanoseconds;
    };
    // The fraction is cut to whole microseconds, not rounded: 0.0000005 s is half a microsecond
    // and gives 0, and 2.0000019 s gives 2 s and 1 microsecond, which is 1000 ns.
    const Case cases[] = {{1.5, 1, 500000000}, {0.0000005, 0, 0}, {0.01, 0, 10000000}, {0.0, 0, 0}, {2.0000019, 2, 1000}};
    for (const Case& c : cases)
    {
        const timespec duration = Thread::SleepDuration(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(Thread, PrioritiesMapOntoThePolicyRange)
{
    // With 31, 15 and 47 as the other arguments, priority 1 lands midway between 15 and 31, at 23;
    // 2 gives 31 itself, 4 gives the upper end, and 0 and 3 both give the lower end.
    EXPECT_EQ(Thread::SchedulingPriorityFor(1, 31, 15, 47), 23);
    EXPECT_EQ(Thread::SchedulingPriorityFor(4, 31, 15, 47), 47);
    EXPECT_EQ(Thread::SchedulingPriorityFor(2, 31, 15, 47), 31);
    EXPECT_EQ(Thread::SchedulingPriorityFor(0, 31, 15, 47), 15);
    EXPECT_EQ(Thread::SchedulingPriorityFor(3, 31, 15, 47), 15);
}

TEST(Thread, TheMainThreadIsTheOneThatRecordedItself)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    // Starts as true so that the check below fails if the thread never stores its answer.
    std::atomic<bool> otherIsMain{true};
    Thread thread;
    thread.Run([](void* data) -> void* {
        static_cast<std::atomic<bool>*>(data)->store(Thread::CurrentThreadIsMainThread());
        return nullptr;
    }, &otherIsMain);
    thread.WaitForExit();
    EXPECT_FALSE(otherIsMain.load());
}
