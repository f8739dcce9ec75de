#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Objects/NativeTypes.h"

// The path name the built-in resource file is known by (the persistent
// manager remaps it to the file beside the player).
constexpr const char* kBuiltinResourceFileName = "Library/kestu default resources";

// One row of the built-in resource table.
struct BuiltinResourceRow
{
    int64_t localFileID;
    const char* name;
    const TypeRecord* type;
};

inline constexpr BuiltinResourceRow kBuiltinResourceRows[] = {
#define BUILTIN_RESOURCE(localFileID, name, Class) {localFileID, name, &NativeType::Class},
#include "Runtime/Misc/BuiltinResourceRows.inc"
#undef BUILTIN_RESOURCE
};
// Rows of the table.
constexpr size_t kBuiltinResourceRowCount = sizeof(kBuiltinResourceRows) / sizeof(kBuiltinResourceRows[0]);
static_assert(kBuiltinResourceRowCount == 58, "the built-in resource file names 58 objects");

// The local file ID of the (name, class) row; 0 for no such row.
constexpr int64_t BuiltinResourceLocalID(std::string_view name, const TypeRecord* type)
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        if (row.type == type && name == row.name)
            return row.localFileID;
    return 0;
}
