#pragma once
#include <cstdint>

class Object;
class TypeTree;

// Replaces the tree's contents by the current layout of the object's class:
// a type-tree build over the object (fields inside it get byte offsets) and,
// for a script behaviour, over its script instance as the second range.
void GenerateTypeTree(Object& object, TypeTree& tree, int32_t transferFlags);
