#include "PlatformLayer/Foundation/ProcessorCount.h"

#include <sched.h>
#include <unistd.h>

int AvailableProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A machine with more processors than a cpu_set_t holds fails here and
    // falls back to the online count.
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : -1;
}
