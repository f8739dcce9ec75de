#pragma once
#include <cstdint>
#include <sched.h>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Threads/AtomicWord.h"

// The time-stamp counter the job system's spin budgets are counted in.
inline uint64_t ReadJobTicks() { return __builtin_ia32_rdtsc(); }

// Spins until done() or the budget ran out: pauses at first, then gives the
// processor to other runnable threads between checks, so that on a busy
// machine a spinning thread does not hold up the thread it waits for.
template <typename Done>
bool SpinUntilDone(uint64_t budget, Done done)
{
    const uint64_t start = ReadJobTicks();
    for (;;)
    {
        for (int i = 0; i < kJobSpinChecksPerRound; ++i)
        {
            if (done())
                return true;
            AtomicPause();
        }
        const uint64_t spent = ReadJobTicks() - start;
        if (spent >= budget)
            return false;
        if (spent >= kJobPauseOnlyTicks)
            sched_yield();
    }
}
