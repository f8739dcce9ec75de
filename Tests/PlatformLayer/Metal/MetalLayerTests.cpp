#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>
#include <thread>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"
#include "PlatformLayer/Metal/MTLSampler.h"
#include "PlatformLayer/Metal/MTLTexture.h"

namespace
{
class MetalLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MTLDeviceProfile profile;
        profile.maxAllocationBytes = 1 << 20;
        MTLInstallDeviceProfile(&profile);
        device = MTLCreateSystemDefaultDevice();
        ASSERT_TRUE(device);
        queue = device->newCommandQueue();
    }
    void TearDown() override
    {
        MTLSimulatedGPU::Resume();
        MTLSimulatedGPU::WaitUntilIdle();
        MTLInstallDeviceProfile(nullptr);
    }

    MTLRef<MTLTexture> MakeTexture(MTLPixelFormat format, uint32_t width, uint32_t height, uint32_t samples = 1, MTLTextureType type = MTLTextureType2D)
    {
        MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
        descriptor->setSampleCount(samples);
        descriptor->setTextureType(type);
        return device->newTextureWithDescriptor(descriptor.get());
    }

    MTLRef<MTLDevice> device;
    MTLRef<MTLCommandQueue> queue;
};

TEST(MetalLayerDefaults, NoDeviceUntilAProfileIsInstalled)
{
    MTLInstallDeviceProfile(nullptr);
    EXPECT_FALSE(MTLCreateSystemDefaultDevice());
    MTLDeviceProfile profile;
    profile.name = "Test GPU";
    profile.featureSets = {0, 1};
    profile.selectors = {"supportsTextureSampleCount:"};
    MTLInstallDeviceProfile(&profile);
    MTLRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ("Test GPU", device->name());
    EXPECT_TRUE(device->supportsFeatureSet(1));
    EXPECT_FALSE(device->supportsFeatureSet(2));
    EXPECT_TRUE(device->respondsToSelector("supportsTextureSampleCount:"));
    EXPECT_FALSE(device->respondsToSelector("newFence"));
    EXPECT_TRUE(device->supportsTextureSampleCount(4));
    EXPECT_FALSE(device->supportsTextureSampleCount(8));
    MTLInstallDeviceProfile(nullptr);
}

TEST(MetalLayerDefaults, BundleFindsTheDescriptorClassesByName)
{
    EXPECT_FALSE(MTLFrameworkBundle::bundleWithPath("/elsewhere"));
    MTLRef<MTLFrameworkBundle> bundle = MTLFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->load());
    const MTLClass* textureClass = bundle->classNamed("MTLTextureDescriptor");
    ASSERT_NE(nullptr, textureClass);
    MTLRef<MTLObject> made = textureClass->newObject();
    EXPECT_NE(nullptr, dynamic_cast<MTLTextureDescriptor*>(made.get()));
    for (const char* name : {"MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor", "MTLComputePipelineDescriptor",
                             "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor", "MTLRenderPassAttachmentDescriptor",
                             "MTLRenderPassColorAttachmentDescriptor", "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor",
                             "MTLSamplerDescriptor", "MTLVertexDescriptor", "MTLVertexAttributeDescriptor", "MTLVertexBufferLayoutDescriptor", "MTLCompileOptions"})
        EXPECT_NE(nullptr, bundle->classNamed(name)) << name;
    EXPECT_EQ(nullptr, bundle->classNamed("MTLDevice"));
}

TEST_F(MetalLayerTest, BuffersAreZeroedAndBoundedByTheProfile)
{
    MTLRef<MTLBuffer> buffer = device->newBufferWithLength(100, 0);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(100u, buffer->length());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer->contents()) % 16);
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer->contents());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, bytes[i]);
    EXPECT_FALSE(device->newBufferWithLength(0, 0));
    EXPECT_FALSE(device->newBufferWithLength((1 << 20) + 1, 0));
    buffer->setLabel("ScratchBuffer0_0");
    EXPECT_EQ("ScratchBuffer0_0", buffer->label());
}

