/*
 * Alternates between testing the condition and running the main-thread callbacks, so a condition
 * that already holds returns true without running a callback.
 */
#include "Tests/Support/MainThread/PumpMainThread.h"

#include <chrono>
#include <thread>

#include "Runtime/Core/Jobs/JobSystem.h"

bool PumpMainThreadUntil(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        // Checked only between passes, so a callback that blocks can outlast the limit.
        if (std::chrono::steady_clock::now() > until)
            return false;
        RunMainThreadCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
