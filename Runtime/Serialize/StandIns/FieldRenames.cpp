/*
 * Keeps field renames in one flat list that is created on first use and searched linearly.
 * Registering an identical triple again changes nothing, so the indexes seen by lookups stay
 * stable.
 */
#include "Runtime/Serialize/StandIns/FieldRenames.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
dynamic_array<FieldRename>& Renames()
{
    static dynamic_array<FieldRename> renames(kMemSerialization);
    return renames;
}
}

void RegisterFieldRename(const char* className, const char* oldName, const char* currentName)
{
    for (const FieldRename& rename : Renames())
    {
        if (std::strcmp(rename.className, className) == 0 && std::strcmp(rename.oldName, oldName) == 0 &&
            std::strcmp(rename.currentName, currentName) == 0)
            return;
    }
    Renames().push_back(FieldRename{className, oldName, currentName});
}

const char* FindOldFieldName(const char* className, const char* currentName, size_t index)
{
    for (const FieldRename& rename : Renames())
    {
        // The index drops only when both names match, as && stops earlier otherwise. With "a" and
        // "b" registered for "c", index 1 passes "a" and returns "b".
        if (std::strcmp(rename.className, className) == 0 && std::strcmp(rename.currentName, currentName) == 0 && index-- == 0)
            return rename.oldName;
    }
    return nullptr;
}

void ClearFieldRenames() { Renames().clear_dealloc(); }
