#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
// The renderer scene and the culling-group list come from the runtime
// initialisation, as in the player.
class SceneEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        RunRuntimeInitializeCallbacks();
    }
    void TearDown() override { RunRuntimeCleanupCallbacks(); }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new SceneEnvironment);
}
