/*
 * Runs a compute shader against a recording device and checks variant choice, parameter binding,
 * dispatch and counter copies. MakeShader builds one variant that matches the fixture's renderer
 * and context level; tests then set buffers or values, which change the kernel states and the
 * dirty mask, and dispatch, which sends those tables to the device. Results are read from the
 * device's call log, from the tables it kept, or from the captured error log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
using Lines = std::vector<std::string>;

// Keeps the dirty masks and the buffer and random-write tables the
// dispatches sent.
class ComputeDevice : public RecordingGfxDevice
{
public:
    explicit ComputeDevice(GfxDeviceRenderer renderer) : RecordingGfxDevice(renderer) {}
    void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override
    {
        // Masks pile up over several dispatches, whereas the two tables below are replaced each
        // time and show the latest one.
        sentDirtyMasks.push_back(dirtyMask);
        RecordingGfxDevice::UpdateComputeConstantBuffers(count, buffers, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
    }
    void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints, const uint32_t* textureSamplers,
                                uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindPoints, const uint64_t* bufferCounters, uint32_t uavCount, const TextureID* uavTextures,
                                const int32_t* uavBindPoints, const uint32_t* uavMips, const uint32_t* uavFlags, const uint64_t* uavCounters) override
    {
        // Copied, because the pointers are the caller's and its tables may change after the call.
        sentBuffers.assign(buffers, buffers + bufferCount);
        sentRandomWrites.assign(uavTextures, uavTextures + uavCount);
        RecordingGfxDevice::UpdateComputeResources(textureCount, textures, textureBindPoints, textureSamplers, samplerCount, samplers, bufferCount,
                                                   buffers, bufferBindPoints, bufferCounters, uavCount, uavTextures, uavBindPoints, uavMips,
                                                   uavFlags, uavCounters);
    }
    std::vector<uint32_t> sentDirtyMasks;
    std::vector<ComputeBufferID> sentBuffers;
    std::vector<uint32_t> sentRandomWrites;
};

// Makes a distinct non-null handle for n of 1 or more, such as address 16 for 1. It points at no
// object, so it may be compared and passed on but not dereferenced.
ComputeProgramHandle* FakeProgram(uintptr_t n) { return reinterpret_cast<ComputeProgramHandle*>(n * 16); }

class ComputeShaderTest : public ::testing::Test
{
protected:
    // The caps are saved in the initializer list, before the body overwrites them; the destructor
    // puts them back so later tests see the real ones.
    ComputeShaderTest() : device(kGfxRendererOpenGLES3x), m_SavedCaps(GetGraphicsCaps())
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().shaderCaps = 0x4001;
        GetGraphicsCaps().contextLevel = 7;
        log.SetSuppressConsole(true);
    }
    ~ComputeShaderTest() override
    {
        // The global pointer is cleared here because the device is a member and is destroyed right
        // after this body.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Two kernels over three constant buffers: kernel 0 binds buffers 0 and
    // 2, kernel 1 binds buffer 1; kernel 0 has buffers "_Input", "_Output"
    // and "_Input" again, and random-write targets "_Output" and "_Result".
    void MakeShader()
    {
        ComputeShaderVariant& variant = shader.GetVariants().emplace_back();
        // Renderer and level must match the fixture's device and context level; otherwise a
        // dispatch would pick an appended variant that has no kernels.
        variant.renderer = kGfxRendererOpenGLES3x;
        variant.level = 7;
        for (int b = 0; b < 3; ++b)
        {
            ComputeShaderConstantBuffer& buffer = variant.constantBuffers.emplace_back();
            buffer.name = 100 + b;
            buffer.byteSize = 32;
            // Parameter 200 + b lies 16 bytes into buffer b. With three buffers of 32 bytes, the
            // shared data block is 96 bytes long.
            buffer.params.push_back(ComputeShaderParam{200 + b, 0, 16, 0, 1, 4});
        }
        ComputeShaderKernel& first = variant.kernels.emplace_back();
        first.buffers.push_back(ComputeShaderResource{kInput, 0});
        first.buffers.push_back(ComputeShaderResource{kOutput, 1});
        first.buffers.push_back(ComputeShaderResource{kInput, 2});
        first.randomWrites.push_back(ComputeShaderResource{kOutput, 3});
        first.randomWrites.push_back(ComputeShaderResource{kResult, 4});
        variant.kernels.emplace_back();
        // Comes after the kernels and constant buffers are filled in, since the states and the
        // layout are made from the variant. Programs and bindings are set last, in the states this
        // call makes.
        shader.MakeKernelStates(variant);
        shader.SetConstantBufferLayout(variant);
        ComputeKernelState& state0 = shader.GetKernelStates()[0];
        state0.program = FakeProgram(1);
        // The index is the constant buffer and the value its bind point. Kernel 0 thus uses
        // buffers 0 and 2, which are bits 1 and 4 of the dirty mask; buffer 1 stays unbound here.
        state0.constantBufferBindings[0] = 0;
        state0.constantBufferBindings[2] = 1;
        ComputeKernelState& state1 = shader.GetKernelStates()[1];
        state1.program = FakeProgram(2);
        state1.constantBufferBindings[1] = 0;
    }

    static constexpr int32_t kInput = 11;
    static constexpr int32_t kOutput = 12;
    static constexpr int32_t kResult = 13;

    ComputeDevice device;
    // The 42 is the instance ID that logged errors must carry.
    ComputeShader shader{42};
    CapturedLog log;

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(ComputeShaderTest, TheCurrentOpenGLRendererTakesTheContextLevelOrTheHighestLowerOneOfItsFamily)
{
    for (int level : {3, 6, 9, 6})
    {
        ComputeShaderVariant& variant = shader.GetVariants().emplace_back();
        variant.renderer = kGfxRendererOpenGLES3x;
        variant.level = level;
    }
    // Variants 0..3: levels 3, 6, 9, 6.
    const auto indexOf = [&](const ComputeShaderVariant* variant) { return static_cast<int>(variant - shader.GetVariants().data()); };
    GetGraphicsCaps().contextLevel = 9;
    EXPECT_EQ(indexOf(shader.GetPlatformVariant()), 2);
    // No variant has level 8, so the highest lower level, 6, is taken. Two variants have it, and
    // the first, at index 1, wins.
    GetGraphicsCaps().contextLevel = 8;
    EXPECT_EQ(indexOf(shader.GetPlatformVariant()), 1);
    GetGraphicsCaps().contextLevel = 4;
    EXPECT_EQ(indexOf(shader.GetPlatformVariant()), 0);
    // Level 5 is the lowest of its family: none lower, so one is appended.
    GetGraphicsCaps().contextLevel = 5;
    // Appending may move the vector's storage, so pointers from earlier calls cannot be relied on;
    // indexOf reads data() after the lookup for that reason.
    const ComputeShaderVariant* appended = shader.GetPlatformVariant();
    EXPECT_EQ(indexOf(appended), 4);
    EXPECT_EQ(appended->renderer, kGfxRendererOpenGLES3x);
    EXPECT_EQ(appended->level, 5);
    EXPECT_TRUE(appended->kernels.empty());
    // By its own number an OpenGL renderer matches exactly only.
    EXPECT_EQ(indexOf(shader.GetVariant(kGfxRendererOpenGLES3x, 6)), 1);
    // Level 6 would do for the current renderer, but this lookup is exact, so another empty
    // variant is appended at index 5.
    EXPECT_EQ(indexOf(shader.GetVariant(kGfxRendererOpenGLES3x, 8)), 5);
}

TEST_F(ComputeShaderTest, OtherRenderersTakeTheirFirstVariantWhateverItsLevel)
{
    ComputeShaderVariant& metal = shader.GetVariants().emplace_back();
    metal.renderer = kGfxRendererMetal;
    metal.level = 3;
    // Asking for level 0 still finds the level 3 variant, and the list does not grow.
    EXPECT_EQ(shader.GetVariant(kGfxRendererMetal, 0), &shader.GetVariants()[0]);
    EXPECT_EQ(shader.GetVariants().size(), 1u);
}

TEST_F(ComputeShaderTest, ABufferBindsTheFirstMatchingBufferAndRandomWriteParameter)
{
    MakeShader();
    ComputeKernelState& state = shader.GetKernelStates()[0];
    // The target starts out marked as a texture. Binding a buffer to it must clear that mark and
    // keep the low bits, 3.
    state.randomWriteFlags[0] = kComputeRandomWriteTexture | 3u;
    EXPECT_TRUE(shader.SetKernelBuffer(0, kInput, 77));
    EXPECT_TRUE(shader.SetKernelBuffer(0, kOutput, 88));
    // A name the kernel does not use is no error: the call answers true, logs nothing and changes
    // nothing.
    EXPECT_TRUE(shader.SetKernelBuffer(0, 999, 99));
    EXPECT_EQ(state.buffers[0], 77u);
    EXPECT_EQ(state.buffers[1], 88u);
    // The second parameter named kInput stays 0, because the search stops at the first match
    // within a table. kOutput sits in both tables, so 88 goes into each.
    EXPECT_EQ(state.buffers[2], 0u);
    EXPECT_EQ(state.randomWriteValues[0], 88u);
    EXPECT_EQ(state.randomWriteFlags[0], 3u);
    EXPECT_EQ(state.randomWriteValues[1], 0u);
    EXPECT_TRUE(log.Entries().empty());

    // The shader has two kernels, so 2 is the first index past the end.
    EXPECT_FALSE(shader.SetKernelBuffer(2, kInput, 5));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Kernel index (2) out of range");
    EXPECT_EQ(log.Entries()[0].instanceID, 42);
}

TEST_F(ComputeShaderTest, AKernelPastTheEndLogsItsIndexAndDispatchesNothing)
{
    MakeShader();
    EXPECT_FALSE(shader.Dispatch(3, 1, 1, 1));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Kernel index (3) out of range");
    EXPECT_EQ(log.Entries()[0].mode & kLogModeError, kLogModeError);
    // The index is checked before encoding begins, so a failed dispatch leaves no open encoder or
    // half-sent tables on the device.
    EXPECT_EQ(device.LogOf({"BeginComputeEncoding", "DispatchComputeProgram", "UpdateComputeResources"}), Lines{});
}

TEST_F(ComputeShaderTest, WithoutComputeSupportThePlatformErrorComesBeforeTheIndexCheck)
{
    MakeShader();
    GetGraphicsCaps().shaderCaps = 0x801;
    // Index 3 is out of range as well, but the platform message shows that support is checked
    // first.
    EXPECT_FALSE(shader.Dispatch(3, 1, 1, 1));
    EXPECT_FALSE(shader.DispatchIndirect(0, 5, 0));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Platform does not support compute shaders");
    EXPECT_EQ(log.Entries()[1].message, "Platform does not support compute shaders");
    EXPECT_EQ(device.LogOf({"DispatchComputeProgram", "DispatchComputeProgramIndirect"}), Lines{});
}

TEST_F(ComputeShaderTest, AKernelWithoutAProgramIsInvalid)
{
    MakeShader();
    // The index is in range, so this reaches the program check, which also comes before encoding
    // begins.
    shader.GetKernelStates()[1].program = nullptr;
    EXPECT_FALSE(shader.Dispatch(1, 1, 1, 1));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Kernel at index (1) is invalid");
    EXPECT_EQ(device.LogOf({"BeginComputeEncoding"}), Lines{});
}

TEST_F(ComputeShaderTest, ADispatchSendsTheTablesInOrderAndKeepsTheDirtyBitsOfUnboundBuffers)
{
    MakeShader();
    // Setting the layout marks all three buffers as changed: 1 + 2 + 4 = 7.
    EXPECT_EQ(shader.GetDirtyMask(), 7u);
    shader.SetKernelBuffer(0, kInput, 77);
    EXPECT_TRUE(shader.Dispatch(0, 4, 2, 1));
    EXPECT_EQ(device.LogOf({"BeginComputeEncoding", "UpdateComputeConstantBuffers", "UpdateComputeResources", "BeforeComputeDispatch",
                            "DispatchComputeProgram"})
                  .size(),
              5u);
    const Lines order = device.LogOf({"BeginComputeEncoding", "UpdateComputeConstantBuffers", "UpdateComputeResources", "BeforeComputeDispatch",
                                      "DispatchComputeProgram"});
    // rfind with position 0 can match only at the start, so this tests the line's prefix without
    // fixing its arguments.
    EXPECT_EQ(order[0].rfind("BeginComputeEncoding", 0), 0u);
    EXPECT_EQ(order[1].rfind("UpdateComputeConstantBuffers", 0), 0u);
    EXPECT_EQ(order[2].rfind("UpdateComputeResources", 0), 0u);
    EXPECT_EQ(order[3], "BeforeComputeDispatch()");
    EXPECT_EQ(order[4].rfind("DispatchComputeProgram(", 0), 0u);
    EXPECT_NE(order[4].find(", 4, 2, 1)"), std::string::npos);
    // The device gets the whole mask, 7, and not just the bits of the buffers kernel 0 binds.
    EXPECT_EQ(device.sentDirtyMasks, (std::vector<uint32_t>{7u}));
    // The table has one entry for each buffer parameter, and those never set go up as 0.
    EXPECT_EQ(device.sentBuffers, (std::vector<ComputeBufferID>{77, 0, 0}));
    EXPECT_EQ(device.sentRandomWrites.size(), 2u);
    // Buffers 0 and 2 went up with kernel 0; buffer 1 is still changed.
    EXPECT_EQ(shader.GetDirtyMask(), 2u);

    // Kernel 1 binds buffer 1, the one still marked, so this dispatch clears the last dirty bit.
    EXPECT_TRUE(shader.DispatchIndirect(1, 9, 12));
    EXPECT_EQ(device.LogOf({"DispatchComputeProgramIndirect"}).size(), 1u);
    EXPECT_NE(device.LogOf({"DispatchComputeProgramIndirect"})[0].find(", 9, 12)"), std::string::npos);
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ComputeShaderTest, AValueGoesIntoItsConstantBufferOrToTheKernelsLooseUniforms)
{
    MakeShader();
    // Cleared first, so that the bit set by the next call can be told from those left by
    // MakeShader.
    shader.SetDirtyMask(0);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The 32 bytes offered are more than the parameter holds; it takes four floats, 16 bytes. Only
    // the bit of buffer 1 is set, giving a mask of 2.
    EXPECT_TRUE(shader.SetValueParam(201, 32, values));
    EXPECT_EQ(shader.GetDirtyMask(), 2u);
    // Buffer 1 starts at 32; the value at 16 inside it; one vector of four floats.
    float stored[5];
    std::memcpy(stored, shader.GetConstantBufferData().data() + 48, sizeof(float) * 4);
    EXPECT_EQ(stored[0], 1.0f);
    EXPECT_EQ(stored[3], 4.0f);
    EXPECT_EQ(shader.GetConstantBufferData().size(), 96u);

    // Name 300 is in no constant buffer, so the value goes straight to the device as a uniform of
    // kernel 1, and the dirty mask does not change.
    shader.GetKernelStates()[1].uniforms.push_back(ComputeKernelUniform{300, 5, 0, 1, 4, 0});
    EXPECT_TRUE(shader.SetValueParam(300, 16, values));
    EXPECT_EQ(device.LogOf({"SetComputeUniform"}).size(), 1u);
    EXPECT_EQ(shader.GetDirtyMask(), 2u);
}

TEST_F(ComputeShaderTest, ACounterCopyNeedsAnAlignedOffsetAndACounterType)
{
    // The first value holds the type bits and the second the device's buffer ID. Bits 1 and 2 mark
    // types with a counter, bit 0 does not, and an ID of 0 means that no device buffer exists.
    const ComputeBufferRecord counted{1u << 1, 5};
    const ComputeBufferRecord appended{1u << 2, 6};
    const ComputeBufferRecord plain{1u << 0, 7};
    const ComputeBufferRecord destination{0, 8};
    const ComputeBufferRecord unmade{1u << 1, 0};

    // 6 leaves a remainder of 2 when divided by 4, so a warning is logged and nothing is copied.
    CopyComputeBufferCounter(&counted, &destination, 6);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "dstOffsetBytes must be a multiple of 4");
    EXPECT_EQ(log.Entries()[0].mode & kLogModeWarning, kLogModeWarning);
    EXPECT_EQ(device.LogOf({"CopyComputeBuffer"}), Lines{});

    CopyComputeBufferCounter(&counted, &destination, 8);
    CopyComputeBufferCounter(&appended, &destination, 8);
    CopyComputeBufferCounter(&plain, &destination, 8);
    CopyComputeBufferCounter(&unmade, &destination, 8);
    CopyComputeBufferCounter(&counted, nullptr, 8);
    // The offset is bad again, but an unmade source returns before the offset is looked at, so the
    // log still has one entry.
    CopyComputeBufferCounter(&unmade, &destination, 6);
    // Only the counted and appended sources reach the device. A plain type, an unmade source and a
    // null destination are passed over without a message.
    EXPECT_EQ(device.LogOf({"CopyComputeBuffer"}), (Lines{"CopyComputeBuffer(5, 8, 8)", "CopyComputeBuffer(6, 8, 8)"}));
    EXPECT_EQ(log.Entries().size(), 1u);
}
}
