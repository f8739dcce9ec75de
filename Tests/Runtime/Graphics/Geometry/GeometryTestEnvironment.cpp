#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// The start-up geometry relies on: the half-float table and the vertex
// format manager exist, and this thread is the main thread.
class GeometryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Thread::RecordMainThread();
        RunRuntimeInitializeCallbacks();
    }
    void TearDown() override { RunRuntimeCleanupCallbacks(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new GeometryEnvironment);
}
