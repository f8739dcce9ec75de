#pragma once
// The object-model start-up and shut-down that the player runs, for test
// binaries that link the object model: runtime initialisation, the native
// class list plus the suite's own classes, the runtime type indices, the
// message table, the manager class table, the class callbacks and the message
// bit table. Header-only, so the support library itself needs no object model.
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Threads/ThreadId.h"

inline void StartObjectModelForTests(const dynamic_array<ClassRegistrationRecord>& testClasses)
{
    SetMainThreadID(GetCurrentThreadID());
    RunRuntimeInitializeCallbacks();
    TypeRegistry& registry = TypeRegistry::Get();
    RegisterNativeClassList(registry);
    for (const ClassRegistrationRecord& registration : testClasses)
        registry.RegisterType(registration);
    registry.AssignRuntimeTypeIndices();
    GetMessageHandler().Initialize(&registry, &NativeType::Object);
    InitializeManagerClassTable();
    registry.CallInitializeCallbacks();
    registry.CallPostInitializeCallbacks();
    GetMessageHandler().ResolveCallbacks();
}

inline void StopObjectModelForTests()
{
    GetMessageHandler().Cleanup();
    TypeRegistry::Get().CallCleanupCallbacks();
    RunRuntimeCleanupCallbacks();
}
