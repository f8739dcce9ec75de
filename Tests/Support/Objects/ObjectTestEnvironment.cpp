/*
 * Runs the object model's start-up and shut-down around all tests of the binary. Registrar objects
 * fill a shared list while static initialisers run; SetUp later feeds that list to the type
 * registry, so a class added after SetUp has begun its loop is not reliably registered. The steps
 * in SetUp depend on their order.
 */
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
dynamic_array<ClassRegistrationRecord>& GetTestClasses()
{
    // A function-local static exists before its first caller uses it, whatever the order of static
    // initialisers across source files.
    static dynamic_array<ClassRegistrationRecord> classes(kMemPermanent);
    return classes;
}

class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The test messages' deliberate conflicts are reported here; tests
        // that check the reports build the tables again under their own capture.
        CapturedLog startUpReports;
        SetMainThreadID(GetCurrentThreadID());
        RunRuntimeInitializeCallbacks();
        TypeRegistry& registry = TypeRegistry::Get();
        RegisterNativeClassList(registry);
        for (const ClassRegistrationRecord& registration : GetTestClasses())
            registry.RegisterType(registration);
        // Indices are assigned once native and test classes are both in the registry, and before
        // the message table is set up from it.
        registry.AssignRuntimeTypeIndices();
        GetMessageHandler().Initialize(&registry, &NativeType::Object);
        InitializeManagerClassTable();
        registry.CallInitializeCallbacks();
        registry.CallPostInitializeCallbacks();
        // Comes after the class callbacks, because those may still register message handlers.
        GetMessageHandler().ResolveCallbacks();
    }

    void TearDown() override
    {
        GetMessageHandler().Cleanup();
        TypeRegistry::Get().CallCleanupCallbacks();
        RunRuntimeCleanupCallbacks();
    }
};

// The constant exists for its initialiser, which adds the environment before the tests run; Google
// Test owns and deletes the object.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
}

TestClassRegistrar::TestClassRegistrar(TypeRecord* destination, ClassID classID, const char* name, const TypeRecord* base,
                                       ObjectFactory factory, int32_t size, bool isAbstract, TypeCallback initCallback)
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
    // The list keeps its own copy, so the local record may go out of scope.
    GetTestClasses().push_back(registration);
}