TEST_F(MetalLayerTest, ReplaceRegionAndGetBytesRoundTripASubRectangle)
{
    MTLRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 8, 4);
    ASSERT_TRUE(texture);
    uint32_t pixels[2 * 3];
    for (uint32_t i = 0; i < 6; ++i)
        pixels[i] = 0x01020300u + i;
    texture->replaceRegion(MTLRegionMake2D(5, 1, 2, 3), 0, pixels, 8);
    uint32_t all[8 * 4] = {};
    texture->getBytes(all, 32, MTLRegionMake2D(0, 0, 8, 4), 0);
    EXPECT_EQ(0u, all[0]);
    EXPECT_EQ(pixels[0], all[1 * 8 + 5]);
    EXPECT_EQ(pixels[1], all[1 * 8 + 6]);
    EXPECT_EQ(pixels[4], all[3 * 8 + 5]);
    EXPECT_EQ(0u, all[3 * 8 + 7]);
}

TEST_F(MetalLayerTest, ViewsShareTheParentsTexels)
{
    MTLRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    MTLRef<MTLTexture> view = texture->newTextureViewWithPixelFormat(MTLPixelFormatBGRA8Unorm);
    ASSERT_TRUE(view);
    EXPECT_EQ(texture.get(), view->parentTexture());
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, view->pixelFormat());
    const uint32_t value = 0xAABBCCDD;
    view->replaceRegion(MTLRegionMake2D(1, 1, 1, 1), 0, &value, 4);
    uint32_t read = 0;
    texture->getBytes(&read, 4, MTLRegionMake2D(1, 1, 1, 1), 0);
    EXPECT_EQ(value, read);
    EXPECT_FALSE(texture->newTextureViewWithPixelFormat(MTLPixelFormatRGBA16Float)) << "views keep the block size";
}

TEST_F(MetalLayerTest, AWrappedTextureIsTheMemoryItWasGiven)
{
    auto memory = std::make_shared<std::vector<uint8_t>>(4 * 2 * 4, 0);
    MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 4, 2, false);
    MTLRef<MTLTexture> texture = MTLTexture::WrapMemory(*descriptor, memory->data(), 16, memory);
    ASSERT_TRUE(texture);
    EXPECT_EQ(memory->data(), texture->LevelData(0, 0));
    const uint32_t value = 0x11223344;
    texture->replaceRegion(MTLRegionMake2D(3, 1, 1, 1), 0, &value, 4);
    uint32_t stored = 0;
    std::memcpy(&stored, memory->data() + 7 * 4, 4);
    EXPECT_EQ(value, stored);
    // The texture keeps the memory's owner.
    std::weak_ptr<std::vector<uint8_t>> watched = memory;
    memory.reset();
    EXPECT_FALSE(watched.expired());
    texture.reset();
    EXPECT_TRUE(watched.expired());

    // Only a single-level, single-sample 2D image with whole rows can be wrapped.
    struct Refused
    {
        const char* name;
        uint32_t levels, samples, arrayLength;
        MTLTextureType type;
        size_t rowBytes;
        bool noBytes;
    };
    const Refused cases[] = {
        {"mipmapped", 2, 1, 1, MTLTextureType2D, 16, false},
        {"multisampled", 1, 4, 1, MTLTextureType2DMultisample, 16, false},
        {"an array", 1, 1, 2, MTLTextureType2DArray, 16, false},
        {"rows shorter than the texels", 1, 1, 1, MTLTextureType2D, 12, false},
        {"a row ending inside a texel", 1, 1, 1, MTLTextureType2D, 18, false},
        {"no memory", 1, 1, 1, MTLTextureType2D, 16, true},
    };
    std::vector<uint8_t> bytes(4 * 2 * 4 * 4);
    for (const Refused& refused : cases)
    {
        MTLRef<MTLTextureDescriptor> asked = descriptor->copy();
        asked->setMipmapLevelCount(refused.levels);
        asked->setSampleCount(refused.samples);
        asked->setArrayLength(refused.arrayLength);
        asked->setTextureType(refused.type);
        EXPECT_FALSE(MTLTexture::WrapMemory(*asked, refused.noBytes ? nullptr : bytes.data(), refused.rowBytes, nullptr)) << refused.name;
    }
}

