/*
 * Starts the scripting runtime before a test binary's first test and shuts it down after the last,
 * through a global gtest environment registered by a static initialiser. The helpers use that
 * running runtime to attach threads, force collections and build images.
 */
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
class VurdelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetMainThreadID(GetCurrentThreadID());
        ASSERT_EQ(vurdel_init("Test Domain"), 1);
    }
    void TearDown() override { vurdel_shutdown(); }
};

// gtest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new VurdelEnvironment());
}

void RunOnAttachedThread(const std::function<void()>& function)
{
    std::thread thread([&] {
        VurdelThread* attached = vurdel_thread_attach(vurdel_domain_get());
        function();
        vurdel_thread_detach(attached);
    });
    thread.join();
}

namespace
{
__attribute__((noinline)) void ClearUnusedStack()
{
    // volatile keeps the stores from being dropped as dead, and noinline gives the array a frame
    // of its own, which is released before the collection starts.
    volatile char area[256 * 1024];
    for (size_t i = 0; i < sizeof(area); i += 8)
        area[i] = 0;
}
}

void CollectGarbage()
{
    ClearUnusedStack();
    vurdel_gc_collect(vurdel_gc_max_generation());
}

void CollectAndFinalize()
{
    CollectGarbage();
    vurdel_gc_wait_for_pending_finalizers();
}

VurdelImage* BuildTestImageOrAbort(vurdel::ImageBuilder& builder, const std::string& what)
{
    std::string error;
    VurdelImage* image = builder.Build(&error);
    if (image == nullptr)
    {
        std::fprintf(stderr, "%s did not build: %s\n", what.c_str(), error.c_str());
        std::abort();
    }
    return image;
}
