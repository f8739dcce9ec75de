#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// System facts for the engine's analytics and graphics code, from the
// device information. Main thread; the version number and the memory size
// are computed on first use and kept (a memory size of 0 is asked again).

// The system name and version joined by one blank.
core::string GetOperatingSystemName();
// major × 10000 + minor × 100 + patch of the system version ("10.3.1" gives 100301).
int GetOSVersionNumber();
// The same for a version text; missing parts count 0, no number gives 0.
int OSVersionNumberFromText(const char* version);
// The machine's architecture name, "UNKNOWN" when the system gives none.
core::string GetProcessorTypeName();
int GetProcessorFrequencyMHz();
int GetPhysicalMemoryMB();
// A quarter of the smallest power of two at or above the physical memory.
int GetGraphicsMemoryMB();
int GraphicsMemoryMBForPhysical(int physicalMemoryMB);

struct AdvertisingIdentifier
{
    core::string identifier; // empty when the device gives none
    bool trackingEnabled;
};
// Always true.
bool GetAdvertisingIdentifier(AdvertisingIdentifier& result);
