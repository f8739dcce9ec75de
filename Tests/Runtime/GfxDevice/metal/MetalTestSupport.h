#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "PlatformLayer/Metal/MTLValidation.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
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
        MTLValidation::ClearErrors();
        metalDevice = MTLCreateSystemDefaultDevice();
        queue = metalDevice->newCommandQueue();
        GetMetalFrames().Reset(1, 0);
        // The image blitter's half conversions read the table the runtime initialisation fills.
        BuildFloatToHalfTable(g_FloatToHalfTable);
        bundle = MTLFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
        EXPECT_TRUE(LoadMetalClasses(bundle.get()));
        m_MadeTextureIdMap = !TextureIdMap::IsInitialized();
        if (m_MadeTextureIdMap)
            TextureIdMap::Initialize();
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
        EXPECT_EQ(std::vector<std::string>{}, MTLValidation::Errors()) << "the back end misused the Metal API";
        state.reset();
        if (m_MadeTextureIdMap)
            TextureIdMap::Destroy();
        MTLInstallDeviceProfile(nullptr);
    }

    // Ends the frame and starts the next, as the device's present does.
    void NextFrame()
    {
        MetalSubmitFrame(*state);
        MetalStartNextFrame(*state, nullptr, nullptr);
    }

    // A command buffer with a render pass open on a small target.
    MTLRenderCommandEncoder* OpenRenderPass()
    {
        MetalEnsureCommandBuffer(*state);
        MTLRef<MTLTextureDescriptor> target = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 4, 4, false);
        target->setUsage(MTLTextureUsageRenderTarget);
        MTLRef<MTLTexture> texture = metalDevice->newTextureWithDescriptor(target.get());
        MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachments(0)->setTexture(texture.get());
        state->commands.BeginRenderEncoder(pass.get());
        return state->commands.GetRenderEncoder();
    }

    MTLRef<MTLFrameworkBundle> bundle;
    MTLRef<MTLDevice> metalDevice;
    MTLRef<MTLCommandQueue> queue;
    std::unique_ptr<MetalDeviceState> state;

private:
    bool m_MadeTextureIdMap = false;
};
