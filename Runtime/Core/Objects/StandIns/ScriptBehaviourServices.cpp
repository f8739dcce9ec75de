/*
 * Supplies script execution order from two places: the installed behaviour services, and a
 * process-wide table keyed by runtime type index. GetExecutionOrder chooses between them, sending
 * script behaviours to the services and other classes to the table.
 */
#include "Runtime/Core/Objects/StandIns/ScriptBehaviourServices.h"

#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Objects/Object.h"

namespace
{
struct ExecutionOrderEntry
{
    int loadBucket;
    int32_t executionOrder;
};

const ScriptBehaviourServices* s_Services = nullptr;

// Built on first use. ScriptExecutionOrderTable has no fields, so its methods all work on this one
// map.
vector_map<uint32_t, ExecutionOrderEntry>& Entries()
{
    static vector_map<uint32_t, ExecutionOrderEntry> entries(kMemPermanent);
    return entries;
}
}

const ScriptBehaviourServices* GetScriptBehaviourServices() { return s_Services; }
// Stores the pointer, not a copy, so the services must stay alive while installed.
void SetScriptBehaviourServices(const ScriptBehaviourServices* services) { s_Services = services; }

int ScriptExecutionOrderTable::GetLoadBucket(uint32_t runtimeTypeIndex) const
{
    // find adds no entry for a class that was never set; operator[] would.
    auto found = Entries().find(runtimeTypeIndex);
    return found != Entries().end() ? found->second.loadBucket : kNoScriptLoadBucket;
}

int32_t ScriptExecutionOrderTable::GetExecutionOrder(uint32_t runtimeTypeIndex) const
{
    auto found = Entries().find(runtimeTypeIndex);
    return found != Entries().end() ? found->second.executionOrder : 0;
}

void ScriptExecutionOrderTable::Set(uint32_t runtimeTypeIndex, int loadBucket, int32_t executionOrder)
{
    Entries()[runtimeTypeIndex] = {loadBucket, executionOrder};
}

void ScriptExecutionOrderTable::Clear() { Entries().clear(); }

ScriptExecutionOrderTable& GetScriptExecutionOrderTable()
{
    static ScriptExecutionOrderTable table;
    return table;
}

int32_t GetExecutionOrder(InstanceID instanceID, const TypeRecord* type)
{
    if (type == nullptr)
        return 0;
    if (type->IsDerivedFrom(&NativeType::VurdelBehaviour))
    {
        const Object* behaviour = Object::IDToPointer(instanceID);
        // An ID without an object, absent services or an unset function all give 0; the table is
        // not consulted.
        return behaviour != nullptr && s_Services != nullptr && s_Services->getExecutionOrder != nullptr ? s_Services->getExecutionOrder(*behaviour) : 0;
    }
    return GetScriptExecutionOrderTable().GetExecutionOrder(type->runtimeTypeIndex);
}
