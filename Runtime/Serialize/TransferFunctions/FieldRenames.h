#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Serialize/TransferFunctions/TextPairKey.h"

// Earlier names of serialized fields, so that data written before a rename
// still finds the field. Keyed by the enclosing type's name and the field's
// current name; the texts are kept by reference (string literals). Created
// and destroyed by the runtime initialise-and-clean-up list; filled during
// start-up (mostly from class initialise callbacks) and only read afterwards,
// without locks, by any loading thread.
using FieldRenameSet = dynamic_array<const char*>;

class FieldRenameTable
{
public:
    FieldRenameTable();

    void Register(const char* typeName, const char* oldName, const char* newName);
    // Null when the field has no earlier names.
    const FieldRenameSet* Find(const char* typeName, const char* fieldName) const;
    bool IsEmpty() const { return m_Renames.empty(); }

private:
    // (type name, current field name)
    vector_map<TextPairKey, FieldRenameSet> m_Renames;
};

// Null before the runtime initialisation created the table and after its clean-up.
FieldRenameTable* GetFieldRenameTable();
// Adds oldName to the earlier names of (typeName, newName). Start-up only.
void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName);
// Null when the table is null or has no entry.
const FieldRenameSet* FindFieldRenames(const FieldRenameTable* table, const char* typeName, const char* fieldName);