// Pixel buffers pad their rows: the texels of row y start y pitches in, and
// copies and clears keep to the texels' columns of each row.
TEST_F(MetalLayerTest, WrappedMemoryWithPaddedRowsIsAddressedByItsPitch)
{
    constexpr size_t kPitch = 64;
    auto memory = std::make_shared<std::vector<uint8_t>>(kPitch * 3, 0xEE);
    MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 5, 3, false);
    MTLRef<MTLTexture> texture = MTLTexture::WrapMemory(*descriptor, memory->data(), kPitch, memory);
    ASSERT_TRUE(texture);
    EXPECT_EQ(kPitch, texture->LevelRowBytes(0));
    const uint32_t value = 0x11223344;
    texture->replaceRegion(MTLRegionMake2D(4, 2, 1, 1), 0, &value, 4);
    uint32_t stored = 0;
    std::memcpy(&stored, memory->data() + 2 * kPitch + 4 * 4, 4);
    EXPECT_EQ(value, stored);
    uint32_t read[5 * 3] = {};
    texture->getBytes(read, 5 * 4, MTLRegionMake2D(0, 0, 5, 3), 0);
    EXPECT_EQ(value, read[2 * 5 + 4]);
    EXPECT_EQ(0xEEEEEEEEu, read[1 * 5 + 4]) << "row 1 read from its own pitch";
}

TEST_F(MetalLayerTest, ClearLoadActionAndResolveAverageRunOnTheGPU)
{
    MTLRef<MTLTexture> target = MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 4, MTLTextureType2DMultisample);
    MTLRef<MTLTexture> resolved = MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    ASSERT_TRUE(target);
    ASSERT_TRUE(resolved);
    MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments(0)->setTexture(target.get());
    pass->colorAttachments(0)->setLoadAction(MTLLoadActionClear);
    pass->colorAttachments(0)->setClearColor({1.0, 0.5, 0.0, 1.0});
    pass->colorAttachments(0)->setStoreAction(MTLStoreActionStore);
    MTLRef<MTLCommandBuffer> clearing = queue->commandBuffer();
    MTLRef<MTLRenderCommandEncoder> encoder = clearing->renderCommandEncoderWithDescriptor(pass.get());
    MTLRef<MTLRenderPipelineDescriptor> pipelineDescriptor = MTLMake<MTLRenderPipelineDescriptor>();
    MTLRef<MTLRenderPipelineState> pipeline = MTLMake<MTLRenderPipelineState>(*pipelineDescriptor);
    encoder->setRenderPipelineState(pipeline.get());
    encoder->drawPrimitives(3, 0, 3, 1);
    encoder->endEncoding();
    encoder->drawPrimitives(3, 0, 3, 1); // after endEncoding: refused
    clearing->commit();
    clearing->waitUntilCompleted();
    ASSERT_EQ(4u, clearing->commandLog().size());
    EXPECT_EQ("renderCommandEncoderWithDescriptor:", clearing->commandLog()[0].selector);
    EXPECT_EQ("setRenderPipelineState:", clearing->commandLog()[1].selector);
    EXPECT_EQ("drawPrimitives:vertexStart:vertexCount:instanceCount:", clearing->commandLog()[2].selector);
    EXPECT_EQ((std::vector<double>{3, 0, 3, 1}), clearing->commandLog()[2].values);
    EXPECT_EQ("endEncoding", clearing->commandLog()[3].selector);

    // Every sample was cleared; two samples of pixel (0, 0) then differ.
    for (uint32_t sample = 0; sample < 4; ++sample)
        EXPECT_EQ(255, target->LevelData(0, 0, sample)[0]);
    target->LevelData(0, 0, 1)[1] = 0;
    target->LevelData(0, 0, 2)[1] = 0;
    pass->colorAttachments(0)->setLoadAction(MTLLoadActionLoad);
    pass->colorAttachments(0)->setStoreAction(MTLStoreActionMultisampleResolve);
    pass->colorAttachments(0)->setResolveTexture(resolved.get());
    MTLRef<MTLCommandBuffer> resolving = queue->commandBuffer();
    resolving->renderCommandEncoderWithDescriptor(pass.get())->endEncoding();
    resolving->commit();
    resolving->waitUntilCompleted();
    uint8_t pixels[2][4];
    resolved->getBytes(pixels, 8, MTLRegionMake2D(0, 0, 2, 1), 0);
    EXPECT_EQ(255, pixels[0][0]);
    EXPECT_EQ(64, pixels[0][1]) << "(128 + 0 + 0 + 128) / 4";
    EXPECT_EQ(128, pixels[1][1]);
    EXPECT_EQ(255, pixels[1][3]);
}

