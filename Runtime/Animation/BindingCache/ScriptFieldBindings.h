#pragma once
// The animatable fields of one object's serialized layout: a walk of its type
// tree that lists each float and bool field (and, for script instances, each
// top-level reference to an engine object) under the CRC-32 of its dotted
// path, with the field's byte offset. Main thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class TypeTreeCursor;
struct TypeRecord;

struct ScriptFieldBinding
{
    uint32_t id;     // CRC-32 of the dotted field path
    uint32_t offset; // in the native object, or in the script instance for script fields
    uint32_t kind;   // 5 float, 6 bool, 9 object reference
    const TypeRecord* referenceClass; // the referenced engine class for kind 9
};
static_assert(sizeof(ScriptFieldBinding) == 24, "one entry is 24 bytes");

// 5 float, 6 bool (also an integer flagged as a boolean), else 0; a field
// flagged as not animatable is always 0.
int32_t GetAnimatableFieldKind(const TypeTreeCursor& node);

// Appends an entry for the node and each of its descendants that can be
// animated. With an instance only script fields count, without one only
// native fields. Top-level nodes start from the empty path state (all ones).
void BuildFieldBindings(const TypeTreeCursor& node, ScriptingObjectPtr instance, uint32_t parentState, dynamic_array<ScriptFieldBinding>& out);

// The entry with the ID in entries sorted by ID, else null.
const ScriptFieldBinding* FindFieldBinding(const ScriptFieldBinding* entries, uint32_t count, uint32_t id);
