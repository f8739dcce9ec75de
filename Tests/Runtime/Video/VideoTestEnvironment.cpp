#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
// The main-thread list of the background queue carries the main queue's blocks.
class VideoEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        CreateJobSystemWithWorkers(1);
    }
    void TearDown() override
    {
        RunMainThreadCallbacks();
        DestroyJobSystem();
    }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);
} // namespace
