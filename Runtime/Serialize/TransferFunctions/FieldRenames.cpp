/*
 * Maps a type name and current field name to the set of that field's earlier names, held in one
 * runtime-managed table. Registration goes through the global function to the table, while readers
 * fetch the table pointer and pass it to the lookup, which accepts null.
 */
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"

namespace
{
// Created before the class registry's initialise callbacks, which register renames.
RuntimeStatic<FieldRenameTable> s_FieldRenameTable("FieldRenameTable", "Serialize", kMemSerialization, true, -10);
}

FieldRenameTable::FieldRenameTable() : m_Renames(kMemSerialization)
{
}

void FieldRenameTable::Register(const char* typeName, const char* oldName, const char* newName)
{
    // The key holds the new name, since readers search by the current one. Registering "a" and
    // then "b" for "c" leaves one entry listing both; the first access creates it empty.
    FieldRenameSet& names = m_Renames[TextPairKey{typeName, newName}];
    names.set_memory_label(kMemSerialization);
    for (const char* name : names)
    {
        if (std::strcmp(name, oldName) == 0)
            return;
    }
    names.push_back(oldName);
}

const FieldRenameSet* FieldRenameTable::Find(const char* typeName, const char* fieldName) const
{
    const auto found = m_Renames.find(TextPairKey{typeName, fieldName});
    return found != m_Renames.end() ? &found->second : nullptr;
}

FieldRenameTable* GetFieldRenameTable()
{
    return s_FieldRenameTable.Get();
}

void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName)
{
    AssertMsg(s_FieldRenameTable.Get() != nullptr, "field renames are registered after runtime initialisation");
    // Without a table the rename is dropped after the assertion.
    if (FieldRenameTable* table = s_FieldRenameTable.Get())
        table->Register(typeName, oldName, newName);
}

const FieldRenameSet* FindFieldRenames(const FieldRenameTable* table, const char* typeName, const char* fieldName)
{
    return table != nullptr ? table->Find(typeName, fieldName) : nullptr;
}
