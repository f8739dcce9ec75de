/*
 * Tests the caches that turn the engine's blend, depth, stencil and vertex descriptions into Metal
 * state objects. A render pass format is first reduced to a number, which goes into a pipeline key
 * with the programs, the blend state and the vertex layout; the cache then returns the pipeline
 * for that key or makes it. Equal keys must give the same object and differing keys must not be
 * mixed up. Failed creations are checked as well, since a lasting failure should not be retried
 * and logged at each draw.
 */
#include <set>

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalStateCaches.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
constexpr const char* kSource = "vertex float4 vmain() { return 0; }\nfragment half4 fmain() { return 0; }\n";

class MetalStateCachesTest : public MetalStateTest
{
protected:
    // The base constructor has already made metalDevice, so caches can be built from it. The
    // global device is set before the programs are created, as CreateForStage takes no device
    // argument.
    MetalStateCachesTest() : caches(*metalDevice)
    {
        SetMetalDeviceObject(metalDevice.get());
        vertex.CreateForStage(1, kSource, std::strlen(kSource), "vmain");
        fragment.CreateForStage(2, kSource, std::strlen(kSource), "fmain");
        fragment.SetName("Test/Shader");
    }
    // Runs before the base class releases the device, so the global does not outlive it.
    ~MetalStateCachesTest() override { SetMetalDeviceObject(nullptr); }

    // Starts from the empty key so that fields a test does not set are equal between keys. The
    // format number is narrowed to 16 bits.
    MetalPipelineKey Key(int32_t formatNumber, const DeviceBlendState* blend = nullptr)
    {
        MetalPipelineKey key = MakeEmptyPipelineKey();
        key.vertexProgram = &vertex;
        key.fragmentProgram = &fragment;
        key.blend = blend;
        key.formatNumber = static_cast<uint16_t>(formatNumber);
        return key;
    }
    // Numbers count up from 0 in the order new formats arrive, and the key stores the number
    // instead of the whole format.
    int32_t Format(uint16_t color, uint8_t samples = 1)
    {
        MetalRenderPassFormat format = {};
        format.colorFormats[0] = color;
        format.colorCount = 1;
        format.sampleCount = samples;
        return caches.GetRenderPassFormatNumber(format);
    }
    // Uses the same factors for colour and alpha, with Add for both operations.
    static GfxBlendState Blend(uint8_t mask, uint8_t src, uint8_t dst)
    {
        GfxBlendState state = {};
        state.targets[0] = {mask, src, dst, src, dst, kBlendOpAdd, kBlendOpAdd, 0};
        return state;
    }

    MetalStateCaches caches;
    GpuProgramMetal vertex, fragment;
};

// Mask 15 writes all four channels, and One with Zero replaces the target, so together they are a
// plain copy that needs no blending. Mask 7 leaves out one channel and so must go through the
// blend settings.
TEST_F(MetalStateCachesTest, BlendingIsOnUnlessTheTargetIsAPlainCopy)
{
    struct Case
    {
        uint8_t mask, src, dst;
        uint16_t pixelFormat;
        bool blending;
    } cases[] = {
        {15, kBlendOne, kBlendZero, MTLPixelFormatBGRA8Unorm, false},
        {7, kBlendOne, kBlendZero, MTLPixelFormatBGRA8Unorm, true}, // the mask alone makes it a blend
        {15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, MTLPixelFormatBGRA8Unorm, true},
        {15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, 0, false}, // no format, no blending
    };
    for (const Case& c : cases)
    {
        const GfxBlendState description = Blend(c.mask, c.src, c.dst);
        MTLRenderPipelineState* state = caches.GetPipelineState(Key(Format(c.pixelFormat), caches.CreateBlendState(description)));
        ASSERT_NE(nullptr, state);
        const MTLRenderPipelineColorAttachmentDescriptor& color = *state->descriptor().colorAttachments[0];
        EXPECT_EQ(c.blending, color.blendingEnabled) << int(c.mask) << " " << int(c.src);
        EXPECT_EQ(c.pixelFormat, color.pixelFormat);
        // Mask and factors are compared only for blending targets; for the others nothing is
        // claimed about them.
        if (c.blending)
        {
            EXPECT_EQ(c.mask, color.writeMask);
            EXPECT_EQ(MetalBlendFactor(c.dst), color.destinationRGBBlendFactor);
        }
    }
    EXPECT_EQ(MTLBlendFactorOneMinusSourceAlpha, MetalBlendFactor(kBlendOneMinusSrcAlpha));
    // Metal's blend operations have no multiply, and the conversion falls back to Add.
    EXPECT_EQ(MTLBlendOperationAdd, MetalBlendOperation(kBlendOpMultiply));
    // Equal descriptions must share one object, because the pipeline key holds the blend state as
    // a pointer; two copies would split the cache.
    EXPECT_EQ(caches.CreateBlendState(Blend(7, 1, 0)), caches.CreateBlendState(Blend(7, 1, 0)));
}

