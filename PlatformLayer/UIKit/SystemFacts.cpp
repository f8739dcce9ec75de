/*
 * Asks the kernel for hardware facts and turns each failure into a plain value.
 */
#include "PlatformLayer/UIKit/SystemFacts.h"

#include "PlatformLayer/Foundation/ProcessorCount.h"

#include <sys/utsname.h>
#include <unistd.h>

std::string HardwareMachine()
{
    struct utsname names;
    if (uname(&names) != 0)
        return std::string();
    return std::string(names.machine);
}

int ProcessorCount()
{
    return AvailableProcessorCount();
}

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Checked while still signed: sysconf's -1 would turn into a huge number in the unsigned
    // product.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}
