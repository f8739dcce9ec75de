/*
 * Runs the Metal device on a simulated GPU and inspects the calls its encoders record. The tests
 * make a device, choose targets and programs, issue draws, clears, copies or dispatches, then look
 * up recorded calls by selector and check their numbers and objects. Setting targets does not open
 * a render pass; later work such as a clear or draw does, and compute work or an explicit end
 * closes it, so several tests watch which encoder is current. The shell's part is played by hooks
 * in a glue record, filled here with lambdas that capture nothing and read statics.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Runtime/GfxDevice/metal/MetalTextureBlitter.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Both are passed to Make as the supported features of a device that can store and resolve in one
// pass.
constexpr uint32_t kFamily3 = 4, kFamily3b = 7;

TEST_F(GfxDeviceMetalTest, TheFactoryNeedsTheShellsDevice)
{
    // With an empty glue record there is no Metal device to fetch, and creation has to fail with
    // null.
    GetMetalShellGlue() = MetalShellGlue();
    {
        CapturedLog quiet;
        EXPECT_EQ(nullptr, CreateGfxDeviceMetal());
    }
    Make({});
    EXPECT_EQ(kGfxRendererMetal, device->GetRenderer());
    EXPECT_EQ(4, device->GetMaxBufferedFrames());
    EXPECT_TRUE(GetGraphicsCaps().hasLinearRendering);
}

TEST_F(GfxDeviceMetalTest, ClearsOpenAPassByLoadActionThenDrawAQuadInsideIt)
{
    Make({});
    RenderSurfaceBase* color = Color(16, 8);
    RenderSurfaceBase* depth = Depth(16, 8);
    Target(color, depth);
    // No pass is open yet, so the clear turns into load actions of the pass it opens and no quad
    // is drawn. The depth of 1.0, the far plane, is sent as 1 - 1.0 = 0.
    device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    MTLRenderCommandEncoder* encoder = device->GetState().commands.GetRenderEncoder();
    ASSERT_NE(nullptr, encoder);
    const MTLRenderPassDescriptor& pass = encoder->passDescriptor();
    EXPECT_EQ(MTLLoadActionClear, pass.colorAttachments(0)->loadAction);
    EXPECT_EQ(1.0, pass.colorAttachments(0)->clearColor.red);
    EXPECT_EQ(MTLLoadActionClear, pass.depthAttachment()->loadAction);
    EXPECT_EQ(0.0, pass.depthAttachment()->clearDepth); // reversed depth
    EXPECT_EQ(MTLStoreActionStore, pass.colorAttachments(0)->storeAction);

    // Inside the pass: a quad writing far depth only.
    device->Clear(kGfxClearDepth, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // The pass goes on in the same encoder; a second one would have to store and load the surfaces
    // again.
    EXPECT_EQ(encoder, device->GetState().commands.GetRenderEncoder());
    const MTLRecordedCall* pipelineCall = Last("setRenderPipelineState:");
    ASSERT_NE(nullptr, pipelineCall);
    const auto* pipeline = static_cast<const MTLRenderPipelineState*>(pipelineCall->objects[0].get());
    EXPECT_EQ("Hidden/InternalClearMetal", pipeline->label());
    // The green passed in must not reach the target, so the quad's pipeline masks colour
    // completely, while its depth state writes and compares with Always, so no existing depth can
    // stop it.
    EXPECT_EQ(0u, pipeline->descriptor().colorAttachments[0]->writeMask);
    const MTLRecordedCall* depthCall = Last("setDepthStencilState:");
    ASSERT_NE(nullptr, depthCall);
    const auto* depthState = static_cast<const MTLDepthStencilState*>(depthCall->objects[0].get());
    EXPECT_TRUE(depthState->depthWriteEnabled);
    EXPECT_EQ(MTLCompareFunctionAlways, depthState->depthCompareFunction);
    EXPECT_EQ(1u, Count("drawPrimitives:vertexStart:vertexCount:instanceCount:") + Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:"));

    // New load actions on the same surfaces start no pass.
    Target(color, depth, kRenderBufferClear);
    EXPECT_TRUE(device->IsPassOpen());
    EXPECT_EQ(encoder, device->GetState().commands.GetRenderEncoder());
}

TEST_F(GfxDeviceMetalTest, KeptMultisampledContentsRenderIntoTheResolveTextureWithoutStoreAndResolve)
{
    for (bool storeAndResolve : {false, true})
    {
        SCOPED_TRACE(storeAndResolve);
        Make(storeAndResolve ? std::vector<uint32_t>{kFamily3, kFamily3b} : std::vector<uint32_t>{});
        auto* color = static_cast<RenderSurfaceMetal*>(Color(8, 8, 4));
        SetMetalSurfaceResolveFlags(color, kMetalResolveSeparate);
        Target(color, Depth(8, 8));
        UsePrograms();
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        const MTLRenderPassDescriptor& pass = device->GetState().commands.GetRenderEncoder()->passDescriptor();
        const auto* pipeline = static_cast<const MTLRenderPipelineState*>(Last("setRenderPipelineState:")->objects[0].get());
        // With support, the multisampled texture is drawn into, kept, and resolved into the second
        // texture at the end of the pass.
        if (storeAndResolve)
        {
            EXPECT_EQ(color->texture.get(), pass.colorAttachments(0)->texture.get());
            EXPECT_EQ(color->secondTexture.get(), pass.colorAttachments(0)->resolveTexture.get());
            EXPECT_EQ(MTLStoreActionStoreAndMultisampleResolve, pass.colorAttachments(0)->storeAction);
            EXPECT_EQ(4u, pipeline->descriptor().sampleCount);
        }
        else
        {
            // Without it, one store action cannot do both, so the draw goes straight into the
            // single-sampled resolve texture, and the pipeline's sample count has to drop to 1 to
            // match the attachment.
            EXPECT_EQ(color->secondTexture.get(), pass.colorAttachments(0)->texture.get());
            EXPECT_EQ(nullptr, pass.colorAttachments(0)->resolveTexture.get());
            EXPECT_EQ(MTLStoreActionStore, pass.colorAttachments(0)->storeAction);
            EXPECT_EQ(1u, pipeline->descriptor().sampleCount);
        }
        // Each round makes its own device, so this one has to go before the next Make.
        Teardown();
    }
}

TEST_F(GfxDeviceMetalTest, ItemsRebindStreamsOnlyWhenTheirBaseVertexChanges)
{
    Make({});
    Target(Color(8, 8), Depth(8, 8));
    UsePrograms();
    const float vertices[64] = {};
    GfxBuffer* vb = Buffer(sizeof(vertices), kGfxBufferTargetVertex, vertices);
    VertexChannelsInfo channels = {};
    channels[0] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(channels);
    const VertexStreamSource stream = {vb, 12, 0};
    // Both items start at base vertex 5, so the stream is bound once, at the offset of 5 * 12 = 60
    // bytes, and serves both.
    const DrawBuffersRange same[2] = {{0, 0, 0, 5, 0, 3, 0, 0}, {0, 0, 0, 5, 0, 3, 0, 0}};
    device->DrawBuffers(nullptr, &stream, 1, same, 2, declaration, 1);
    EXPECT_EQ(1u, Count("setVertexBuffer:offset:atIndex:") - 0); // the constant buffers of these programs are none
    // The base vertices 0, 10, 0, 10 follow the 5 of the draw before, so four changes bring the
    // count from 1 to 5. The last item asks for 2 instances.
    const DrawBuffersRange alternating[4] = {{0, 0, 0, 0, 0, 3, 0, 0}, {0, 0, 0, 10, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 3, 0, 0}, {0, 0, 0, 10, 0, 3, 2, 0}};
    device->DrawBuffers(nullptr, &stream, 1, alternating, 4, declaration, 1);
    EXPECT_EQ(5u, Count("setVertexBuffer:offset:atIndex:"));
    EXPECT_EQ(120.0, Last("setVertexBuffer:offset:atIndex:")->values[0]); // 10 vertices of 12 bytes
    EXPECT_EQ(2.0, Last("drawPrimitives:vertexStart:vertexCount:instanceCount:")->values[3]);

    // A quad item of 6 indices counts 2 primitives; an instance count of 0 draws one.
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    GfxBuffer* ib = Buffer(sizeof(indices), kGfxBufferTargetIndex, indices);
    // Clears the counters, so that the triangles below are the quad's: 6 indices / 3 = 2.
    device->ResetFrameStats();
    const DrawBuffersRange quad = {kPrimitiveQuads, 0, 6, 0, 0, 4, 0, 0};
    device->DrawBuffers(ib, &stream, 1, &quad, 1, declaration, 1);
    EXPECT_EQ(2, device->GetFrameStats().GetDrawStats().draws.tris);
    // The recorded numbers leave out the index buffer, which is an object, so the instance count
    // is entry 4.
    EXPECT_EQ(1.0, Last("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:")->values[4]);
    device->DeleteBuffer(vb);
    device->DeleteBuffer(ib);
}

TEST_F(GfxDeviceMetalTest, AFailedPipelineSkipsTheDrawAndLeavesStateDirty)
{
    Make({});
    Target(Color(8, 8), Depth(8, 8));
    // A default-made program, from which the draw gets no pipeline.
    GpuProgramMetal broken;
    UsePrograms(&broken);
    CapturedLog log;
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(0u, Count("setRenderPipelineState:"));
    EXPECT_EQ(0u, Count("setDepthStencilState:"));
    EXPECT_EQ(0u, Count("setCullMode:"));
    EXPECT_EQ(0u, Count("drawPrimitives:vertexStart:vertexCount:instanceCount:"));
    // The skipped draw must leave its states marked as unsent. Had it marked them as sent, the
    // encoder would lack depth and cull state here, and the counts of 1 below would be 0.
    UsePrograms();
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(1u, Count("setDepthStencilState:"));
    EXPECT_EQ(1u, Count("setCullMode:"));
    EXPECT_EQ(1u, Count("drawPrimitives:vertexStart:vertexCount:instanceCount:"));
}

TEST_F(GfxDeviceMetalTest, WithoutADepthAttachmentOnlyTheStencilReferenceIsSent)
{
    Make({});
    // A record without textures plays a depth surface that has nothing to attach.
    RenderSurfaceBase* proxyDepth = Depth(8, 8);
    static_cast<RenderSurfaceMetal*>(proxyDepth)->texture = MTLRef<MTLTexture>();
    static_cast<RenderSurfaceMetal*>(proxyDepth)->secondTexture = MTLRef<MTLTexture>();
    Target(Color(8, 8), proxyDepth);
    UsePrograms();
    device->SetStencilState(device->CreateStencilState({}), 3);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    // With nothing attached the depth-stencil state is held back, while the reference of 3 still
    // goes out.
    EXPECT_EQ(0u, Count("setDepthStencilState:"));
    ASSERT_NE(nullptr, Last("setStencilReferenceValue:"));
    EXPECT_EQ(3.0, Last("setStencilReferenceValue:")->values[0]);
}

TEST_F(GfxDeviceMetalTest, AReferenceAloneKeepsTheStencilStateTheLoopSet)
{
    Make({});
    Target(Color(8, 8), Depth(8, 8));
    UsePrograms();
    GfxStencilState loopStencil = {};
    loopStencil.stencilEnable = 1;
    loopStencil.readMask = 136;
    loopStencil.stencilFuncFront = loopStencil.stencilFuncBack = kFuncEqual;
    loopStencil.writeMask = 0xEF;
    device->SetStencilState(device->CreateStencilState(loopStencil), 128);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_EQ(1u, Count("setDepthStencilState:"));
    // Held by a reference, so the object stays alive and equal addresses below mean the same
    // state.
    const MTLRef<MTLObject> loopState = Last("setDepthStencilState:")->objects.at(0);

    // Replaces the 128 and leaves the masks and functions alone. With the read mask of 136, the 5
    // compares as 5 & 136 = 0 where 128 compared as 128.
    device->SetStencilRefOnly(5);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_EQ(2u, Count("setStencilReferenceValue:"));
    EXPECT_EQ(5.0, Last("setStencilReferenceValue:")->values[0]);
    // The state is sent again along with the new reference, and has to be the same object, not a
    // default.
    ASSERT_EQ(2u, Count("setDepthStencilState:"));
    EXPECT_EQ(loopState.get(), Last("setDepthStencilState:")->objects.at(0).get());

    // The same reference again sends nothing more.
    device->SetStencilRefOnly(5);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(2u, Count("setStencilReferenceValue:"));
}

TEST_F(GfxDeviceMetalTest, CopiedSurfaceRecordsShareTheirTexturesAndKeepTheirResolveStateForTheSameTexture)
{
    Make({});
    auto* source = static_cast<RenderSurfaceMetal*>(Color(16, 8, 4, 0, 7));
    ASSERT_TRUE(source->texture);
    ASSERT_TRUE(source->secondTexture);
    source->resolveFlags = kMetalResolveSeparate;
    // Baseline for the count: a copy that takes a reference adds one, and repeating it for the
    // same texture adds none.
    const int32_t retained = source->texture->GetRetainCount();

    // Another texture: everything is taken, the textures by reference.
    auto* other = static_cast<RenderSurfaceMetal*>(Color(4, 4, 1, 0, 9));
    other->resolveFlags = 1;
    device->CopyRenderSurfaceDesc(other, source);
    EXPECT_EQ(source->texture.get(), other->texture.get());
    EXPECT_EQ(source->secondTexture.get(), other->secondTexture.get());
    EXPECT_EQ(retained + 1, source->texture->GetRetainCount());
    EXPECT_EQ(7u, other->textureID);
    EXPECT_EQ(16, other->width);
    EXPECT_EQ(4, other->samples);
    EXPECT_EQ(kMetalResolveSeparate, other->resolveFlags);

    // The same texture at the same size keeps the destination's resolve flags.
    other->resolveFlags = 1;
    // The records now hold the same texture at the same size, so the 1 set above survives, where
    // the first copy replaced it with the source's flags.
    device->CopyRenderSurfaceDesc(other, source);
    EXPECT_EQ(1u, other->resolveFlags);
    EXPECT_EQ(retained + 1, source->texture->GetRetainCount());

    // Depth: the resolve textures follow, the depth format stays for the same texture.
    auto* depthSource = static_cast<RenderSurfaceMetal*>(Depth(8, 8));
    auto* depthOther = static_cast<RenderSurfaceMetal*>(Depth(8, 8));
    depthSource->depthResolveTexture = depthSource->texture;
    depthSource->pending.depthFormat = 1;
    depthOther->pending.depthFormat = 2;
    device->CopyRenderSurfaceDesc(depthOther, depthSource);
    EXPECT_EQ(2u, depthOther->pending.depthFormat);
    EXPECT_EQ(depthSource->texture.get(), depthOther->depthResolveTexture.get());
    EXPECT_EQ(depthSource->secondTexture.get(), depthOther->secondTexture.get());
    // Here textureID decides: once it differs, the record counts as another texture and takes the
    // source's format 1.
    depthOther->textureID = 3;
    device->CopyRenderSurfaceDesc(depthOther, depthSource);
    EXPECT_EQ(1u, depthOther->pending.depthFormat);
    // Tearing down destroys every record once: each holds its own references.
}

// At namespace scope, because the hook that hands it out captures nothing.
MTLRef<CAMetalDrawable> s_Drawable;

TEST_F(GfxDeviceMetalTest, AFrameClearedIntoADisplaySurfacePresentsTheClearColourInTheDrawable)
{
    Make({});
    MTLRef<CAMetalLayer> layer = MTLMake<CAMetalLayer>();
    layer->setDevice(s_Device.get());
    layer->setPixelFormat(MTLPixelFormatBGRA8Unorm);
    // Lets the texture be read back with getBytes at the end; a layer's framebuffer-only textures
    // do not allow that.
    layer->setFramebufferOnly(false);
    layer->setDrawableSize(8, 4);
    s_Drawable = layer->nextDrawable();
    ASSERT_TRUE(s_Drawable);
    GetMetalShellGlue().fetchDrawableTexture = [](void*) { return s_Drawable->texture(); };

    // The display's colour record names its surface; the pass fetches the drawable.
    auto* color = static_cast<RenderSurfaceMetal*>(Color(8, 4));
    color->pending.displaySurface = layer.get();
    Target(color, nullptr, kRenderBufferClear);
    // Opening the pass fetches the drawable's texture into the record and clears the pending
    // surface, so it is fetched once.
    device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(s_Drawable->texture(), color->texture.get());
    EXPECT_EQ(nullptr, color->pending.displaySurface);
    // The encoder has to end before the command buffer can be committed, and the present has to be
    // scheduled before the commit.
    device->EndRenderPass();
    device->GetState().commands.GetCommandBuffer()->presentDrawable(s_Drawable.get());
    device->GetState().commands.Commit(true);
    s_Drawable = MTLRef<CAMetalDrawable>();

    ASSERT_EQ(1u, layer->presentedCount());
    MTLRef<MTLTexture> shown = layer->lastPresentedTexture();
    ASSERT_TRUE(shown);
    uint8_t pixels[8 * 4 * 4] = {};
    shown->getBytes(pixels, 8 * 4, MTLRegion{{0, 0, 0}, {8, 4, 1}}, 0);
    for (int i = 0; i < 8 * 4; ++i)
    {
        // BGRA: blue 0, green 0.5, red 1, alpha 1.
        ASSERT_EQ(0, pixels[i * 4 + 0]) << i;
        // 0.5 * 255 = 127.5, which may round to 127 or 128, hence the tolerance.
        ASSERT_NEAR(128, pixels[i * 4 + 1], 1) << i;
        ASSERT_EQ(255, pixels[i * 4 + 2]) << i;
        ASSERT_EQ(255, pixels[i * 4 + 3]) << i;
    }
}

namespace frame_begin
{
// Statics for the hooks below, which capture nothing; the test sets them anew before use.
int s_DisplayStarts = 0;
RenderSurfaceBase* s_MainColor = nullptr;
RenderSurfaceBase* s_MainDepth = nullptr;
} // namespace frame_begin

TEST_F(GfxDeviceMetalTest, EachFramesBeginPreparesTheDisplaysOnceAndAdoptsTheMainDisplaysSurfaces)
{
    Make({});
    using namespace frame_begin;
    s_DisplayStarts = 0;
    s_MainColor = Color(8, 4);
    s_MainDepth = Depth(8, 4);
    GetMetalShellGlue().startFrameRendering = [] { ++s_DisplayStarts; };
    GetMetalShellGlue().mainDisplayColorSurface = [] { return s_MainColor; };
    GetMetalShellGlue().mainDisplayDepthSurface = [] { return s_MainDepth; };
    EXPECT_EQ(static_cast<void*>(s_Device.get()), device->GetNativeGfxDevice()) << "slot 178: the shell's Metal device";

    device->BeginFrame();
    device->EndFrame();
    // A second begin under the same frame number, since EndFrame has not advanced it; the displays
    // are not prepared again.
    device->BeginFrame();
    EXPECT_EQ(1, s_DisplayStarts) << "once per frame number";
    // The back buffer has records of its own, which take over the main display's texture and size.
    const auto& color = static_cast<const RenderSurfaceMetal&>(*device->GetBackBufferColorSurface().object);
    const auto& depth = static_cast<const RenderSurfaceMetal&>(*device->GetBackBufferDepthSurface().object);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(s_MainColor)->texture.get(), color.texture.get());
    EXPECT_EQ(8, color.width);
    EXPECT_EQ(4, color.height);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(s_MainDepth)->texture.get(), depth.texture.get());
    device->EndFrame();
}

TEST_F(GfxDeviceMetalTest, IndirectDrawsWithoutSupportSeeTheCountTheGPUWrote)
{
    Make({}); // no family 3: no indirect draws
    Target(Color(8, 8), Depth(8, 8));
    UsePrograms();
    // Vertex count 6, instance count 2, first vertex 1, base instance 0: the layout Metal gives
    // indirect draw arguments.
    const uint32_t written[4] = {6, 2, 1, 0};
    GfxBuffer* source = Buffer(sizeof(written), 0x4, nullptr, 0x51);
    device->SetComputeBufferData(0x51, written, sizeof(written), 0);
    GfxBuffer* arguments = Buffer(sizeof(written), 0x4, nullptr, 0x52);
    // GPU work in the open command buffer writes the arguments.
    device->BindComputeBufferToStage(0x52, 0, kShaderFragment, true);
    // A command buffer takes one encoder at a time, so the pass has to end before the blit encoder
    // can open.
    device->EndRenderPass();
    MTLSimulatedGPU::Stall();
    MTLRef<MTLBlitCommandEncoder> blit = device->GetState().commands.GetCommandBuffer()->blitCommandEncoder();
    blit->copyFromBuffer(AsMetal(source)->GetAllocation().buffer.get(), AsMetal(source)->GetAllocation().offset,
                         AsMetal(arguments)->GetAllocation().buffer.get(), AsMetal(arguments)->GetAllocation().offset, sizeof(written));
    blit->endEncoding();
    MTLSimulatedGPU::Resume();

    VertexChannelsInfo channels = {};
    channels[0] = {0, 0, 0, 3};
    const float vertices[32] = {};
    GfxBuffer* vb = Buffer(sizeof(vertices), kGfxBufferTargetVertex, vertices);
    const VertexStreamSource stream = {vb, 12, 0};
    // The draw has to submit the open command buffer, wait for the copy, read the four numbers on
    // the CPU and record a direct draw; read too early, the buffer would still hold its old
    // contents.
    device->DrawBuffersIndirect(nullptr, &stream, 1, device->GetVertexDeclaration(channels), kPrimitiveTriangles, 0x52, 0, 1);
    const MTLRecordedCall* draw = Last("drawPrimitives:vertexStart:vertexCount:instanceCount:");
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ((std::vector<double>{3, 1, 6, 2}), draw->values); // first vertex, count, instances
    for (GfxBuffer* buffer : {source, arguments, vb})
        device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceMetalTest, ComputeGroupsAboveTheDeviceLimitAreRefused)
{
    Make({});
    // The blob is the source followed by the group size as three 32-bit numbers.
    std::vector<uint8_t> blob(kDeviceSource, kDeviceSource + std::strlen(kDeviceSource));
    // 32 * 32 * 2 = 2048 threads, above the 512 this device allows.
    const uint32_t group[3] = {32, 32, 2};
    blob.insert(blob.end(), reinterpret_cast<const uint8_t*>(group), reinterpret_cast<const uint8_t*>(group) + 12);
    CapturedLog log;
    EXPECT_EQ(nullptr, device->CreateComputeProgram(blob.data(), blob.size()));
    EXPECT_EQ("Metal: Compute shader has 2048 threads in a threadgroup which is more than the supported max of 512 in this device\n", log.Console());

    const uint32_t small[3] = {8, 8, 1};
    // Overwrites the last 12 bytes, the group size, with 8 * 8 * 1 = 64 threads, which fit.
    std::memcpy(blob.data() + blob.size() - 12, small, 12);
    ComputeProgramHandle* program = device->CreateComputeProgram(blob.data(), blob.size());
    ASSERT_NE(nullptr, program);
    device->BeginComputeEncoding(program);
    device->DispatchComputeProgram(program, 4, 2, 1);
    EXPECT_EQ((std::vector<double>{4, 2, 1, 8, 8, 1}), Last("dispatchThreadgroups:threadsPerThreadgroup:")->values);
    EXPECT_EQ(nullptr, device->GetState().commands.GetComputeEncoder());
    // Takes the handle by reference and sets it to null.
    device->DestroyComputeProgram(program);
    EXPECT_EQ(nullptr, program);
}

TEST_F(GfxDeviceMetalTest, RandomWriteIndicesOutsideEightAreLoggedAndIgnored)
{
    Make({});
    CapturedLog log;
    // Valid indices are 0 to 7, so 8 and -1 lie just outside at either end.
    device->SetRandomWriteTargetTexture(8, 0x11);
    device->SetRandomWriteTargetBuffer(-1, 0x12);
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    EXPECT_EQ(2u, log.CountContaining("Random write target index out of bounds"));
    device->SetRandomWriteTargetBuffer(3, 0x12);
    // A slot holds a texture or a buffer: setting the texture takes the place of the buffer set
    // just before.
    device->SetRandomWriteTargetTexture(3, 0x11);
    EXPECT_TRUE(device->HasActiveRandomWriteTarget());
    EXPECT_EQ(0x11, device->GetRandomWriteTexture(3));
    EXPECT_EQ(0u, device->GetRandomWriteBuffer(3));
}

TEST_F(GfxDeviceMetalTest, CopiesBetweenFormatsDrawAQuadPerSliceAndLevel)
{
    Make({});
    const uint8_t texels[4 * 4 * 4] = {};
    const TextureID source = TextureID(0x301), destination = TextureID(0x302);
    device->UploadTexture2D(source, kTexDim2D, texels, sizeof(texels), 4, 4, 4 /* RGBA32 */, 1, 0, 0);
    Color(4, 4, 1, 0 /* ARGB32: BGRA8 */, destination);
    // The formats differ in channel order, so the blit encoder's texture copy is not used. One
    // slice with one level gives one quad.
    device->CopyTexture(source, destination);
    const MTLRecordedCall* pipelineCall = Last("setRenderPipelineState:");
    ASSERT_NE(nullptr, pipelineCall);
    EXPECT_EQ("Final Blit", static_cast<const MTLRenderPipelineState*>(pipelineCall->objects[0].get())->label());
    EXPECT_EQ(1u, Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:"));
    EXPECT_EQ(0u, Count("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:"));
    device->DeleteTexture(source);
}

