/*
 * Gathers the classes that tests register and starts the object model with them once for the whole
 * test program. TestClassRegistrar constructors fill the list, and the GoogleTest environment
 * hands it over before the first test and stops the model after the last. A registrar must
 * therefore be constructed before the tests start, as a global is.
 */
#include "Tests/Runtime/Core/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModelStartUp.h"

namespace
{
dynamic_array<ClassRegistrationRecord>& GetTestClasses()
{
    // Built on first use, so a registrar in another source file can run before this file's globals
    // are set up.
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
        StartObjectModelForTests(GetTestClasses());
    }

    void TearDown() override { StopObjectModelForTests(); }
};

// GoogleTest takes ownership of the environment and deletes it.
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
    GetTestClasses().push_back(registration);
}
