#pragma once
#include <cstdint>

// Identity of the calling thread, and the main thread that every main-thread
// check compares with.
using ThreadId = uint64_t;

ThreadId GetCurrentThreadID();

// The thread that initialised the runtime; 0 until the engine records it.
extern constinit ThreadId mainThreadID;

void SetMainThreadID(ThreadId id);
inline bool CurrentThreadIsMainThread() { return GetCurrentThreadID() == mainThreadID; }
