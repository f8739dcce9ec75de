#pragma once
#include <atomic>

// How many of the first count run tallies of a for-each's indices are not
// exactly 1: each index must run once, neither dropped nor repeated.
inline int IndicesNotRunOnce(const std::atomic<int>* runs, int count)
{
    int wrong = 0;
    for (int i = 0; i < count; ++i)
        wrong += runs[i].load() != 1 ? 1 : 0;
    return wrong;
}
