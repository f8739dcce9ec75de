#pragma once
#include <cstdint>

// Identity of the calling thread, and the main thread that every main-thread
// check compares with.
using ThreadId = uint64_t;

ThreadId GetCurrentThreadID();

// The thread that initialised the runtime; 0 until the engine records it.
// Worker threads read it while a test harness may record it again, so it is
// only touched through relaxed atomic accesses.
extern constinit ThreadId mainThreadID;

void SetMainThreadID(ThreadId id);
inline ThreadId GetMainThreadID() { return __atomic_load_n(&mainThreadID, __ATOMIC_RELAXED); }
inline bool CurrentThreadIsMainThread() { return GetCurrentThreadID() == GetMainThreadID(); }
