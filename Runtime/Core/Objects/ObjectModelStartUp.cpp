/*
 * Brings up the object model in one fixed sequence: main thread and memory, class registration,
 * type indices, then callbacks and message handling. Extra classes, whose records
 * MakeExtraClassRegistration can build, are registered after the native ones and before the
 * indices are assigned.
 */
#include "Runtime/Core/Objects/ObjectModelStartUp.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Threads/ThreadId.h"

void StartObjectModel(const dynamic_array<ClassRegistrationRecord>& extraClasses)
{
    // The calling thread becomes the main thread.
    SetMainThreadID(GetCurrentThreadID());
    InitializeMainThreadMemory();
    RunRuntimeInitializeCallbacks();
    TypeRegistry& registry = TypeRegistry::Get();
    RegisterNativeClassList(registry);
    for (const ClassRegistrationRecord& registration : extraClasses)
        registry.RegisterType(registration);
    // Must follow the last RegisterType, so that native and extra classes are numbered together.
    registry.AssignRuntimeTypeIndices();
    GetMessageHandler().Initialize(&registry, &NativeType::Object);
    InitializeManagerClassTable();
    registry.CallInitializeCallbacks();
    registry.CallPostInitializeCallbacks();
    GetMessageHandler().ResolveCallbacks();
}

// Name, base and destination are stored as pointers, so they must stay valid as long as the record
// is used.
ClassRegistrationRecord MakeExtraClassRegistration(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base,
                                                   ObjectFactory factory, int32_t size, TypeCallback initCallback)
{
    ClassRegistrationRecord registration = {};
    registration.type = kUnregisteredTypeRecord;
    registration.type.base = base;
    registration.type.factory = factory;
    registration.type.className = name;
    registration.type.classNamespace = "";
    registration.type.classID = classID;
    registration.type.size = size;
    // Without a factory, Object::CreateFromType gives null for the class, hence abstract.
    registration.type.isAbstract = factory == nullptr;
    registration.destination = destination;
    registration.initCallback = initCallback;
    return registration;
}
