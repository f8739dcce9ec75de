#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

// A Metal device of a test profile with its queue, and the back end's state
// over a recording device, at frame 1 with nothing completed. The GPU is
// resumed and drained before the state goes, so that no completion handler
// is left behind.
class MetalStateTest : public GfxDeviceTest
{
protected:
    MetalStateTest()
    {
        MTLDeviceProfile profile;
        profile.sampleCounts = {1, 2, 4};
        MTLInstallDeviceProfile(&profile);
        metalDevice = MTLCreateSystemDefaultDevice();
        queue = metalDevice->newCommandQueue();
        GetMetalFrames().Reset(1, 0);
        state = std::make_unique<MetalDeviceState>(device, metalDevice.get(), queue.get());
    }
    ~MetalStateTest() override
    {
        MTLSimulatedGPU::Resume();
        if (state && state->commands.GetCommandBuffer() != nullptr)
        {
            state->EndRenderPass();
            state->commands.Commit(true);
        }
        MTLSimulatedGPU::WaitUntilIdle();
        state.reset();
        MTLInstallDeviceProfile(nullptr);
    }

    // Ends the frame and starts the next, as the device's present does.
    void NextFrame()
    {
        MetalSubmitFrame(*state);
        MetalStartNextFrame(*state, nullptr, nullptr);
    }

    MTLRef<MTLDevice> metalDevice;
    MTLRef<MTLCommandQueue> queue;
    std::unique_ptr<MetalDeviceState> state;
};