TEST_F(MetalLayerTest, BlitsCopyAndBoxFilterMipmaps)
{
    MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatR8Unorm, 4, 2, true);
    EXPECT_EQ(3u, descriptor->mipmapLevelCount);
    MTLRef<MTLTexture> texture = device->newTextureWithDescriptor(descriptor.get());
    const uint8_t level0[8] = {0, 100, 200, 200, 50, 50, 0, 0};
    texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 2), 0, level0, 4);
    MTLRef<MTLTexture> copy = MakeTexture(MTLPixelFormatR8Unorm, 4, 2);
    MTLRef<MTLBuffer> source = device->newBufferWithBytes("abcdefgh", 8, 0);
    MTLRef<MTLBuffer> destination = device->newBufferWithLength(8, 0);

    MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
    MTLRef<MTLBlitCommandEncoder> blit = buffer->blitCommandEncoder();
    blit->generateMipmapsForTexture(texture.get());
    blit->copyFromTexture(texture.get(), 0, 0, {1, 0, 0}, {2, 2, 1}, copy.get(), 0, 0, {0, 0, 0});
    blit->copyFromBuffer(source.get(), 2, destination.get(), 4, 3);
    blit->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();

    uint8_t level1[2] = {};
    texture->getBytes(level1, 2, MTLRegionMake2D(0, 0, 2, 1), 1);
    EXPECT_EQ(50, level1[0]);  // (0 + 100 + 50 + 50) / 4
    EXPECT_EQ(100, level1[1]); // (200 + 200 + 0 + 0) / 4
    uint8_t level2 = 0;
    texture->getBytes(&level2, 1, MTLRegionMake2D(0, 0, 1, 1), 2);
    EXPECT_EQ(75, level2);
    uint8_t copied[8] = {};
    copy->getBytes(copied, 4, MTLRegionMake2D(0, 0, 4, 2), 0);
    EXPECT_EQ((std::vector<uint8_t>{100, 200, 0, 0, 50, 0, 0, 0}), std::vector<uint8_t>(copied, copied + 8));
    EXPECT_EQ(0, std::memcmp(static_cast<const char*>(destination->contents()) + 4, "cde", 3));
}

TEST_F(MetalLayerTest, CommandBuffersCompleteInCommitOrderOnTheGPUThread)
{
    MTLSimulatedGPU::Stall();
    MTLRef<MTLCommandBuffer> first = queue->commandBuffer();
    MTLRef<MTLCommandBuffer> second = queue->commandBuffer();
    EXPECT_EQ(MTLCommandBufferStatusNotEnqueued, first->status());
    first->enqueue();
    EXPECT_EQ(MTLCommandBufferStatusEnqueued, first->status());
    std::atomic<int> order{0};
    int firstSeen = -1, secondSeen = -1;
    std::thread::id handlerThread;
    first->addCompletedHandler([&](MTLCommandBuffer* done) {
        firstSeen = order++;
        handlerThread = std::this_thread::get_id();
        EXPECT_EQ(MTLCommandBufferStatusCompleted, done->status());
    });
    second->addCompletedHandler([&](MTLCommandBuffer*) { secondSeen = order++; });
    first->commit();
    second->commit();
    EXPECT_EQ(MTLCommandBufferStatusCommitted, first->status());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, order.load()) << "a stalled GPU completes nothing";
    MTLSimulatedGPU::Resume();
    second->waitUntilCompleted();
    EXPECT_EQ(0, firstSeen);
    EXPECT_EQ(1, secondSeen);
    EXPECT_NE(std::this_thread::get_id(), handlerThread);
    EXPECT_EQ(MTLCommandBufferStatusCompleted, first->status());
}

