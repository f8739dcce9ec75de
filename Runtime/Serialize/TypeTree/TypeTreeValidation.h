#pragma once
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Whether a tree that came from a file can be walked by the type-tree read:
// one root at depth 0 with every later node at most one level below the one
// before it; every string offset naming the start of a text (in the common
// block or in the tree's own zero-terminated buffer); byte sizes -1 or
// at least 0; every array node with exactly the children "size" (4 bytes, no
// padding inside) and "data". A refused tree is reported as an error naming
// the first bad node.
bool ValidateTypeTree(const TypeTree& tree);
