#pragma once
#include <cstdint>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Threads/AtomicWord.h"

// The time-stamp counter the job system's spin budgets are counted in.
inline uint64_t ReadJobTicks() { return __builtin_ia32_rdtsc(); }

// Spins on pauses until done() or the budget ran out. Budgets are a few
// microseconds: a thread that would wait longer parks in the kernel instead,
// because a spinning or yielding thread keeps a core from the threads that
// have work (the rasteriser's above all), and on a busy machine a yield
// loop turns into a round of the scheduler per check.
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
        if (ReadJobTicks() - start >= budget)
            return false;
    }
}