TEST_F(GfxDeviceMetalTest, AttachmentsClampTheirLevelAndFace)
{
    Make({});
    // Created directly because the test needs a cube; going into surfaces hands it to the
    // fixture's cleanup.
    surfaces.push_back(device->CreateRenderColorSurface(0, 16, 16, 1, 1, kTexDimCube, 0, 0));
    RenderSurfaceBase* cube = surfaces.back().object;
    RenderTargetSetup setup = {};
    setup.color[0] = cube;
    setup.depth = Depth(16, 16);
    setup.colorCount = 1;
    setup.cubemapFace = 7;
    setup.mipLevel = 12;
    device->SetRenderTargets(setup);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const MTLRenderPassColorAttachmentDescriptor& color = *device->GetState().commands.GetRenderEncoder()->passDescriptor().colorAttachments(0);
    // Faces run from 0 to 5, so 7 becomes 5; level 12 becomes the texture's last level, however
    // many it has.
    EXPECT_EQ(5u, color.slice);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(cube)->texture->mipmapLevelCount() - 1, color.level);
}

TEST_F(GfxDeviceMetalTest, DisablingTheScissorAtAMipLevelCoversLevelZero)
{
    Make({});
    RenderTargetSetup setup = {};
    setup.color[0] = Color(64, 32);
    setup.depth = Depth(64, 32);
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    setup.mipLevel = 1;
    device->SetRenderTargets(setup);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Level 1 of a 64 by 32 surface: 64 / 2 = 32 and 32 / 2 = 16.
    EXPECT_EQ((std::vector<double>{0, 0, 32, 16, 0, 1}), Last("setViewport:")->values);
    device->SetScissorRect(RectInt{1, 2, 3, 4});
    // Metal has no switch for the scissor, so turning it off means sending a rectangle that covers
    // the surface, here 64 by 32 from level zero.
    device->DisableScissor();
    EXPECT_FALSE(device->IsScissorEnabled());
    EXPECT_EQ((std::vector<double>{0, 0, 64, 32}), Last("setScissorRect:")->values);
}