TEST_F(MetalStateCachesTest, PipelinesAreMadeOncePerKeyAndFailuresStayNil)
{
    const MetalPipelineKey key = Key(Format(MTLPixelFormatBGRA8Unorm));
    MTLRenderPipelineState* first = caches.GetPipelineState(key);
    EXPECT_EQ(first, caches.GetPipelineState(key));
    // The pipeline takes its label from the fragment program's name, set in the fixture.
    EXPECT_EQ("Test/Shader", first->label());

    // A vertex program without a function fails once, printed once, cached as nil.
    GpuProgramMetal broken;
    MetalPipelineKey brokenKey = key;
    brokenKey.vertexProgram = &broken;
    CapturedLog log;
    EXPECT_EQ(nullptr, caches.GetPipelineState(brokenKey));
    EXPECT_EQ(nullptr, caches.GetPipelineState(brokenKey));
    const std::string printed = log.Console();
    EXPECT_EQ(0u, printed.find("Metal: Error creating pipeline state ("));
    // Searching from position 1 skips the first message, so a second one would mean the failure
    // was tried again.
    EXPECT_EQ(std::string::npos, printed.find("Metal: Error creating pipeline state (", 1));
    // One good pipeline and one nil entry for the failure.
    EXPECT_EQ(2u, caches.GetPipelineTable().Size());

    MetalPipelineKey noFragment = key;
    noFragment.fragmentProgram = nullptr;
    // A key without a fragment program is turned down before the table, so unlike the failure
    // above it adds no entry.
    EXPECT_EQ(nullptr, caches.GetPipelineState(noFragment));
    EXPECT_EQ(2u, caches.GetPipelineTable().Size());

    // Keys hold program addresses, so a program's entries have to go before its address can be
    // used by another. The nil entry goes too, and the good pipeline stays.
    caches.RemovePipelinesOfProgram(&broken);
    EXPECT_EQ(1u, caches.GetPipelineTable().Size());
    EXPECT_EQ(first, caches.GetPipelineState(key));
}

TEST_F(MetalStateCachesTest, ThreeHundredFormatsGiveThreeHundredKeysAndTheTableResizes)
{
    std::set<MTLRenderPipelineState*> states;
    for (int i = 0; i < 300; ++i)
    {
        MetalRenderPassFormat format = {};
        // Starts at 1 because pixel format 0 stands for no format.
        format.colorFormats[0] = static_cast<uint16_t>(i + 1);
        format.colorCount = 1;
        format.sampleCount = 1;
        EXPECT_EQ(i, caches.GetRenderPassFormatNumber(format));
        states.insert(caches.GetPipelineState(Key(i)));
    }
    EXPECT_EQ(300u, states.size());
    EXPECT_EQ(300u, caches.GetPipelineTable().Size());
    // 300 entries are more than half of 512, so the table has to grow to 1024.
    EXPECT_EQ(1024u, caches.GetPipelineTable().Capacity()); // never more than half full
    // Format 256 is its own record, not format 0's.
    EXPECT_EQ(257, (*caches.GetPipelineState(Key(256))).descriptor().colorAttachments[0]->pixelFormat);
    // The fixture's vertex program is in all 300 keys, so removing it empties the table, which
    // then shrinks back to 32.
    caches.RemovePipelinesOfProgram(&vertex);
    EXPECT_EQ(0u, caches.GetPipelineTable().Size());
    EXPECT_EQ(32u, caches.GetPipelineTable().Capacity());

    // Strides of 256 and more do not alias short ones.
    MetalPipelineKey a = Key(0), b = Key(0);
    // 272 is 256 + 16, so a stride cut to eight bits would read 16 in both keys and return the
    // same pipeline.
    a.strides[0] = 16;
    b.strides[0] = 272;
    EXPECT_NE(caches.GetPipelineState(a), caches.GetPipelineState(b));
}

TEST_F(MetalStateCachesTest, MissingChannelsReadTheConstantDefaultStream)
{
    VertexChannelsInfo channels = {};
    channels[0] = {0, 0, 0, 3};  // position float3 in stream 0
    channels[2] = {0, 12, 2, 0}; // colour absent
    VertexDeclarationMetal declaration(channels);
    MetalPipelineKey key = Key(Format(MTLPixelFormatBGRA8Unorm));
    key.declaration = &declaration;
    // Three floats of 4 bytes each.
    key.strides[0] = 12;
    // Puts the first vertex buffer at index 3 and sets mask 0x5, bits 0 and 2, for the channels
    // the shader reads. Channel 2 is read but absent in the declaration, which is why the default
    // stream bit is needed.
    key.packed = MetalPipelineKey::kDefaultStreamBit | (3u << MetalPipelineKey::kFirstBufferShift) | (0x5u << MetalPipelineKey::kChannelMaskShift);
    const MTLVertexDescriptor& vertexDescriptor = *caches.GetPipelineState(key)->descriptor().vertexDescriptor;
    EXPECT_EQ(MTLVertexFormatFloat3, vertexDescriptor.attributes[0]->format);
    EXPECT_EQ(3u, vertexDescriptor.attributes[0]->bufferIndex);
    EXPECT_EQ(MTLVertexFormatFloat4, vertexDescriptor.attributes[2]->format);
    EXPECT_EQ(7u, vertexDescriptor.attributes[2]->bufferIndex); // F + 4
    EXPECT_EQ(12u, vertexDescriptor.layouts[3]->stride);
    EXPECT_EQ(MTLVertexStepFunctionPerVertex, vertexDescriptor.layouts[3]->stepFunction);
    // One float4 is 16 bytes. The constant step function with rate 0 makes all vertices read that
    // same value.
    EXPECT_EQ(16u, vertexDescriptor.layouts[7]->stride);
    EXPECT_EQ(MTLVertexStepFunctionConstant, vertexDescriptor.layouts[7]->stepFunction);
    EXPECT_EQ(0u, vertexDescriptor.layouts[7]->stepRate);
    // A half format with one component is not offered here, while two components map to Half2.
    EXPECT_EQ(MTLVertexFormatInvalid, MetalVertexFormat(1, 1));
    EXPECT_EQ(MTLVertexFormatHalf2, MetalVertexFormat(1, 2));
}

