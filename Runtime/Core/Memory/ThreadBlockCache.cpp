/*
 * Gives threads their index by claiming the lowest clear bit of one shared word. The first claim
 * also makes a process-wide pthread key, whose destructor clears the bit when the thread exits.
 * Threads racing for that first claim wait until the key is made or has failed. The result is kept
 * in a thread-local value, where -1 stands for a thread that holds no index.
 */
#include "Runtime/Core/Memory/ThreadBlockCache.h"

#include <pthread.h>

namespace threadcache
{
constinit thread_local int t_ThreadIndex = kNoIndexYet;

namespace
{
static_assert(kMaxThreads == 64, "the taken indices are the bits of one word");
static_assert(SizeClass(kMaxCachedSize) == kClassCount - 1 && ClassSize(kClassCount - 1) == kMaxCachedSize, "the classes end at the largest cached size");

constinit std::atomic<uint64_t> s_TakenIndices{0};
constinit pthread_key_t s_ReleaseKey = 0;
constinit std::atomic<int> s_ReleaseKeyState{0}; // 0 none, 1 being made, 2 made, 3 failed

// At thread exit: the index goes back for a later thread; frees after this
// (later destructors) take the locked path.
void ReleaseThreadIndex(void* data)
{
    // The key holds index + 1, because pthread runs no destructor for a null value and index 0
    // would never come back.
    const int index = static_cast<int>(reinterpret_cast<uintptr_t>(data)) - 1;
    t_ThreadIndex = -1;
    // Release order pairs with the acquire of the next claim, so the thread that inherits the
    // index sees this thread's last writes to its bins.
    s_TakenIndices.fetch_and(~(uint64_t(1) << index), std::memory_order_release);
}

bool ReleaseKeyReady()
{
    int state = s_ReleaseKeyState.load(std::memory_order_acquire);
    if (state == 0 && s_ReleaseKeyState.compare_exchange_strong(state, 1, std::memory_order_acq_rel))
    {
        state = pthread_key_create(&s_ReleaseKey, &ReleaseThreadIndex) == 0 ? 2 : 3;
        s_ReleaseKeyState.store(state, std::memory_order_release);
    }
    // A lost exchange leaves the current state here. On 1 another thread is still making the key,
    // so this spins until 2 or 3 is stored.
    while (state == 1)
        state = s_ReleaseKeyState.load(std::memory_order_acquire);
    return state == 2;
}
}

int TakeThreadIndex()
{
    // Without a way to give the index back at exit, the thread takes none.
    t_ThreadIndex = -1;
    if (!ReleaseKeyReady())
        return -1;
    uint64_t taken = s_TakenIndices.load(std::memory_order_relaxed);
    while (~taken != 0)
    {
        // With indices 0, 1 and 3 taken (binary 1011), the lowest clear bit is 2. A failed
        // exchange reloads taken, so the next pass chooses afresh.
        const int index = __builtin_ctzll(~taken);
        if (s_TakenIndices.compare_exchange_weak(taken, taken | (uint64_t(1) << index), std::memory_order_acquire, std::memory_order_relaxed))
        {
            if (pthread_setspecific(s_ReleaseKey, reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1)) != 0)
            {
                // Without the key's value nothing would clear the bit at exit, so it is given back
                // now.
                s_TakenIndices.fetch_and(~(uint64_t(1) << index), std::memory_order_release);
                return -1;
            }
            t_ThreadIndex = index;
            return index;
        }
    }
    return -1;
}
}
