/*
 * Starts the runtime before the first test and shuts it down after the last one. A global gtest
 * environment chooses the data folder, sets it and then initialises the runtime. When the override
 * variable is set, the process ends inside SetUp, so no test runs.
 */
#include "Tests/PlatformLayer/Vurdel/Metadata/MetadataTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
class MetadataEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetMainThreadID(GetCurrentThreadID());
        const char* folder = std::getenv(kMetadataFolderOverride);
        vurdel_set_data_dir(folder != nullptr ? folder : KESTU_VURDEL_METADATA_TEST_DIR);
        const int32_t result = vurdel_init("Metadata Test Domain");
        if (folder != nullptr)
        {
            // Start-up failing as the player's does: status 1, and 2 when
            // the refused start-up left a finaliser thread behind.
            std::fflush(stderr);
            // _Exit skips the usual exit handlers and static destructors, hence the flush by hand
            // before it.
            std::_Exit(result == 1 ? 0 : vurdel::collector::IsFinalizerThreadRunning() ? 2 : 1);
        }
        ASSERT_EQ(result, 1) << vurdel::GetMetadataError();
    }
    void TearDown() override { vurdel_shutdown(); }
};

// Registered during static initialisation, before main runs; gtest takes ownership of the
// environment and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new MetadataEnvironment());
}

std::string MetadataTestFolder()
{
    return KESTU_VURDEL_METADATA_TEST_DIR;
}
