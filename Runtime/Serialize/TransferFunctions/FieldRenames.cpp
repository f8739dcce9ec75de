#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
FieldRenameTable* s_FieldRenameTable = nullptr;

void CreateFieldRenameTable(void*)
{
    if (s_FieldRenameTable == nullptr)
        s_FieldRenameTable = KESTU_NEW(FieldRenameTable, kMemSerialization)();
}

void DestroyFieldRenameTable(void*)
{
    KESTU_DELETE(s_FieldRenameTable, kMemSerialization);
    s_FieldRenameTable = nullptr;
}

// Before the class registry's initialise callbacks, which register renames.
RegisterRuntimeInitializeAndCleanup s_FieldRenameTableInitialization(&CreateFieldRenameTable, &DestroyFieldRenameTable, -10);
}

bool FieldRenameTable::Key::operator<(const Key& other) const
{
    const int byType = std::strcmp(typeName, other.typeName);
    return byType != 0 ? byType < 0 : std::strcmp(fieldName, other.fieldName) < 0;
}

FieldRenameTable::FieldRenameTable() : m_Renames(kMemSerialization)
{
}

void FieldRenameTable::Register(const char* typeName, const char* oldName, const char* newName)
{
    FieldRenameSet& names = m_Renames[Key{typeName, newName}];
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
    const auto found = m_Renames.find(Key{typeName, fieldName});
    return found != m_Renames.end() ? &found->second : nullptr;
}

FieldRenameTable* GetFieldRenameTable()
{
    return s_FieldRenameTable;
}

void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName)
{
    AssertMsg(s_FieldRenameTable != nullptr, "field renames are registered after runtime initialisation");
    if (s_FieldRenameTable != nullptr)
        s_FieldRenameTable->Register(typeName, oldName, newName);
}

const FieldRenameSet* FindFieldRenames(const FieldRenameTable* table, const char* typeName, const char* fieldName)
{
    return table != nullptr ? table->Find(typeName, fieldName) : nullptr;
}
