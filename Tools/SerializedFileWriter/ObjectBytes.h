#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Serialize/LocalReference.h"

class Object;
class TypeTree;

// The bytes the object's own transfer writes through the engine's
// StreamWriteTransfer, references as raw instance IDs.
std::vector<uint8_t> WriteObjectStream(Object& object);

// Walks the stream bytes with the tree of the layout that wrote them and
// rewrites each object reference as the {file ID, path ID} the map gives
// (none, counted in unresolved, for an ID the map lacks) and, with swap,
// every 2-, 4- and 8-byte value into the other byte order (packed colours
// keep their bytes in every file). False when the bytes do not follow the
// tree.
bool RewriteObjectStream(std::vector<uint8_t>& bytes, TypeTree& tree, const std::map<InstanceID, LocalReference>& references, bool swap,
                         int& unresolved);
