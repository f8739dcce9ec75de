#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Serialization/SerializationCommands.h"

// How each back end transfers the class library's primitive types, strings
// and the engine's value types held in script fields, and the generic
// operations for callbacks, arrays and lists, nested classes and object
// references. One table per TransferKind, built once at scripting start.

struct ScriptTypeTransfer
{
    ScriptingClassPtr klass = nullptr;  // null: the entry never matches a class
    SerializationOperation single = nullptr;
    SerializationOperation array = nullptr;  // over the state's array slot
    SerializationOperation fixedBuffer = nullptr;  // primitive types only
    uint32_t metaFlags = 0;  // added to every command made from the entry
    uint8_t holdsReferences = 0;  // kept by reference scans
    uint16_t copiedBytes = 0;  // a single value moves as this many bytes; 0: it does not
    uint8_t paddedAfter = 0;  // with copiedBytes: the stream aligns to 4 after the value
};

struct ScriptTransferTable
{
    ScriptTransferTable();
    dynamic_array<ScriptTypeTransfer> entries;  // registration order, the same in every table
    SerializationOperation callback = nullptr;
    SerializationOperation arrayOperation = nullptr;  // runs an element operation over an array slot
    ScriptTypeTransfer nested;  // single: nested class; array: nested-array
    ScriptTypeTransfer reference;  // engine-object references
    // Back ends that find fields by name: runs a field's operation with its
    // former name offered to the transfer; null for the others.
    SerializationOperation formerName = nullptr;
};

// Builds the six tables (kinds 1, 2, 3, 6, 7, 5); start-up, main thread,
// after the script assemblies are open. Building again replaces them.
void BuildScriptTransferTables();
// Null for a kind without a table.
ScriptTransferTable* GetScriptTransferTable(int32_t kind);
void SetScriptTransferTable(int32_t kind, ScriptTransferTable* table);

// Empties the table and fills it for the back end.
template <class TransferFunction>
void FillScriptTransferTable(ScriptTransferTable& table);

// The behaviour transfers' entry for the back end: runs the class's list for
// the back end's key against the managed object (a temporary list when the
// key is not cached).
template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr managedObject, ScriptingClassPtr klass, VurdelScriptCache* scriptCache);

// Installs the table builder, the behaviour's field transfers and the
// command caches' destroyer; RemoveScriptFieldSerialization takes them out.
// Main thread.
void InstallScriptFieldSerialization();
void RemoveScriptFieldSerialization();
