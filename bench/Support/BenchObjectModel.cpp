#include "bench/Support/BenchObjectModel.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
dynamic_array<ClassRegistrationRecord>& BenchClasses()
{
    static dynamic_array<ClassRegistrationRecord> classes(kMemPermanent);
    return classes;
}
} // namespace

void RegisterBenchClass(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                        int32_t size)
{
    ClassRegistrationRecord registration = {};
    registration.type = kUnregisteredTypeRecord;
    registration.type.base = base;
    registration.type.factory = factory;
    registration.type.className = name;
    registration.type.classNamespace = "";
    registration.type.classID = classID;
    registration.type.size = size;
    registration.type.isAbstract = factory == nullptr;
    registration.destination = destination;
    BenchClasses().push_back(registration);
}

void StartBenchObjectModel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetMainThreadID(GetCurrentThreadID());
    InitializeMainThreadMemory();
    RunRuntimeInitializeCallbacks();
    TypeRegistry& registry = TypeRegistry::Get();
    RegisterNativeClassList(registry);
    for (const ClassRegistrationRecord& registration : BenchClasses())
        registry.RegisterType(registration);
    registry.AssignRuntimeTypeIndices();
    GetMessageHandler().Initialize(&registry, &NativeType::Object);
    InitializeManagerClassTable();
    registry.CallInitializeCallbacks();
    registry.CallPostInitializeCallbacks();
    GetMessageHandler().ResolveCallbacks();
}
