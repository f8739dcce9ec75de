/*
 * Keeps a process-wide list that leads from a type's current field name back to an earlier one.
 * Registration appends and lookup scans from the front comparing text, so the first entry wins
 * when a field is registered twice.
 */
#include "Runtime/Core/GameObjects/Transform/StandIns/FieldRenameStandIn.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
struct Rename
{
    const char* typeName;
    const char* oldName;
    const char* newName;
};

dynamic_array<Rename>& Renames()
{
    // Built on first use, so registration during static initialization finds it ready.
    static dynamic_array<Rename> renames(kMemPermanent);
    return renames;
}
}

void FieldRenameStandIn::RegisterFieldRename(const char* typeName, const char* oldName, const char* newName)
{
    Renames().push_back({typeName, oldName, newName});
}

const char* FieldRenameStandIn::FindEarlierFieldName(const char* typeName, const char* fieldName)
{
    for (const Rename& rename : Renames())
    {
        if (std::strcmp(rename.typeName, typeName) == 0 && std::strcmp(rename.newName, fieldName) == 0)
            return rename.oldName;
    }
    return nullptr;
}

void FieldRenameStandIn::ClearFieldRenames() { Renames().clear_dealloc(); }
