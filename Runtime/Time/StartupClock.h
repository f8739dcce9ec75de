#pragma once

// Seconds since the process started, on the monotonic clock. Any thread.
double GetTimeSinceStartup();

// The platform clock behind GetTimeSinceStartup: CLOCK_MONOTONIC, counted
// from the first moment this unit was used (at static initialisation).
double GetPlatformTimeSinceStartup();

// Tests replace the clock so that time steps are exact and repeatable.
// A null source restores the platform clock. Main thread, while nothing
// else reads the clock.
using StartupClockSource = double (*)(void* userData);
void SetStartupClockSource(StartupClockSource source, void* userData);
