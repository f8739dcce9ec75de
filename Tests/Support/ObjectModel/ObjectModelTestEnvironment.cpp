/*
 * Gathers test classes into one list during static initialisation, then hands that list to the
 * object model when Google Test sets up its environments. Binaries without those environments call
 * the start and stop functions themselves.
 */
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/ObjectModelStartUp.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
dynamic_array<ClassRegistrationRecord>& TestClasses()
{
    // Built on first use, so a registrar in another source file can add to it whichever static
    // initialiser runs first.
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
    StartObjectModel(TestClasses());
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
    // An abstract class loses its factory here, although the registration macro passes one for
    // every class.
    TestClasses().push_back(MakeExtraClassRegistration(destination, classID, name, base, isAbstract ? nullptr : factory, size, initCallback));
}