TEST_F(MetalStateCachesTest, DepthStencilStatesAreLabelledInOrderAndKeepStencilOnlyWithAnAttachment)
{
    const DeviceDepthState* depth = caches.CreateDepthState({1, kFuncLEqual});
    // Only the front face has a real stencil test, with write mask 0x0F; the back function is
    // disabled. That difference lets the checks below tell the faces apart.
    GfxStencilState stencilDescription = {1, 0xFF, 0x0F, 0, kFuncEqual, kStencilOpReplace, kStencilOpKeep, kStencilOpZero, kFuncDisabled, 0, 0, 0};
    const DeviceStencilState* stencil = caches.CreateStencilState(stencilDescription);

    // After the two state pointers, the key holds the inverted projection flag, then whether there
    // is a depth and a stencil attachment.
    MTLDepthStencilState* first = caches.GetDepthStencilState({depth, stencil, 0, 1, 0, {}});
    MTLDepthStencilState* second = caches.GetDepthStencilState({depth, stencil, 0, 0, 0, {}});
    EXPECT_NE(first, second);
    EXPECT_EQ("DepthState_#0", first->label());
    EXPECT_EQ("DepthState_#1", second->label());
    // Asking again with the first key must return the first object, not a third one.
    EXPECT_EQ(first, caches.GetDepthStencilState({depth, stencil, 0, 1, 0, {}}));
    EXPECT_TRUE(first->depthWriteEnabled);
    EXPECT_FALSE(second->depthWriteEnabled); // no depth attachment, no writes
    // The less-or-equal test comes out as greater-or-equal, because the comparison is turned round
    // for reversed depth.
    EXPECT_EQ(MTLCompareFunctionGreaterEqual, first->depthCompareFunction);
    EXPECT_EQ(MTLCompareFunctionAlways, first->front.stencilCompareFunction); // no stencil attachment: defaults

    MTLDepthStencilState* withStencil = caches.GetDepthStencilState({depth, stencil, 0, 1, 1, {}});
    EXPECT_EQ(MTLCompareFunctionEqual, withStencil->front.stencilCompareFunction);
    EXPECT_EQ(uint32_t{kStencilOpReplace}, withStencil->front.depthStencilPassOperation);
    EXPECT_EQ(0x0Fu, withStencil->front.writeMask);
    // A disabled stencil function becomes Always, so the back face passes without a test.
    EXPECT_EQ(MTLCompareFunctionAlways, withStencil->back.stencilCompareFunction);

    // On OS versions that swap, the faces trade places under an inverted projection.
    GetGraphicsCaps().metal.swapsStencilOnInvertedWinding = true;
    // Differs from the withStencil key only in the inverted projection flag, so the Equal test
    // must now be on the back face.
    MTLDepthStencilState* swapped = caches.GetDepthStencilState({depth, stencil, 1, 1, 1, {}});
    EXPECT_EQ(MTLCompareFunctionEqual, swapped->back.stencilCompareFunction);
    EXPECT_EQ(MTLCompareFunctionAlways, swapped->front.stencilCompareFunction);
}

TEST_F(MetalStateCachesTest, ComputePipelinesAreCachedByFunctionIncludingFailures)
{
    MTLRef<MTLCompileError> error;
    MTLRef<MTLLibrary> library = MTLLibrary::Compile("kernel void computeMain() {}\n", error);
    MTLRef<MTLFunction> kernel = library->newFunctionWithName("computeMain");
    MTLComputePipelineState* state = caches.GetComputePipelineState(kernel.get());
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(state, caches.GetComputePipelineState(kernel.get()));
    CapturedLog log;
    // A vertex function is not a kernel, so no compute pipeline can be made from it; the call
    // returns null and logs the error.
    EXPECT_EQ(nullptr, caches.GetComputePipelineState(vertex.GetFunction()));
    EXPECT_EQ(0u, log.Console().find("Metal: Error creating compute pipeline state: "));
    // Removal goes by the pipeline object, not the function. Looking the kernel up afterwards must
    // work again.
    caches.RemoveComputePipeline(state);
    EXPECT_NE(nullptr, caches.GetComputePipelineState(kernel.get()));
}
} // namespace
