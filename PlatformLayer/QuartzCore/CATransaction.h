#pragma once
#include <cstdint>

// Groups layer changes so they show together. Headless nothing is drawn, so
// a transaction only counts how deep it is nested. Main thread.
class CATransaction
{
public:
    static void begin();
    // A commit without a begin is ignored.
    static void commit();
    static int32_t depth();
    static uint64_t commitCount();
};
