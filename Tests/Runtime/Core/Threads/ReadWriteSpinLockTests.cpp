/*
 * Checks a reader-writer spin lock in two ways: on one thread by reading its word after each step,
 * then on eight threads through the scoped read and write guards. The second test rests on two
 * plain integers that look equal to a reader only while no writer is halfway through its update.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/ReadWriteSpinLock.h"

TEST(ReadWriteSpinLock, TheWordCountsReadersAndHoldsTheWriterPattern)
{
    ReadWriteSpinLock lock;
    EXPECT_EQ(lock.GetWord(), 0u);
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(lock.GetWord(), 2u);
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_EQ(lock.GetWord(), 0u);
    lock.WriteLock();
    // The 32-bit pattern of -15, not sign-extended to 64 bits.
    EXPECT_EQ(lock.GetWord(), 0x00000000FFFFFFF1ull);
    lock.WriteUnlock();
    EXPECT_EQ(lock.GetWord(), 0u);
}

TEST(ReadWriteSpinLock, WritersExcludeEveryoneAndReadersSeeWholeWritesOnEightThreads)
{
    ReadWriteSpinLock lock;
    int64_t first = 0, second = 0; // a writer keeps them equal
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
            {
                // Each thread writes on one pass in four, shifted by its own number, so it writes
                // 2000 / 4 = 500 times and the eight threads bring first to 4000.
                if ((i + t) % 4 == 0)
                {
                    ReadWriteSpinLock::AutoWriteLock write(lock);
                    ++first;
                    ++second;
                }
                else
                {
                    ReadWriteSpinLock::AutoReadLock read(lock);
                    if (first != second)
                        torn.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(first, 8 * 500);
    EXPECT_EQ(lock.GetWord(), 0u);
}
