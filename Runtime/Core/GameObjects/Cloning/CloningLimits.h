#pragma once
#include <cstddef>

// Pairs a remap table has room for before it first grows.
constexpr size_t kCloneRemapTableInitialPairs = 64;
// Destination-hierarchy entries whose source transforms the subtree walk keeps
// on the stack; larger hierarchies take the array from the temporary allocator.
constexpr size_t kCloneWalkStackTransforms = 249;
// Source-hierarchy entries whose new index the walk keeps on the stack.
constexpr size_t kCloneWalkStackIndices = 499;
// The suffix a clone's name gets, with no space before it.
constexpr const char* kCloneNameSuffix = "(Clone)";
