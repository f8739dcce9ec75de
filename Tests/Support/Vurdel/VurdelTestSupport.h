#pragma once
#include <functional>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"

namespace vurdel
{
class ImageBuilder;
}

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

// Builds a test's image; a test image that does not build is a fault in the
// test itself, so it stops the binary with the builder's error and `what`
// naming the image.
VurdelImage* BuildTestImageOrAbort(vurdel::ImageBuilder& builder, const std::string& what);