TEST_F(MetalLayerTest, QueueKeepsTheLogOfCommittedBuffers)
{
    MTLRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 1, 1);
    MTLRef<MTLSamplerDescriptor> samplerDescriptor = MTLMake<MTLSamplerDescriptor>();
    samplerDescriptor->setMinFilter(MTLSamplerMinMagFilterLinear);
    samplerDescriptor->setLabel("Sampler_flt1_wrap111");
    MTLRef<MTLSamplerState> sampler = device->newSamplerStateWithDescriptor(samplerDescriptor.get());
    samplerDescriptor->setMinFilter(MTLSamplerMinMagFilterNearest);
    EXPECT_EQ(MTLSamplerMinMagFilterLinear, sampler->descriptor().minFilter) << "a state keeps a copy of its descriptor";
    EXPECT_EQ("Sampler_flt1_wrap111", sampler->label());

    queue->keepCommittedCalls(16);
    MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
    MTLRef<MTLComputeCommandEncoder> compute = buffer->computeCommandEncoder();
    compute->setTexture(texture.get(), 2);
    compute->setSamplerState(sampler.get(), 1);
    compute->endEncoding();
    buffer->commit();
    const std::vector<MTLRecordedCall> log = queue->committedLog();
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("setTexture:atIndex:", log[0].selector);
    EXPECT_EQ(texture.get(), log[0].identities[0]);
    EXPECT_EQ((std::vector<double>{2}), log[0].values);
    EXPECT_EQ(sampler.get(), log[1].identities[0]);
    buffer->waitUntilCompleted();
}

TEST_F(MetalLayerTest, MemorylessTexturesHaveNoTexels)
{
    MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 2, 2, false);
    descriptor->setStorageMode(MTLStorageModeMemoryless);
    MTLRef<MTLTexture> texture = device->newTextureWithDescriptor(descriptor.get());
    ASSERT_TRUE(texture);
    EXPECT_EQ(nullptr, texture->LevelData(0, 0));
    uint32_t pixel = 7;
    texture->getBytes(&pixel, 4, MTLRegionMake2D(0, 0, 1, 1), 0);
    EXPECT_EQ(7u, pixel);
}

TEST_F(MetalLayerTest, BlockFormatsSizeWholeBlocks)
{
    EXPECT_EQ(32u, MTLImageBytes(166, 8, 8, 1)) << "PVRTC 4 bpp: 2 x 2 blocks of 8 bytes";
    EXPECT_EQ(32u, MTLImageBytes(166, 1, 1, 1)) << "PVRTC levels hold at least 2 x 2 blocks";
    EXPECT_EQ(64u, MTLImageBytes(180, 16, 8, 1)) << "ETC2: 4 x 2 blocks of 8 bytes";
    EXPECT_EQ(16u, MTLImageBytes(206, 5, 5, 1)) << "ASTC 5x5";
    EXPECT_EQ(0u, GetMTLPixelFormatInfo(999).bytesPerBlock);
}
}

#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLLibrary.h"

