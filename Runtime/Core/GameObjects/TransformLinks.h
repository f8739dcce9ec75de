#pragma once
#include <cstddef>
#include <cstdint>

namespace Kestu
{
class Component;
}

// What game-object code asks of the transform hierarchy. Game objects reach
// their transforms only through these functions, as components, so the
// transform's own header stays out of theirs. Transform/TransformLinks.cpp
// implements them over Transform.
namespace TransformLinks
{
// The parent transform, null at a root.
Kestu::Component* GetParent(const Kestu::Component& transform);
size_t GetChildCount(const Kestu::Component& transform);
Kestu::Component* GetChild(const Kestu::Component& transform, size_t index);
// The culling mask of the scene that holds the root of the transform's tree;
// all bits set when no scene holds it.
uint64_t GetRootSceneCullingMask(const Kestu::Component& transform);

// Makes sure the transform belongs to a hierarchy storage.
void PrepareHierarchy(Kestu::Component& transform);
// Takes the transform's subtree out of its parent (children list and storage)
// before its game object's tree is destroyed; destroying a transform leaves
// its parent's list alone.
void RemoveFromParentOnDestroy(Kestu::Component& transform);
// Moves the transform to the root of its scene, keeping its world pose.
void MakeRoot(Kestu::Component& transform);
// `replacement` takes `old`'s place: under its parent (or in its scene's root
// list), its children, its hierarchy slot; a rect transform is initialised
// from old's local position. `old` is left without parent and children.
void TakePlace(Kestu::Component& replacement, Kestu::Component& old);
// Moves `dropped`'s parent link and the children `survivor` does not
// already have to `survivor`, optionally with the local position, rotation
// and scale. `dropped` is left without parent and children.
void MergeInto(Kestu::Component& survivor, Kestu::Component& dropped, bool copyLocalValues);
}
