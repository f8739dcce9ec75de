#pragma once
#include <cstddef>

// Limits and defaults of engine threads.

// Longest thread name the platform keeps (Linux: 16 bytes with the zero).
constexpr size_t kMaxThreadNameLength = 15;
// Block size of a thread's own temporary memory stack unless its creator sets one.
constexpr size_t kDefaultThreadTempAllocatorSize = 0x10000;
// Priorities: 0 lowest .. 4 highest; 2 is the one a thread was created with.
constexpr int kThreadPriorityLowest = 0;
constexpr int kThreadPriorityBelowNormal = 1;
constexpr int kThreadPriorityNormal = 2;
constexpr int kThreadPriorityHighest = 4;