TEST_F(GfxDeviceMetalTest, RectCopiesOfOneFormatUseTheBlitEncoderAtTheirOrigins)
{
    Make({});
    const uint8_t texels[8 * 8 * 4] = {};
    device->UploadTexture2D(0x401, kTexDim2D, texels, sizeof(texels), 8, 8, 4, 1, 0, 0);
    device->UploadTexture2D(0x402, kTexDim2D, texels, sizeof(texels), 8, 8, 4, 1, 0, 0);
    // Slice 0, level 0, origin (1, 2) and size 3 by 4 on the source side; slice 0, level 0 and
    // origin (5, 6) on the destination side. The recorded numbers follow the same order, with
    // depth 1 and z 0 filled in.
    device->CopyTextureRect(0x401, 0, 0, 1, 2, 3, 4, 0x402, 0, 0, 5, 6, 4, 4);
    const MTLRecordedCall* copy =
        Last("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ((std::vector<double>{0, 0, 1, 2, 0, 3, 4, 1, 0, 0, 5, 6, 0}), copy->values);
    device->DeleteTexture(0x401);
    device->DeleteTexture(0x402);
}

TEST_F(GfxDeviceMetalTest, RectCopiesBetweenFormatsGoThroughAViewOfTheDestinationWithTheBlitEncoder)
{
    Make({});
    const uint8_t texels[8 * 8 * 4] = {};
    device->UploadTexture2D(0x401, kTexDim2D, texels, sizeof(texels), 8, 8, kTexFormatRGBA32, 1, 0, 0);
    device->UploadTexture2D(0x402, kTexDim2D, texels, sizeof(texels), 8, 8, kTexFormatBGRA32, 1, 0, 0);
    // Both formats take 4 bytes a texel, which lets a view present the destination in the source's
    // format; the blit encoder needs matching formats.
    device->CopyTextureRect(0x401, 0, 0, 1, 2, 3, 4, 0x402, 0, 0, 5, 6, 4, 4);
    const MTLRecordedCall* copy =
        Last("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:");
    ASSERT_NE(nullptr, copy) << "no quad is drawn for a rectangle";
    EXPECT_EQ((std::vector<double>{0, 0, 1, 2, 0, 3, 4, 1, 0, 0, 5, 6, 0}), copy->values);
    EXPECT_EQ(0u, Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"));
    device->DeleteTexture(0x401);
    device->DeleteTexture(0x402);
}

TEST_F(GfxDeviceMetalTest, MipmapsNeedTheSurfaceFlagAndIndirectDispatchAlwaysEndsTheEncoder)
{
    Make({});
    RenderSurfaceBase* color = Color(8, 8);
    Target(color, Depth(8, 8));
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->GenerateMips(color); // no mipmap flag
    EXPECT_TRUE(device->IsPassOpen());
    EXPECT_EQ(0u, Count("generateMipmapsForTexture:"));

    std::vector<uint8_t> blob(kDeviceSource, kDeviceSource + std::strlen(kDeviceSource));
    const uint32_t group[3] = {4, 4, 1};
    blob.insert(blob.end(), reinterpret_cast<const uint8_t*>(group), reinterpret_cast<const uint8_t*>(group) + 12);
    ComputeProgramHandle* program = device->CreateComputeProgram(blob.data(), blob.size());
    ASSERT_NE(nullptr, program);
    // Compute needs an encoder of its own, so the render pass is closed here.
    device->BeginComputeEncoding(program);
    EXPECT_FALSE(device->IsPassOpen());
    EXPECT_NE(nullptr, device->GetState().commands.GetComputeEncoder());
    // No buffer has the identifier 0x999; the encoder is still closed, so that a later pass can
    // open.
    device->DispatchComputeProgramIndirect(program, 0x999, 0);
    EXPECT_EQ(nullptr, device->GetState().commands.GetComputeEncoder());
    device->DestroyComputeProgram(program);
}

TEST_F(GfxDeviceMetalTest, TheFinalBlitDrawsTheSourceIntoTheSystemColourTarget)
{
    Make({});
    RenderSurfaceBase* source = Color(16, 16, 1, 0, 0x501);
    RenderSurfaceBase* system = Color(32, 32, 1, 0);
    const TextureID blitTexture = 0x502;
    // Gives the source's texture a second ID without copying it, as the pointer comparison below
    // shows.
    EXPECT_TRUE(RegisterMetalBlitTexture(*device, source->textureID, blitTexture));
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(source)->texture.get(), GetMetalTexture(blitTexture));
    Target(system, Depth(32, 32));
    DrawMetalFinalBlit(*device, blitTexture);
    const MTLRecordedCall* pipeline = Last("setRenderPipelineState:");
    ASSERT_NE(nullptr, pipeline);
    EXPECT_EQ("Final Blit", pipeline->objects[0]->label());
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(source)->texture.get(), Last("setFragmentTexture:atIndex:")->objects[0].get());
    EXPECT_EQ(1u, Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:"));
    EXPECT_TRUE(device->UnregisterNativeTexture(blitTexture));
    EXPECT_EQ(nullptr, GetMetalTexture(blitTexture));
    EXPECT_FALSE(device->UnregisterNativeTexture(blitTexture));

    // A plug-in's texture is held by the registration.
    MTLRef<MTLTexture> native(static_cast<RenderSurfaceMetal*>(source)->texture);
    device->RegisterNativeTexture(blitTexture, native.get(), kTexDim2D);
    EXPECT_EQ(native.get(), device->GetNativeTexturePointer(blitTexture));
    device->DeleteTexture(blitTexture);

    // The registration needs a Metal device and refuses another kind with false.
    RecordingGfxDevice other;
    EXPECT_FALSE(RegisterMetalBlitTexture(other, source->textureID, blitTexture));
}

TEST_F(GfxDeviceMetalTest, ThePluginInterfaceReadsTheDeviceAtCallTime)
{
    InitializePluginInterfaceRegistry();
    // Registered before there is a device: the table's functions look the device up when called,
    // so the same table serves once Make has run.
    RegisterMetalPluginInterface();
    void* before = GetPluginInterfaces()->FindInterface(kPluginMetalInterfaceGUID);
    ASSERT_NE(nullptr, before);
    Make({});
    auto* table = static_cast<MetalPluginInterface*>(GetPluginInterfaces()->FindInterface(kPluginMetalInterfaceGUID));
    EXPECT_EQ(before, table);
    EXPECT_EQ(s_Device.get(), table->GetMetalDevice());

    Target(Color(8, 8), Depth(8, 8));
    // Setting targets opens no encoder; it is there after the programs are set.
    EXPECT_EQ(nullptr, table->GetCurrentRenderEncoder());
    UsePrograms();
    // Held, so that the next encoder cannot take its address.
    const MTLRef<MTLObject> first(table->GetCurrentRenderEncoder());
    EXPECT_NE(nullptr, first.get());
    table->EndCurrentRenderEncoder();
    EXPECT_EQ(nullptr, table->GetCurrentRenderEncoder());
    // The device has to notice that the encoder was ended through the table and open a new pass
    // for this draw.
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_NE(nullptr, table->GetCurrentRenderEncoder());
    EXPECT_NE(first.get(), table->GetCurrentRenderEncoder());

    RenderSurfaceBase* depth = Depth(8, 8);
    RenderSurfaceBase* color = Color(8, 8, 4);
    // A question that does not fit the kind of surface gets null: depth has no resolved texture
    // here and colour has no stencil.
    EXPECT_EQ(nullptr, table->GetRenderBufferResolvedTexture(depth));
    EXPECT_EQ(nullptr, table->GetRenderBufferStencilTexture(color));
    EXPECT_NE(nullptr, table->GetRenderBufferResolvedTexture(color));
    EXPECT_NE(nullptr, table->GetRenderBufferStencilTexture(depth));
    EXPECT_EQ(color, table->ResolveRenderBuffer(color));
    // Undoes the initialisation at the top, so the registry does not carry over into later tests.
    CleanupPluginInterfaceRegistry();
}
} // namespace
