/*
 * Checks the mutex, the semaphore and the read-write lock, both for what they let through and for
 * what they hold back. Exclusion is observed from a second thread, or by plain variables that
 * would go wrong if two threads were inside together. Several checks rely on a join or a wait
 * returning, so a broken lock can show up as a hanging test and not as a failed expectation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

TEST(Mutex, ALockTakenTwiceNeedsTwoUnlocksBeforeAnotherThreadGetsIt)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    // The attempt has to come from another thread, because the owner itself may lock again. The
    // join makes taken ready to read before it is returned.
    auto otherThreadTakes = [&] {
        bool taken = false;
        std::thread([&] {
            taken = mutex.TryLock();
            if (taken)
                mutex.Unlock();
        }).join();
        return taken;
    };
    EXPECT_FALSE(otherThreadTakes());
    mutex.Unlock();
    EXPECT_FALSE(otherThreadTakes());
    mutex.Unlock();
    EXPECT_TRUE(otherThreadTakes());
    // Nobody holds the mutex here, so this must return at once.
    mutex.BlockUntilUnlocked();
}

TEST(Mutex, AutoLockGuardsACounterAcrossEightThreads)
{
    Mutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i)
            {
                Mutex::AutoLock lock(mutex);
                // A second lock by the same thread must not deadlock. The counter is a plain int,
                // so lost updates would leave it below 8 x 5000.
                Mutex::AutoLock again(mutex);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Semaphore, SignalsAreCountedAndResetDropsThem)
{
    Semaphore semaphore;
    // Signals given before anyone waits are kept, so the two waits below return without a second
    // thread.
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();

    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    // Gives the waiter time to reach its wait and to wake if a signal had survived the reset.
    Thread::Sleep(0.02);
    EXPECT_FALSE(woke.load()); // the two earlier signals are gone
    // The waiter needs this new signal to finish; without it the join would block forever.
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(ReadWriteLock, ReadersShareAndAWriterExcludesThem)
{
    ReadWriteLock lock;
    lock.ReadLock();
    std::atomic<bool> secondReaderIn{false};
    std::thread reader([&] {
        ReadWriteLock::AutoReadLock shared(lock);
        secondReaderIn = true;
    });
    // This thread still holds its read lock, so the join returns only if a second reader is let
    // in.
    reader.join();
    EXPECT_TRUE(secondReaderIn.load());

    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        ReadWriteLock::AutoWriteLock exclusive(lock);
        writerIn = true;
    });
    Thread::Sleep(0.02);
    EXPECT_FALSE(writerIn.load());
    // The writer waits for this unlock, so it must come before the join.
    lock.ReadUnlock();
    writer.join();
    EXPECT_TRUE(writerIn.load());
}

TEST(ReadWriteLock, WritersSeeNoReadersAndReadersSeeWholeWritesOnEightThreads)
{
    ReadWriteLock lock;
    int first = 0, second = 0; // a writer keeps them equal
    std::atomic<int> readersInside{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i)
            {
                // Adding t staggers the threads, so at the same i some write while others read.
                // Over 3000 rounds one in four is a write, which is 750 per thread and 6000 in
                // total.
                if ((i + t) % 4 == 0)
                {
                    ReadWriteLock::AutoWriteLock exclusive(lock);
                    // Readers raise and lower this count while they hold the read lock, so a
                    // writer that sees anything but 0 shares the lock with a reader.
                    if (readersInside.load() != 0)
                        failed = true;
                    ++first;
                    ++second;
                }
                else
                {
                    ReadWriteLock::AutoReadLock shared(lock);
                    readersInside++;
                    // A difference means that the reader got in between the two increments of a
                    // writer.
                    if (first != second)
                        failed = true;
                    readersInside--;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(first, 8 * 3000 / 4);
}
