/*
 * Answers which execution order and load bucket a class or object has, from two sources set up at
 * start-up: callbacks for script behaviours and a table indexed by runtime type index for other
 * classes. When a source is absent, the queries fall back to order 0 and no load bucket, so they
 * can be asked before set-up and after clean-up.
 */
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"

namespace
{
// Only the pointer is kept, so the installed structure must stay alive until it is replaced or
// removed.
const ScriptBehaviourServices* s_Services = nullptr;
ScriptExecutionOrderTable* s_ExecutionOrders = nullptr;
}

const ScriptBehaviourServices* GetScriptBehaviourServices() { return s_Services; }
void SetScriptBehaviourServices(const ScriptBehaviourServices* services) { s_Services = services; }

ScriptExecutionOrderTable::ScriptExecutionOrderTable(size_t classCount, MemoryLabel label) : m_Entries(label)
{
    m_Entries.resize_initialized(classCount, Entry{static_cast<uint32_t>(kNoScriptLoadBucket), 0});
}

int ScriptExecutionOrderTable::GetLoadBucket(uint32_t runtimeTypeIndex) const
{
    return runtimeTypeIndex < m_Entries.size() ? static_cast<int>(m_Entries[runtimeTypeIndex].awakePriority) : kNoScriptLoadBucket;
}

int32_t ScriptExecutionOrderTable::GetExecutionOrder(uint32_t runtimeTypeIndex) const
{
    return runtimeTypeIndex < m_Entries.size() ? m_Entries[runtimeTypeIndex].executionOrder : 0;
}

void ScriptExecutionOrderTable::Set(uint32_t runtimeTypeIndex, int loadBucket, int32_t executionOrder)
{
    if (runtimeTypeIndex < m_Entries.size())
        m_Entries[runtimeTypeIndex] = Entry{static_cast<uint32_t>(loadBucket), executionOrder};
}

void CreateScriptExecutionOrderTable()
{
    // Making the table again discards the old one with its values, and pointers fetched earlier
    // become invalid.
    DestroyScriptExecutionOrderTable();
    // The size is fixed by the class count at this moment; a type index assigned beyond it reads
    // as unset.
    s_ExecutionOrders = KESTU_NEW(ScriptExecutionOrderTable, kMemManager)(static_cast<size_t>(TypeRegistry::Get().GetTypeCount()), kMemManager);
}

void DestroyScriptExecutionOrderTable()
{
    if (s_ExecutionOrders != nullptr)
        KESTU_DELETE(s_ExecutionOrders, kMemManager);
    s_ExecutionOrders = nullptr;
}

ScriptExecutionOrderTable* GetScriptExecutionOrderTable() { return s_ExecutionOrders; }

int GetScriptLoadBucket(uint32_t runtimeTypeIndex)
{
    return s_ExecutionOrders != nullptr ? s_ExecutionOrders->GetLoadBucket(runtimeTypeIndex) : kNoScriptLoadBucket;
}

int32_t GetExecutionOrder(InstanceID instanceID, const TypeRecord* type)
{
    if (type == nullptr)
        return 0;
    // Behaviours never consult the table, even if their class has an entry there, because the
    // order belongs to the script each object carries.
    if (type->IsDerivedFrom(&NativeType::VurdelBehaviour))
    {
        const Object* behaviour = Object::IDToPointer(instanceID);
        return behaviour != nullptr && s_Services != nullptr && s_Services->getExecutionOrder != nullptr ? s_Services->getExecutionOrder(*behaviour) : 0;
    }
    return s_ExecutionOrders != nullptr ? s_ExecutionOrders->GetExecutionOrder(type->runtimeTypeIndex) : 0;
}

int32_t GetExecutionOrder(InstanceID instanceID)
{
    const Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? GetExecutionOrder(instanceID, object->GetTypeRecord()) : 0;
}

// Equal orders compare false both ways, as a sort predicate requires: -5 goes before 0, but two
// objects with order 0 are left unordered. IDs that name no object count as 0.
bool CompareExecutionOrder(InstanceID a, InstanceID b)
{
    return GetExecutionOrder(a) < GetExecutionOrder(b);
}
