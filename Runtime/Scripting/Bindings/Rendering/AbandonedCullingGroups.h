#pragma once
#include <cstddef>

// Culling groups the script finaliser gave up (CullingGroupBindings::
// FinalizerFailure) wait for the main thread, which destroys them in the
// frame's DestroyAbandonedCullingGroups slot, before it culls.
size_t GetAbandonedCullingGroupCount();  // any thread
void DestroyAbandonedCullingGroups();    // main thread