namespace
{
TEST_F(MetalLayerTest, TheCompilerFindsFunctionsByTheirDeclarations)
{
    const char* source = "#include <metal_stdlib>\n"
                         "using namespace metal;\n"
                         "struct Out { float4 position [[position]]; };\n"
                         "vertex Out vert_main(uint id [[vertex_id]]) { Out o; return o; }\n"
                         "fragment half4 frag_main(Out in [[stage_in]]) { return half4(1.0h); }\n"
                         "kernel void clear_main(texture2d<float, access::write> t [[texture(0)]]) {}\n"
                         "float4 helper(float x) { return float4(x); }\n";
    MTLRef<MTLCompileError> error;
    MTLRef<MTLLibrary> library = device->newLibraryWithSource(source, nullptr, error);
    ASSERT_TRUE(library);
    EXPECT_FALSE(error);
    EXPECT_EQ((std::vector<std::string>{"vert_main", "frag_main", "clear_main"}), library->functionNames());
    MTLRef<MTLFunction> vertex = library->newFunctionWithName("vert_main");
    ASSERT_TRUE(vertex);
    EXPECT_EQ(MTLFunctionTypeVertex, vertex->functionType());
    EXPECT_FALSE(library->newFunctionWithName("helper"));

    MTLRef<MTLLibrary> warned = device->newLibraryWithSource("#warning half precision\nkernel void k() {}\n", nullptr, error);
    ASSERT_TRUE(warned);
    ASSERT_TRUE(error);
    EXPECT_NE(std::string::npos, error->localizedDescription().find("warning: half precision"));
    MTLRef<MTLLibrary> failed = device->newLibraryWithSource("#error no entry point\n", nullptr, error);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(error);
    EXPECT_NE(std::string::npos, error->localizedDescription().find("error: no entry point"));

    MTLRef<MTLRenderPipelineDescriptor> pipeline = MTLMake<MTLRenderPipelineDescriptor>();
    EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(pipeline.get(), error));
    EXPECT_TRUE(error);
    pipeline->vertexFunction = MTLRef<MTLObject>(vertex.get());
    pipeline->colorAttachments[0]->pixelFormat = MTLPixelFormatBGRA8Unorm;
    MTLRef<MTLRenderPipelineState> state = device->newRenderPipelineStateWithDescriptor(pipeline.get(), error);
    ASSERT_TRUE(state);
    pipeline->colorAttachments[0]->pixelFormat = MTLPixelFormatRGBA16Float;
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, state->descriptor().colorAttachments[0]->pixelFormat) << "a copy of the descriptor";
    EXPECT_FALSE(device->newComputePipelineStateWithFunction(vertex.get(), error));
    EXPECT_TRUE(device->newComputePipelineStateWithFunction(library->newFunctionWithName("clear_main").get(), error));
}

TEST_F(MetalLayerTest, DrawablesArePresentedWhenTheirCommandBufferCompletes)
{
    MTLRef<CAMetalLayer> layer = MTLMake<CAMetalLayer>();
    EXPECT_FALSE(layer->nextDrawable()) << "no device, no size";
    layer->setDevice(device.get());
    layer->setDrawableSize(8, 4);
    MTLRef<CAMetalDrawable> drawables[3];
    for (MTLRef<CAMetalDrawable>& drawable : drawables)
    {
        drawable = layer->nextDrawable();
        ASSERT_TRUE(drawable);
    }
    EXPECT_FALSE(layer->nextDrawable()) << "three out at a time";
    EXPECT_EQ(8u, drawables[0]->texture()->width());
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, drawables[0]->texture()->pixelFormat());

    MTLRef<CAMetalDrawable> shown = drawables[1];
    MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
    buffer->presentDrawable(shown.get());
    drawables[0].reset();
    drawables[1].reset();
    EXPECT_TRUE(layer->nextDrawable()) << "a dropped drawable gives its slot back";
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(1u, layer->presentedCount());
    EXPECT_EQ(shown->texture(), layer->lastPresentedTexture().get());

    // A present handler sees each present on the GPU thread; removed, it sees none.
    std::atomic<MTLTexture*> handed{nullptr};
    std::atomic<int> calls{0};
    layer->setPresentHandler([&](MTLTexture* texture) {
        handed.store(texture);
        calls.fetch_add(1);
    });
    MTLRef<CAMetalDrawable> next = layer->nextDrawable();
    ASSERT_TRUE(next);
    MTLRef<MTLCommandBuffer> second = queue->commandBuffer();
    second->presentDrawable(next.get());
    second->commit();
    second->waitUntilCompleted();
    EXPECT_EQ(1, calls.load());
    EXPECT_EQ(next->texture(), handed.load());
    layer->setPresentHandler(nullptr);
    MTLRef<MTLCommandBuffer> third = queue->commandBuffer();
    third->presentDrawable(drawables[2].get());
    third->commit();
    third->waitUntilCompleted();
    EXPECT_EQ(1, calls.load());
    EXPECT_EQ(3u, layer->presentedCount());
}
}
