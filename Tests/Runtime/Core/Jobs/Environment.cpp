#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
// The job system runs on the process-wide memory manager, as in the player.
class JobSystemEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        CreateJobSystem();
    }
    void TearDown() override { DestroyJobSystem(); }
};

::testing::Environment* const s_JobSystem = ::testing::AddGlobalTestEnvironment(new JobSystemEnvironment);
}
