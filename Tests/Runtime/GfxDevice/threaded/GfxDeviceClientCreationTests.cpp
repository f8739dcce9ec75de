/*
 * Creates clients through CreateGfxDevice and checks what the flags make of them: a threaded
 * client with no worker thread, a direct client, and a client with no real device behind it. The
 * scope object registers the factories first, because creation looks the device up by renderer,
 * and undoes them afterwards. As no worker drains the ring here, DumpStream can read back the
 * commands that creation or a later call left in it.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// The client made the way start-up makes it: the recording device as the
// factory of the Metal renderer, the flags from the threading options.

namespace
{
struct ClientFactoryScope
{
    ClientFactoryScope()
    {
        RegisterGfxDeviceFactory(kGfxRendererMetal, RecordingGfxDevice::Create);
        RegisterGfxDeviceClient();
    }
    // Registrations and threading state are global and would leak into later tests. Being a
    // destructor, this also runs when a failed ASSERT_NE leaves the test early.
    ~ClientFactoryScope()
    {
        SetGfxDeviceClientFactory(nullptr);
        RegisterGfxDeviceFactory(kGfxRendererMetal, nullptr);
        SetGfxThreadingState(kGfxNoClient);
    }
    CapturedLog log; // keeps the creation message off the console
};
}

TEST(GfxDeviceClientCreation, AThreadedClientWithoutAWorkerThreadLeavesItsCommandsInTheRing)
{
    ClientFactoryScope scope;
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded | kGfxCreateNoWorkerThread);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    RecordingGfxDevice* real = RecordingGfxDevice::GetLastCreated();
    // The device has already received the ownership pair and the thread start as direct calls,
    // while the ring below holds a pair of its own that nobody has executed.
    EXPECT_EQ(real->LogOf({"AcquireThreadOwnership", "OnRenderThreadStart", "ReleaseThreadOwnership"}),
              (std::vector<std::string>{"AcquireThreadOwnership()", "OnRenderThreadStart(false)", "ReleaseThreadOwnership()"}));
    EXPECT_EQ(DumpStream(client->GetMainStream()), (std::vector<std::string>{"10137 AcquireThreadOwnership", "10136 ReleaseThreadOwnership"}));
    KESTU_DELETE(device, kMemGfxDevice);
    EXPECT_EQ(GetRealGfxDevicePtr(), nullptr);
}

TEST(GfxDeviceClientCreation, ASingleThreadedRequestMakesADirectClientAndOpenGLESNone)
{
    ClientFactoryScope scope;
    const uint32_t flags = ComputeGfxDeviceFlags(0, kGfxRendererMetal, kGfxThreadingSingleThreaded, 4, true);
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, flags);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->IsThreaded());
    EXPECT_EQ(GetGfxThreadingState(), kGfxClientWithoutRenderThread);
    client->SetViewport(RectInt{0, 0, 8, 8});
    EXPECT_EQ(RecordingGfxDevice::GetLastCreated()->LogOf({"SetViewport"}), std::vector<std::string>{"SetViewport((0 0 8 8))"});
    KESTU_DELETE(device, kMemGfxDevice);

    // The threading request here is multi-threaded, yet the OpenGL ES renderer still yields the
    // direct flag.
    EXPECT_EQ(ComputeGfxDeviceFlags(0, kGfxRendererOpenGLES3x, kGfxThreadingMultiThreaded, 4, true) & kGfxCreateDirect, kGfxCreateDirect);
}

TEST(GfxDeviceClientCreation, AClientWithoutARealDeviceStillSerializes)
{
    ClientFactoryScope scope;
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded | kGfxCreateClientOnly);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetRealDevice(), nullptr);
    EXPECT_EQ(client->GetRenderer(), kGfxRendererNull);
    client->BlendBarrier();
    // BlendBarrier is the sole entry: with no real device, creation leaves no ownership pair in
    // the ring, unlike the first test.
    EXPECT_EQ(DumpStream(client->GetMainStream()), std::vector<std::string>{"10007 BlendBarrier"});
    KESTU_DELETE(device, kMemGfxDevice);
}
