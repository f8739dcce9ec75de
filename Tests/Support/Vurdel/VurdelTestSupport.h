#pragma once
#include <functional>

#include "PlatformLayer/Vurdel/Vurdel.h"

// Linking this library starts the runtime once per test binary, on the main
// thread before the first test, and records that thread as the engine's main
// thread.

// Runs the function on a new std::thread attached to the runtime, which
// detaches when done. What the function allocates is referenced by no stack
// afterwards, so a collection can reclaim it.
void RunOnAttachedThread(const std::function<void()>& function);

// A full collection after clearing the unused part of the calling thread's
// stack: the collector scans stacks conservatively, and words that earlier
// calls left there could otherwise keep a dead object alive.
void CollectGarbage();

// CollectGarbage, then the finalisers it found due.
void CollectAndFinalize();
