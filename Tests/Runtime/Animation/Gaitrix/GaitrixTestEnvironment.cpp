#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"

namespace
{
// The engine's start-up as far as the animation core needs it: the tables of
// the runtime, then the module hooks (the animation module's registers its
// field renames and builds the human curve table).
class GaitrixEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunRuntimeInitializeCallbacks();
        RunModuleInitializeCallbacks();
    }

    void TearDown() override
    {
        RunModuleCleanupCallbacks();
        RunRuntimeCleanupCallbacks();
    }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new GaitrixEnvironment);
} // namespace
