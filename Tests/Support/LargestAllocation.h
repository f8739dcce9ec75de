#pragma once
#include <cstddef>
#include <functional>

// The largest single heap block asked for while a function runs, on any
// thread, seen through the sanitizer's allocation hooks. Without a sanitizer
// nothing is watched: LargestAllocationIsWatched answers false and
// LargestAllocationDuring 0.
bool LargestAllocationIsWatched();
size_t LargestAllocationDuring(const std::function<void()>& run);
