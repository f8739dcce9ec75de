#pragma once
#include <cstdint>

// The monotonic tick counter the loading code times itself with. Any thread.
uint64_t GetLoadingTicks();
// Ticks to nanoseconds through the clock's timebase; 0 when its denominator is 0.
uint64_t LoadingTicksToNanoseconds(uint64_t ticks);
// Nanoseconds x 1e-9 x 1000, in double precision.
double LoadingTicksToMilliseconds(uint64_t ticks);
// Whole milliseconds from a GetLoadingTicks value until now, truncated.
int WholeMillisecondsSince(uint64_t startTicks);
