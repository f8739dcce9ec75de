/*
 * Answers system queries from sysconf, uname and the device information, replacing absent values
 * with empty text, 0 or "UNKNOWN". The physical memory size is also the base of the graphics
 * memory estimate.
 */
#include "Runtime/PlayerLoop/SystemInformation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

int64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it cannot tell, which ends as 0 here. The cast comes before the
    // product, so it is computed in 64 bits even where long has 32.
    return pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : 0;
}
}

core::string GetOperatingSystemName()
{
    return Format("%s %s", OrEmpty(GetSystemName()), OrEmpty(GetSystemVersion()));
}

int OSVersionNumberFromText(const char* version)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    // Parsing stops at the first part that does not match and leaves the rest 0: "12.1" gives
    // 120100.
    if (version != nullptr)
        std::sscanf(version, "%d.%d.%d\n", &major, &minor, &patch);
    return major * 10000 + minor * 100 + patch;
}

int GetOSVersionNumber()
{
    static const int number = OSVersionNumberFromText(GetSystemVersion());
    return number;
}

core::string GetProcessorTypeName()
{
    utsname name;
    if (uname(&name) != 0 || name.machine[0] == '\0')
        return core::string("UNKNOWN");
    return core::string(name.machine);
}

int GetProcessorFrequencyMHz() { return 0; }

int GetPhysicalMemoryMB()
{
    static int cached = 0;
    if (cached == 0)
        cached = static_cast<int>(PhysicalMemoryBytes() / 1048576);
    return cached;
}

int GraphicsMemoryMBForPhysical(int physicalMemoryMB)
{
    int64_t power = 1;
    // 3000 MB stops at 4096 and gives 1024; 4096 stays 4096; 0 leaves power at 1 and gives 0. The
    // 64-bit power keeps the doubling from overflowing for sizes above 2^30.
    while (power < physicalMemoryMB)
        power *= 2;
    return static_cast<int>(power / 4);
}

int GetGraphicsMemoryMB() { return GraphicsMemoryMBForPhysical(GetPhysicalMemoryMB()); }

bool GetAdvertisingIdentifier(AdvertisingIdentifier& result)
{
    result.identifier = OrEmpty(QueryAdvertisingIdentifier());
    result.trackingEnabled = IsAdvertisingTrackingEnabled();
    return true;
}
