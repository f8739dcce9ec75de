/*
 * Gives a test a complete graphics device over the simulated Metal GPU, with helpers to drive it
 * and read back what it encoded. A test calls Make first with the feature sets it wants, then
 * creates surfaces and buffers, binds programs and targets, and checks the calls recorded in the
 * open command buffer. Make replaces process-wide state such as the device profile, the shell glue
 * and the frame numbers. Teardown destroys the device, drains the GPU, checks for API misuse and
 * then resets the profile, the glue and the caps; the destructor runs it if the test has not.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLValidation.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Runtime/GfxDevice/metal/MetalTextureBlitter.h"
#include "Tests/Support/CapturedLog.h"

// One header per test binary that includes it: the device and its state
// live in the includer's anonymous namespace.
namespace
{
constexpr const char* kDeviceSource = "vertex float4 vmain() { return 0; }\nfragment half4 fmain() { return 0; }\nkernel void computeMain() {}\n";

// Holds the reference that keeps the Metal device alive, because the shell glue hook hands out a
// bare pointer to it.
MTLRef<MTLDevice> s_Device;

// A Metal device made through the factory over a test profile, registered
// as the real device; the command log of the open command buffer is what
// the tests read.
class GfxDeviceMetalTest : public ::testing::Test
{
protected:
    void Make(std::vector<uint32_t> featureSets)
    {
        // Set before anything is replaced, so that Teardown still undoes the rest when the ASSERT
        // below leaves Make early with a null device.
        m_Made = true;
        MTLValidation::ClearErrors();
        m_SavedCaps = GetGraphicsCaps();
        MTLDeviceProfile profile;
        profile.featureSets = std::move(featureSets);
        profile.protocolMethods = {"newTextureViewWithPixelFormat:textureType:levels:slices:"};
        profile.properties = {"usage"};
        MTLInstallDeviceProfile(&profile);
        s_Device = MTLCreateSystemDefaultDevice();
        GetMetalShellGlue() = MetalShellGlue();
        GetMetalShellGlue().metalDevice = [] { return s_Device.get(); };
        GetMetalFrames().Reset(1, 0);
        BuildFloatToHalfTable(g_FloatToHalfTable);
        // Remembered so that Teardown destroys the map only if this fixture initialised it; one
        // that existed before stays in place.
        m_MadeTextureIdMap = !TextureIdMap::IsInitialized();
        if (m_MadeTextureIdMap)
            TextureIdMap::Initialize();
        CapturedLog quiet;
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(nullptr, device);
        SetRealGfxDevice(device);
        vertex.CreateForStage(1, kDeviceSource, std::strlen(kDeviceSource), "vmain");
        fragment.CreateForStage(2, kDeviceSource, std::strlen(kDeviceSource), "fmain");
        vertexParameters.MakeReady();
        fragmentParameters.MakeReady();
        device->SetDepthState(device->CreateDepthState({1, kFuncLEqual}));
        device->SetRasterState(device->CreateRasterState({kCullBack, 0, 0.0f}));
    }
    ~GfxDeviceMetalTest() override { Teardown(); }
    void Teardown()
    {
        if (!m_Made)
            return;
        // Cleared first, so the destructor does nothing more after a test has called Teardown
        // itself.
        m_Made = false;
        // A test may have stalled the GPU, and the wait for idle further down would then not
        // return.
        MTLSimulatedGPU::Resume();
        // Surfaces go while the device that made them still exists.
        for (RenderSurfaceHandle& surface : surfaces)
            if (device != nullptr)
                device->DestroyRenderSurface(surface);
        if (device != nullptr)
        {
            // Unregistered before the delete, so the global does not point at a destroyed device.
            SetRealGfxDevice(nullptr);
            KESTU_DELETE(device, kMemGfxDevice);
            device = nullptr;
        }
        surfaces.clear();
        // The drain comes before the error check so that misuse reported by late GPU work is
        // counted too.
        MTLSimulatedGPU::WaitUntilIdle();
        EXPECT_EQ(std::vector<std::string>{}, MTLValidation::Errors()) << "the device misused the Metal API";
        GetMetalTextureBlitter().Reset();
        SetMetalDeviceObject(nullptr);
        GetMetalShellGlue() = MetalShellGlue();
        if (m_MadeTextureIdMap)
            TextureIdMap::Destroy();
        MTLInstallDeviceProfile(nullptr);
        s_Device = MTLRef<MTLDevice>();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // The arrays are indexed by shader type: slot 0 stays empty, 1 is the vertex and 2 the
    // fragment program, matching the stage numbers given to CreateForStage in Make. A null
    // argument selects the fixture's own vertex program.
    void UsePrograms(GpuProgramMetal* vertexProgram = nullptr)
    {
        GpuProgram* programs[kShaderTypeCount] = {nullptr, vertexProgram != nullptr ? vertexProgram : &vertex, &fragment};
        const GpuProgramParameters* parameters[kShaderTypeCount] = {nullptr, &vertexParameters, &fragmentParameters};
        device->SetShadersThreadable(programs, parameters, nullptr);
    }
    // The handle stays in surfaces, which Teardown destroys, so a test must not destroy the
    // returned surface itself.
    RenderSurfaceBase* Color(int32_t width, int32_t height, int32_t samples = 1, uint32_t format = 0, TextureID id = 0)
    {
        surfaces.push_back(device->CreateRenderColorSurface(id, width, height, samples, 1, kTexDim2D, format, 0));
        return surfaces.back().object;
    }
    RenderSurfaceBase* Depth(int32_t width, int32_t height, int32_t samples = 1)
    {
        surfaces.push_back(device->CreateRenderDepthSurface(0, width, height, samples, 1, kTexDim2D, 2, 0));
        return surfaces.back().object;
    }
    // Binds one colour surface. The load argument applies to colour only; the depth actions keep
    // the zero of the cleared setup.
    void Target(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint8_t load = kRenderBufferLoad)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        setup.colorLoadAction[0] = load;
        device->SetRenderTargets(setup);
    }
    // Needs an open command buffer, since the pointer is dereferenced unchecked. After a submit
    // this reads the log of whichever buffer is open then, so calls of the earlier one no longer
    // show up in Count or Last.
    const std::vector<MTLRecordedCall>& Log() const { return device->GetState().commands.GetCommandBuffer()->commandLog(); }
    size_t Count(const std::string& selector) const
    {
        size_t n = 0;
        for (const MTLRecordedCall& call : Log())
            n += call.selector == selector;
        return n;
    }
    // Scans to the end so that the latest match wins, and gives null when the selector was not
    // recorded. The pointer goes into the log's vector, so use it before more calls are recorded.
    const MTLRecordedCall* Last(const std::string& selector) const
    {
        const MTLRecordedCall* found = nullptr;
        for (const MTLRecordedCall& call : Log())
            if (call.selector == selector)
                found = &call;
        return found;
    }
    // Unlike surfaces, the buffer is not noted in the fixture, and Teardown does not release it.
    GfxBuffer* Buffer(uint32_t size, uint32_t target, const void* data, ComputeBufferID id = 0)
    {
        GfxBufferDesc desc = {};
        desc.size = size;
        desc.target = target;
        desc.bufferID = id;
        return device->CreateBuffer(desc, data, 0);
    }

    GfxDeviceMetal* device = nullptr;
    GpuProgramMetal vertex, fragment;
    GpuProgramParameters vertexParameters, fragmentParameters;
    std::vector<RenderSurfaceHandle> surfaces;

private:
    GraphicsCaps m_SavedCaps;
    bool m_MadeTextureIdMap = false;
    bool m_Made = false;
};
} // namespace
