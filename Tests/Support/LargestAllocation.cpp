/*
 * Measures the largest heap request made while a function runs. LargestAllocationDuring clears the
 * maximum, opens the watch, runs the function and closes the watch, while OnAllocate raises the
 * maximum from whichever thread allocates. The two atomics are shared by the whole process, so
 * measurements must not overlap or nest.
 */
#include "Tests/Support/LargestAllocation.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KESTU_TESTS_ALLOCATION_HOOKS 1
#endif
#endif
#if !defined(KESTU_TESTS_ALLOCATION_HOOKS) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define KESTU_TESTS_ALLOCATION_HOOKS 1
#endif

#if defined(KESTU_TESTS_ALLOCATION_HOOKS)
#include <sanitizer/allocator_interface.h>
#endif

namespace
{
std::atomic<bool> s_Watching{false};
std::atomic<size_t> s_Largest{0};

[[maybe_unused]] void OnAllocate(const volatile void*, size_t size)
{
    if (!s_Watching.load(std::memory_order_relaxed))
        return;
    size_t seen = s_Largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
    // least as large.
    while (size > seen && !s_Largest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
}

[[maybe_unused]] void OnFree(const volatile void*) {}

// The hooks stay installed for the rest of the process (they cannot be
// removed); they only count while a watch runs.
bool InstallHooks()
{
#if defined(KESTU_TESTS_ALLOCATION_HOOKS)
    // The static makes the installation happen once, and later calls reuse its result.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
    return installed;
#else
    return false;
#endif
}
} // namespace

bool LargestAllocationIsWatched() { return InstallHooks(); }

size_t LargestAllocationDuring(const std::function<void()>& run)
{
    const bool watched = InstallHooks();
    s_Largest.store(0);
    s_Watching.store(watched);
    run();
    s_Watching.store(false);
    return s_Largest.load();
}
