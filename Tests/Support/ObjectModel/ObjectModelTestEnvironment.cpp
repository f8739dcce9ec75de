#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
dynamic_array<ClassRegistrationRecord>& TestClasses()
{
    static dynamic_array<ClassRegistrationRecord> classes(kMemPermanent);
    return classes;
}

class ObjectModelStartUp : public ::testing::Environment
{
public:
    void SetUp() override { StartObjectModelForTests(); }
    void TearDown() override { StopObjectModelForTests(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ObjectModelStartUp);
}

void StartObjectModelForTests()
{
    CapturedLog startUpReports;
    SetMainThreadID(GetCurrentThreadID());
    // As in the player: engine threads (job workers) get their own temporary stacks.
    InitializeMainThreadMemory();
    RunRuntimeInitializeCallbacks();
    TypeRegistry& registry = TypeRegistry::Get();
    RegisterNativeClassList(registry);
    for (const ClassRegistrationRecord& registration : TestClasses())
        registry.RegisterType(registration);
    registry.AssignRuntimeTypeIndices();
    GetMessageHandler().Initialize(&registry, &NativeType::Object);
    InitializeManagerClassTable();
    registry.CallInitializeCallbacks();
    registry.CallPostInitializeCallbacks();
    GetMessageHandler().ResolveCallbacks();
}

void StopObjectModelForTests()
{
    GetMessageHandler().Cleanup();
    TypeRegistry::Get().CallCleanupCallbacks();
    RunRuntimeCleanupCallbacks();
}

void RegisterObjectModelTestClass(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base, ObjectFactory factory,
                                  int32_t size, TypeCallback initCallback, bool isAbstract)
{
    ClassRegistrationRecord registration = {};
    registration.type = kUnregisteredTypeRecord;
    registration.type.base = base;
    registration.type.factory = isAbstract ? nullptr : factory;
    registration.type.className = name;
    registration.type.classNamespace = "";
    registration.type.classID = classID;
    registration.type.size = size;
    registration.type.isAbstract = isAbstract;
    registration.destination = destination;
    registration.initCallback = initCallback;
    TestClasses().push_back(registration);
}
