#pragma once
#include <chrono>

#include "Runtime/Core/Threads/Thread.h"

// Polls the condition every interval for up to the given seconds, running
// no job meanwhile; true as soon as it holds.
template <typename Condition>
bool PollFor(double seconds, double interval, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Thread::Sleep(interval);
    }
    return true;
}
