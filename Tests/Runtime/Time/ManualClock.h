#pragma once
#include "Runtime/Time/StartupClock.h"

// Replaces the start-up clock while it lives; tests move `now` by hand.
struct ManualClock
{
    ManualClock() { SetStartupClockSource(&Read, this); }
    ~ManualClock() { SetStartupClockSource(nullptr, nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    static double Read(void* self) { return static_cast<ManualClock*>(self)->now; }

    double now = 100.0;
};
