#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The runtime's view of the collector. Only the collector's own sources see
// its headers; everything else allocates and collects through these.
namespace vurdel::collector
{
// Starts the collector on first use. Must first run on the process's main
// thread, whose stack the collector takes as the main stack.
void EnsureInitialised();
bool IsInitialised();

// Zeroed memory for an instance of the class, header class word set; typed
// from the class's reference map, or atomic when it holds no references.
// Null when memory runs out.
VurdelObject* AllocateObject(VurdelClass* klass, size_t size);
// Zeroed memory the collector never scans (strings, arrays of plain values).
void* AllocateAtomic(size_t size);
// Zeroed memory scanned word by word (arrays of references or of values that
// hold references).
void* AllocateConservative(size_t size);
// How many collected allocations (objects, atomic and scanned memory) the
// calling thread has made so far.
uint64_t CollectedAllocationsOnThisThread();
// Scanned memory that is a root and is never collected (static fields, strong
// handle slots).
void* AllocateUncollectable(size_t size);

// The mark descriptor of a class with the given reference offsets.
uintptr_t MakeDescriptor(const uint32_t* referenceOffsets, uint32_t referenceCount, uint32_t instanceSize);

// Arranges for the class's finaliser to run on the finaliser thread once the
// object is unreachable.
void RegisterFinalizer(VurdelObject* object);

// True when the address is the start of a collected object.
bool IsObjectStart(const void* address);

void Collect();
int64_t GetHeapSize();
// Nestable: collections are held off until every Disable has its Enable.
void Disable();
void Enable();

// The calling thread's stack joins the roots (and leaves them).
bool RegisterCurrentThread();
void UnregisterCurrentThread();

void StartFinalizerThread();
void StopFinalizerThread();
bool IsFinalizerThread();
bool IsFinalizerThreadRunning();
void WaitForPendingFinalizers();
// Runs, on the calling thread, the finaliser of every object that still has
// one, reachable or not: the end of the managed world, when the native records
// that wrappers own must go back before the process ends. No managed code may
// run after it.
void FinalizeAll();
}
