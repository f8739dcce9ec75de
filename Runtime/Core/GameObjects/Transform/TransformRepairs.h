#pragma once

class AwakeAfterLoadQueue;
class Transform;

// Repairs of transform links read from damaged data. Main thread only.

// Follows the parent links up from `transform`; when they run into a cycle,
// the first transform of the cycle on the way up leaves its parent (its
// parent's children list forgets it) and becomes a root, with an error.
// True when a cycle was broken.
bool BreakParentCycle(Transform& transform);

// Registers the repairs of every loaded arrival with the awake-after-load
// queue (parent cycles broken before the checks; after them, transforms
// that no game object owns are taken out and destroyed); null to remove.
void RegisterLoadedTransformRepairs(bool on);
