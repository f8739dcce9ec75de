#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"

namespace
{
// What the player starts before it reads files: the type-tree read's tables
// with the standard conversions.
class ParticleTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunRuntimeInitializeCallbacks();
        RegisterStandardTypeConverters();
    }

    void TearDown() override { RunRuntimeCleanupCallbacks(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ParticleTestEnvironment);
}
