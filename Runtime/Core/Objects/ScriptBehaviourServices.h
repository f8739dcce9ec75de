#pragma once
// What loading and cloning ask of script behaviours, script assets and the
// script execution order. The script classes live in the scripting bridge
// above the object model, so the bridge installs its services with
// SetScriptBehaviourServices and makes the execution-order table at its
// start-up; without them behaviours have no script and every class has no
// load bucket and execution order 0.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"

class Object;
struct TypeRecord;

// Load buckets of the execution-order table run 0-15; this one means none.
constexpr int kNoScriptLoadBucket = 16;

struct ScriptBehaviourServices
{
    // The behaviour's script reference (the script asset's instance ID), 0 for none.
    InstanceID (*getScript)(const Object& behaviour);
    // Stores the reference a file names for the behaviour before its data is read.
    void (*setScript)(Object& behaviour, InstanceID script);
    // Binds the behaviour to the script asset's class; null binds it to none.
    void (*bindScript)(Object& behaviour, Object* script);
    // The execution order of the behaviour's script.
    int32_t (*getExecutionOrder)(const Object& behaviour);
    // Namespace, ".", class name; the class name alone without a namespace.
    core::string (*getFullClassName)(const Object& script);
    // Binds a fresh clone to its source's script: by the source's script
    // reference, or by its script class when it has no script asset. Runs
    // before anything is read into the clone, under the instance-ID map lock.
    void (*bindClone)(const Object& source, Object& clone);
};

// Null until installed. Main thread, at start-up and shut-down.
const ScriptBehaviourServices* GetScriptBehaviourServices();
void SetScriptBehaviourServices(const ScriptBehaviourServices* services);

// Per runtime type index: an awake priority (the load bucket,
// kNoScriptLoadBucket for none) and an execution order. Filled at start-up,
// only read afterwards, from any thread.
class ScriptExecutionOrderTable
{
public:
    ScriptExecutionOrderTable(size_t classCount, MemoryLabel label);

    // kNoScriptLoadBucket and 0 for an index past the table.
    int GetLoadBucket(uint32_t runtimeTypeIndex) const;
    int32_t GetExecutionOrder(uint32_t runtimeTypeIndex) const;
    // Start-up only; an index past the table is ignored.
    void Set(uint32_t runtimeTypeIndex, int loadBucket, int32_t executionOrder);

private:
    struct Entry
    {
        uint32_t awakePriority;
        int32_t executionOrder;
    };
    dynamic_array<Entry> m_Entries;
};

// One entry per registered class, every one unset; made by the script
// behaviour class's start-up after the runtime type indices are assigned and
// deleted at its clean-up. Main thread.
void CreateScriptExecutionOrderTable();
void DestroyScriptExecutionOrderTable();
// Null before the table is made and after it is deleted.
ScriptExecutionOrderTable* GetScriptExecutionOrderTable();
// The table's load bucket for the class; kNoScriptLoadBucket without a table.
int GetScriptLoadBucket(uint32_t runtimeTypeIndex);

// For a script behaviour (derived from VurdelBehaviour) its script's order,
// 0 when it has none; otherwise the class's order from the table; 0 for an
// instance ID that names no object. Main thread.
int32_t GetExecutionOrder(InstanceID instanceID, const TypeRecord* type);
int32_t GetExecutionOrder(InstanceID instanceID);
// a's execution order is smaller than b's.
bool CompareExecutionOrder(InstanceID a, InstanceID b);
