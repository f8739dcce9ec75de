#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"

namespace
{
// The start-up the player runs before it reads files: the tables of the
// type-tree read exist and hold the standard conversions and the renames the
// tests rely on.
class SerializeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunRuntimeInitializeCallbacks();
        RegisterStandardTypeConverters();
        RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
        RegisterFieldRename("Test", "m_OldSpeed", "m_Speed");
    }

    void TearDown() override { RunRuntimeCleanupCallbacks(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new SerializeEnvironment);
}
