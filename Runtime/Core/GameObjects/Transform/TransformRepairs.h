#pragma once

class AwakeAfterLoadQueue;
class Transform;

// Repairs of transform links read from damaged data. Main thread only.

// Follows the parent links up from `transform`; when they run into a cycle,
// the first transform of the cycle on the way up leaves its parent (its
// parent's children list forgets it) and becomes a root, with an error.
// True when a cycle was broken.
bool BreakParentCycle(Transform& transform);

// Drops from the transform's children list the entries that name no
// transform, a transform whose parent is another, or a child listed before,
// with an error for each kind.
void DropUnsoundChildLinks(Transform& transform);
// The same for every list of root's tree, reached through the lists kept.
void DropUnsoundChildLinksInTree(Transform& root);

// Registers the repairs of every loaded arrival with the awake-after-load
// queue (parent cycles broken before the checks; after them, transforms
// that no game object owns are taken out and destroyed); null to remove.
void RegisterLoadedTransformRepairs(bool on);
