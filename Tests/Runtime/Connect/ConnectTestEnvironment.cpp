#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
// Web requests run their steps on the engine's job queues.
class ConnectEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CreateJobSystem();
        RunRuntimeInitializeCallbacks();
    }
    void TearDown() override
    {
        RunRuntimeCleanupCallbacks();
        DestroyJobSystem();
    }
};
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ConnectEnvironment);
} // namespace
