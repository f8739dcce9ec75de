/*
 * Builds and owns one operation table per back end and connects the script field transfers to the
 * engine through hooks. Start-up installs the hooks; the build hook later fills six tables, from
 * which the command walk picks an operation for each field. The table array is a static made on
 * first use without a lock, so calls must not overlap. Clean-up takes the hooks out first and then
 * frees the tables.
 */
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/Behaviours/ScriptFieldTransferHooks.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"

namespace
{
// Indexed by TransferKind; kinds without a back end stay null.
dynamic_array<ScriptTransferTable*>* s_Tables = nullptr;

dynamic_array<ScriptTransferTable*>& Tables()
{
    if (s_Tables == nullptr)
        s_Tables = KESTU_NEW(dynamic_array<ScriptTransferTable*>, kMemSerialization)(kMemSerialization);
    return *s_Tables;
}

void FreeTables()
{
    if (s_Tables == nullptr)
        return;
    for (ScriptTransferTable* table : *s_Tables)
        KESTU_DELETE(table, kMemSerialization);
    KESTU_DELETE(s_Tables, kMemSerialization);
    // Back to null, so that a later Tables() call makes a new array instead of using the freed
    // one.
    s_Tables = nullptr;
}

template <class TransferFunction>
void BuildTable(int32_t kind)
{
    ScriptTransferTable* table = KESTU_NEW(ScriptTransferTable, kMemSerialization)();
    FillScriptTransferTable<TransferFunction>(*table);
    SetScriptTransferTable(kind, table);
}

template <class TransferFunction>
void TransferBehaviourFields(VurdelBehaviour& behaviour, TransferFunction& transfer)
{
    TransferScriptFields(transfer, behaviour.GetInstance(), behaviour.GetScriptClass(), behaviour.GetScriptCache());
}

// The initializers are positional: write, read, remap, type-tree build, swapped read, type-tree
// read. A change to the member order of ScriptFieldTransferHooks has to be matched here.
const ScriptFieldTransferHooks s_Hooks{&TransferBehaviourFields<StreamWriteTransfer>,     &TransferBehaviourFields<StreamReadTransfer>,
                                       &TransferBehaviourFields<ReferenceRemapTransfer>,  &TransferBehaviourFields<TypeTreeBuildTransfer>,
                                       &TransferBehaviourFields<SwappedStreamReadTransfer>, &TransferBehaviourFields<TypeTreeReadTransfer>};

void DestroyCommands(void* commands)
{
    DestroySerializationCommandCache(static_cast<SerializationCommandCache*>(commands));
}

void InitializeScriptFieldSerialization(void*)
{
    InstallScriptFieldSerialization();
}

void CleanupScriptFieldSerialization(void*)
{
    RemoveScriptFieldSerialization();
    FreeTables();
}

const RegisterRuntimeInitializeAndCleanup s_Registration(&InitializeScriptFieldSerialization, &CleanupScriptFieldSerialization);
} // namespace

ScriptTransferTable::ScriptTransferTable() : entries(kMemSerialization)
{
}

void BuildScriptTransferTables()
{
    BuildTable<StreamReadTransfer>(kTransferKindStreamRead);
    BuildTable<SwappedStreamReadTransfer>(kTransferKindSwappedStreamRead);
    BuildTable<StreamWriteTransfer>(kTransferKindStreamWrite);
    BuildTable<TypeTreeBuildTransfer>(kTransferKindTypeTreeBuild);
    BuildTable<ReferenceRemapTransfer>(kTransferKindReferenceRemap);
    BuildTable<TypeTreeReadTransfer>(kTransferKindTypeTreeRead);
}

ScriptTransferTable* GetScriptTransferTable(int32_t kind)
{
    dynamic_array<ScriptTransferTable*>& tables = Tables();
    return kind >= 0 && static_cast<size_t>(kind) < tables.size() ? tables[kind] : nullptr;
}

// Takes ownership of the table and frees the one it replaces, so pointers fetched earlier for that
// kind go stale. A kind out of range is ignored and the caller keeps the table.
void SetScriptTransferTable(int32_t kind, ScriptTransferTable* table)
{
    if (kind < 0 || kind >= kTransferKindCount)
        return;
    dynamic_array<ScriptTransferTable*>& tables = Tables();
    // Grows with null slots up to the kind: setting kind 1 first gives two slots, with slot 0
    // null, and kind 6 later stretches the array to seven.
    while (tables.size() <= static_cast<size_t>(kind))
        tables.push_back(nullptr);
    if (tables[kind] != nullptr && tables[kind] != table)
        KESTU_DELETE(tables[kind], kMemSerialization);
    tables[kind] = table;
}

void InstallScriptFieldSerialization()
{
    SetBuildScriptTransferTablesHook(&BuildScriptTransferTables);
    SetScriptFieldTransferHooks(&s_Hooks);
    SetScriptCacheCommandsDestroyer(&DestroyCommands);
}

void RemoveScriptFieldSerialization()
{
    SetBuildScriptTransferTablesHook(nullptr);
    // Hooks that other code has installed since are left in place.
    if (GetScriptFieldTransferHooks() == &s_Hooks)
        SetScriptFieldTransferHooks(nullptr);
}
