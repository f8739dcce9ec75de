#pragma once
// Stand-in: what loading and cloning ask of script behaviours, script assets and the
// script execution order, until the scripting bridge's VurdelBehaviour,
// VurdelScript and ScriptExecutionOrderTable exist. The bridge installs its
// behaviour services with SetScriptBehaviourServices and fills the table;
// until then behaviours have no script and every class has no load bucket
// and execution order 0.
#include <cstdint>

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

// Per runtime type index: a load bucket (kNoScriptLoadBucket for none) and
// an execution order. Filled at start-up, read afterwards.
class ScriptExecutionOrderTable
{
public:
    int GetLoadBucket(uint32_t runtimeTypeIndex) const;
    int32_t GetExecutionOrder(uint32_t runtimeTypeIndex) const;
    void Set(uint32_t runtimeTypeIndex, int loadBucket, int32_t executionOrder);
    void Clear();
};

ScriptExecutionOrderTable& GetScriptExecutionOrderTable();

// For a script behaviour (derived from VurdelBehaviour) its script's order,
// 0 when it has none; otherwise the class's order from the table. Main thread.
int32_t GetExecutionOrder(InstanceID instanceID, const TypeRecord* type);
