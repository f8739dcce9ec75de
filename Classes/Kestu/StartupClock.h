#pragma once
#include <cstdint>

// The start-up clock: seconds since the process started, on the platform's
// absolute clock. Main thread.

// Now on the absolute clock, in its ticks.
uint64_t GetAbsoluteTimeTicks();
// The process entry point records its start; the clock's time base is read here.
void RecordLaunchTime(uint64_t ticks);
// (now - start) in seconds; a call before RecordLaunchTime records the start.
// The engine keeps its own clock (Runtime/Time/StartupClock.h) counted from
// static initialisation, which this one matches to within the entry.
double GetTimeSinceLaunch();
