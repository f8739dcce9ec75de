#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"

class Transform;

// The steps of the transform hierarchy that work with Transform objects:
// building a tree's hierarchy, growing it, moving subtrees between parents
// and storage, removal on destroy, and flattening back into the Transforms.
// Main thread only.

// One hierarchy for the whole tree that contains the transform; the old
// values of members that had a hierarchy are kept.
void RebuildTransformHierarchy(Transform& transform);
// The tree's hierarchy replaced by a compacted copy of the new capacity.
void GrowTransformHierarchy(Transform& transform, uint32_t newCapacity);
// Grows to twice the need when fewer than extra entries are free.
void EnsureTransformHierarchyCapacity(Transform& transform, uint32_t extraEntries);
// Transforms' hierarchy and index, and parent indices, refreshed for the subtree at index.
void UpdateHierarchyBackPointers(TransformHierarchy& hierarchy, uint32_t index);
// After a fresh copy of a tree into hierarchy at first: binds each copied
// entry's Transform (already stored in transforms) and rebuilds its parent and
// children from the source Transform of the same entry, mapping source entry
// indices to new ones.
void RebuildCopiedTransformLinks(TransformHierarchy& hierarchy, Transform* const* sourceTransformsByEntry,
                                 const int32_t* newIndexBySourceIndex, int32_t first);
// Local values back into the Transforms' serialized fields, hierarchy freed.
void FlattenTransformHierarchy(Transform& transform);

// Moves the entries of moved (whose parent pointer already names newParent)
// from under oldParent to under newParent, after entry insertAfter of the new
// parent's hierarchy, and marks the moved subtree changed. Either parent may
// be null. Returns the hierarchy-change kind (4 within, 5 otherwise).
uint32_t MoveTransformEntries(Transform& moved, Transform* oldParent, Transform* newParent, int32_t insertAfter);
// Frees the entries of a destroyed child's subtree in its parent's hierarchy.
void RemoveTransformEntries(Transform& destroyed, Transform& parent);
