#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "PlatformLayer/Foundation/ProcessorCount.h"

namespace
{
int AllowedProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : -1;
}

// The processors the process may run on, not those the machine has: a
// thread held to one processor counts one, as a process under taskset or a
// cpuset does.
TEST(ProcessorCount, CountsTheProcessorsTheThreadMayRunOn)
{
    EXPECT_EQ(AvailableProcessorCount(), AllowedProcessors());

    int heldCount = 0;
    int heldAllowed = 0;
    std::thread held([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
        int first = 0;
        while (!CPU_ISSET(first, &allowed))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        heldCount = AvailableProcessorCount();
        heldAllowed = AllowedProcessors();
    });
    held.join();
    EXPECT_EQ(heldAllowed, 1);
    EXPECT_EQ(heldCount, 1);
}
} // namespace
