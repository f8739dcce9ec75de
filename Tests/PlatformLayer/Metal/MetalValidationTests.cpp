/*
 * Runs command buffers through the Metal layer and compares the errors that its validation
 * collects with the exact strings expected. A fixture installs a device profile and then makes the
 * device, queue and pipeline state that both tests use. The profile, the error list and the
 * simulated GPU are reached through static functions and outlive a test, so teardown puts them
 * back. One test walks a table of cases with a fresh buffer for each; the other commits thousands
 * of frames to see how much of the record stays and when textures die. Buffers complete on their
 * own time, so checks on completion wait for the GPU first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "PlatformLayer/Metal/MTLValidation.h"

namespace
{
// A device of a system with texture usage, so that usage is checked too.
class MetalValidationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MTLDeviceProfile profile;
        profile.properties = {"usage"};
        // The profile has to be in force before the device is created on the next line. TearDown
        // passes null to take it out again.
        MTLInstallDeviceProfile(&profile);
        device = MTLCreateSystemDefaultDevice();
        ASSERT_TRUE(device);
        queue = device->newCommandQueue();
        pipeline = MTLMake<MTLRenderPipelineState>(*MTLMake<MTLRenderPipelineDescriptor>());
        MTLValidation::ClearErrors();
    }
    void TearDown() override
    {
        // Resume comes before the wait: a test that leaves early with the GPU stalled would
        // otherwise leave the wait with work that cannot run.
        MTLSimulatedGPU::Resume();
        MTLSimulatedGPU::WaitUntilIdle();
        MTLValidation::ClearErrors();
        MTLInstallDeviceProfile(nullptr);
    }

    // The size is 2 x 2 at four bytes a pixel, so a full row is 8 bytes, the stride used when a
    // texel is read back. Only the usage differs between callers.
    MTLRef<MTLTexture> Target(MTLTextureUsage usage)
    {
        MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 2, 2, false);
        descriptor->setUsage(usage);
        return device->newTextureWithDescriptor(descriptor.get());
    }
    // The clear colour has full green, so a clear that did run shows up as a non-zero second byte
    // in the texture.
    MTLRef<MTLRenderPassDescriptor> ClearInto(MTLTexture* texture)
    {
        MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachments(0)->setTexture(texture);
        pass->colorAttachments(0)->setLoadAction(MTLLoadActionClear);
        pass->colorAttachments(0)->setClearColor({0.0, 1.0, 0.0, 1.0});
        pass->colorAttachments(0)->setStoreAction(MTLStoreActionStore);
        return pass;
    }
    // Matches whole selectors in the buffer's own log. The cases read a count of 0 as a refused
    // call, since a refused call must leave no entry.
    static size_t Count(const MTLCommandBuffer& buffer, const std::string& selector)
    {
        size_t count = 0;
        for (const MTLRecordedCall& call : buffer.commandLog())
            count += call.selector == selector ? 1 : 0;
        return count;
    }

    MTLRef<MTLDevice> device;
    MTLRef<MTLCommandQueue> queue;
    MTLRef<MTLRenderPipelineState> pipeline;
};

// The selector itself ends in a colon and the error text adds another, hence the double colon in
// the expected messages below.
constexpr const char* kDraw = "drawPrimitives:vertexStart:vertexCount:instanceCount:";

// Each misuse the real validation layer refuses: its error, and the call
// refused (nothing recorded, nothing run, nothing made).
TEST_F(MetalValidationTest, EachMisuseIsRefusedWithItsError)
{
    struct Case
    {
        const char* name;
        // Does the misuse on a fresh buffer; true when the call was refused.
        std::function<bool(MTLCommandBuffer&)> misuse;
        const char* error; // empty: correct use, no error
    };
    const Case cases[] = {
        {"correct use",
         [&](MTLCommandBuffer& buffer) {
             MTLRef<MTLTexture> target = Target(MTLTextureUsageRenderTarget);
             MTLRef<MTLRenderCommandEncoder> encoder = buffer.renderCommandEncoderWithDescriptor(ClearInto(target.get()).get());
             encoder->setRenderPipelineState(pipeline.get());
             encoder->drawPrimitives(3, 0, 3, 1);
             encoder->endEncoding();
             MTLRef<MTLBlitCommandEncoder> blit = buffer.blitCommandEncoder();
             blit->endEncoding();
             buffer.commit();
             buffer.waitUntilCompleted();
             // This is false when the draw was recorded, as it should be. The loop does not look
             // at it for a case with an empty error; there only the error list counts.
             return Count(buffer, kDraw) == 0;
         },
         ""},
        {"a second encoder while one encodes",
         [&](MTLCommandBuffer& buffer) {
             MTLRef<MTLBlitCommandEncoder> first = buffer.blitCommandEncoder();
             // A refused request gives back a null encoder. The first encoder is ended only
             // afterwards, since it has to be open while the second is asked for.
             const bool refused = !buffer.computeCommandEncoder();
             first->endEncoding();
             return refused;
         },
         "computeCommandEncoder: another encoder of the command buffer has not called endEncoding"},
        {"a draw without a pipeline state",
         [&](MTLCommandBuffer& buffer) {
             MTLRef<MTLTexture> target = Target(MTLTextureUsageRenderTarget);
             MTLRef<MTLRenderCommandEncoder> encoder = buffer.renderCommandEncoderWithDescriptor(ClearInto(target.get()).get());
             encoder->drawPrimitives(3, 0, 3, 1);
             encoder->endEncoding();
             return Count(buffer, kDraw) == 0;
         },
         "drawPrimitives:vertexStart:vertexCount:instanceCount:: no render pipeline state is set"},
        {"a call after endEncoding",
         [&](MTLCommandBuffer& buffer) {
             MTLRef<MTLTexture> target = Target(MTLTextureUsageRenderTarget);
             MTLRef<MTLRenderCommandEncoder> encoder = buffer.renderCommandEncoderWithDescriptor(ClearInto(target.get()).get());
             encoder->setRenderPipelineState(pipeline.get());
             encoder->endEncoding();
             // The pipeline state was set before, so the ended encoder is the only thing wrong
             // with this draw and just one error is due.
             encoder->drawPrimitives(3, 0, 3, 1);
             return Count(buffer, kDraw) == 0;
         },
         "drawPrimitives:vertexStart:vertexCount:instanceCount:: the encoder has already called endEncoding"},
        {"endEncoding twice",
         [&](MTLCommandBuffer& buffer) {
             MTLRef<MTLBlitCommandEncoder> blit = buffer.blitCommandEncoder();
             blit->endEncoding();
             blit->endEncoding();
             // The one entry belongs to the first, accepted call; a count of 2 would mean that the
             // repeated call was recorded as well.
             return Count(buffer, "endEncoding") == 1;
         },
         "endEncoding: the encoder has already called endEncoding"},
        {"commit twice",
         [&](MTLCommandBuffer& buffer) {
             buffer.commit();
             // Idle, not only completed: the GPU counts a buffer after its waiters wake.
             MTLSimulatedGPU::WaitUntilIdle();
             const uint64_t completed = MTLSimulatedGPU::CompletedBufferCount();
             buffer.commit();
             MTLSimulatedGPU::WaitUntilIdle();
             return MTLSimulatedGPU::CompletedBufferCount() == completed;
         },
         "commit: the command buffer is already committed"},
        {"a completion handler added after commit",
         [&](MTLCommandBuffer& buffer) {
             bool ran = false;
             // With the GPU stalled, the buffer cannot complete before the handler is added. A
             // handler that stays silent was therefore refused, not merely late.
             MTLSimulatedGPU::Stall();
             buffer.commit();
             buffer.addCompletedHandler([&ran](MTLCommandBuffer*) { ran = true; });
             MTLSimulatedGPU::Resume();
             buffer.waitUntilCompleted();
             return !ran;
         },
         "addCompletedHandler: the command buffer is already committed"},
        {"an encoder of a committed buffer",
         [&](MTLCommandBuffer& buffer) {
             buffer.commit();
             return !buffer.blitCommandEncoder();
         },
         "blitCommandEncoder: the command buffer is already committed"},
        {"a clear into a texture made for shader reading only",
         [&](MTLCommandBuffer& buffer) {
             MTLRef<MTLTexture> readOnly = Target(MTLTextureUsageShaderRead);
             // The label is set because the error quotes it, which lets the case check that the
             // message names the texture.
             readOnly->setLabel("Lookup");
             const bool refused = !buffer.renderCommandEncoderWithDescriptor(ClearInto(readOnly.get()).get());
             buffer.commit();
             buffer.waitUntilCompleted();
             // The array starts at 1 so that a read that wrote nothing does not pass for a texture
             // that stayed zero. Byte 1 is green: 0 means the clear never ran, 255 that it did.
             uint8_t texel[4] = {1, 1, 1, 1};
             readOnly->getBytes(texel, 8, MTLRegionMake2D(0, 0, 1, 1), 0);
             return refused && texel[1] == 0;
         },
         "renderCommandEncoderWithDescriptor: the texture of color attachment 0 (\"Lookup\") was not made with MTLTextureUsageRenderTarget"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MTLValidation::ClearErrors();
        MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
        const bool refused = c.misuse(*buffer);
        // Some cases return with a buffer still in flight. Draining the GPU here keeps that work
        // out of the next case and lets it finish before the errors are read.
        MTLSimulatedGPU::Resume();
        MTLSimulatedGPU::WaitUntilIdle();
        const std::vector<std::string> errors = MTLValidation::Errors();
        if (*c.error == '\0')
        {
            EXPECT_EQ(std::vector<std::string>{}, errors);
            continue;
        }
        EXPECT_TRUE(refused) << "the call went through";
        // The whole list is compared, so a missing error, an extra one or a changed wording fails
        // the case.
        EXPECT_EQ(std::vector<std::string>{c.error}, errors);
    }
}

// A texture whose destruction the test sees.
class WatchedTexture : public MTLTexture
{
public:
    WatchedTexture(const MTLTextureDescriptor& descriptor, int& destroyed) : MTLTexture(descriptor), m_Destroyed(destroyed) {}

protected:
    // Runs when the last reference goes, which makes the counter a direct measure of who still
    // holds the texture.
    ~WatchedTexture() override { ++m_Destroyed; }

private:
    // The counter is held by reference and must outlive each texture that counts into it.
    int& m_Destroyed;
};

// A long run's record stays what a test asks to keep, and a completed buffer
// no longer holds what it used: a texture the engine let go of is gone.
TEST_F(MetalValidationTest, AThousandFramesKeepABoundedRecordAndReleaseWhatTheyUsed)
{
    constexpr int kFrames = 1000, kDraws = 10;
    // Far below the 14000 calls of a round (1000 frames of 14 calls), so the limit is really
    // reached. It holds the last four frames and 8 calls of the one before.
    constexpr size_t kKept = 64;
    // Per frame: the pass, the pipeline, a texture, ten draws, the end.
    constexpr size_t kCallsPerFrame = 3 + kDraws + 1;
    MTLRef<MTLTexture> target = Target(MTLTextureUsageRenderTarget);
    MTLRef<MTLRenderPassDescriptor> pass = ClearInto(target.get());
    MTLRef<MTLTextureDescriptor> sampled = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, false);
    int destroyed = 0;
    MTLRef<MTLCommandBuffer> last;
    for (size_t kept : {size_t{0}, kKept})
    {
        SCOPED_TRACE(kept);
        queue->keepCommittedCalls(kept);
        destroyed = 0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Adopt takes over the reference that comes with the new object. One reference too
            // many would keep the texture alive and leave the count at 0.
            MTLRef<MTLTexture> texture = MTLRef<MTLTexture>::Adopt(new WatchedTexture(*sampled, destroyed));
            MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
            MTLRef<MTLRenderCommandEncoder> encoder = buffer->renderCommandEncoderWithDescriptor(pass.get());
            encoder->setRenderPipelineState(pipeline.get());
            encoder->setFragmentTexture(texture.get(), 0);
            for (int draw = 0; draw < kDraws; ++draw)
                encoder->drawPrimitives(3, 0, 3, 1);
            encoder->endEncoding();
            buffer->commit();
            ASSERT_EQ(kCallsPerFrame, buffer->commandLog().size());
            last = buffer; // the engine still holds its newest buffer
        }
        MTLSimulatedGPU::WaitUntilIdle();
        EXPECT_EQ(kept, queue->committedLog().size()) << "of " << kFrames * kCallsPerFrame << " calls committed";
        // The local reference ends with each pass of the loop, so after the wait only a completed
        // buffer that failed to let go could keep a texture alive.
        EXPECT_EQ(kFrames, destroyed) << "every frame's texture went once its buffer completed";
        ASSERT_EQ(kCallsPerFrame, last->commandLog().size());
        for (const MTLRecordedCall& call : last->commandLog())
            EXPECT_TRUE(call.objects.empty()) << call.selector << " still holds its objects";
        // Entry 2 is the setFragmentTexture call, after the pass (0) and the pipeline (1). The
        // texture is destroyed by now, so this address may be compared but not followed.
        EXPECT_NE(nullptr, last->commandLog()[2].identities.at(0)) << "the texture's address stays, to compare";
    }
    // This is the log of the second round, the one that keeps 64 calls; the first round keeps
    // none.
    const std::vector<MTLRecordedCall> kept = queue->committedLog();
    EXPECT_EQ("endEncoding", kept.back().selector) << "the newest calls are kept";
    EXPECT_EQ(std::vector<std::string>{}, MTLValidation::Errors());
}
}
