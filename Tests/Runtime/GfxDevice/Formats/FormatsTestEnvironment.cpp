#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
// The player's start-up as far as pixels need it: memory, then the
// initialise callbacks that build the float-to-half table.
class FormatsEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        RunRuntimeInitializeCallbacks();
    }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new FormatsEnvironment);
} // namespace
