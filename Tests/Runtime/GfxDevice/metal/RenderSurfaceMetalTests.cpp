/*
 * Checks the Metal render surfaces: which textures a surface description produces, how resolve
 * flags are dropped when targets change, and how pixels are read back or grabbed from a target. A
 * test fills in a description first and the create functions then add the textures to it. Readback
 * and grabbing work on the target held in `state->targets.color0`, so that pointer has to be set
 * beforehand. Both convert between the row order of the request and that of the texture, which is
 * why test images carry their row number in the pixels.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalReadback.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
constexpr RenderTextureFormat kARGB32 = 0; // BGRA8
constexpr RenderTextureFormat kARGBHalf = 2;
constexpr RenderTextureFormat kRGBA32 = 7; // RGBA8 (the render-texture table's entry 7)

class RenderSurfaceMetalTest : public MetalStateTest
{
protected:
    // Fills in the description only; the surface has no textures until one of the create functions
    // is called on it. That lets a test add an id or resolve flags first, which creation reads.
    std::unique_ptr<RenderSurfaceMetal> Surface(bool color, int width, int height, int samples = 1, uint32_t flags = 0)
    {
        auto surface = std::make_unique<RenderSurfaceMetal>();
        *surface = RenderSurfaceMetal{};
        surface->width = width;
        surface->height = height;
        surface->depth = 1;
        surface->samples = samples;
        surface->flags = flags;
        surface->dimension = kTexDim2D;
        surface->colorSurface = color;
        return surface;
    }
    // A single-sampled colour surface with its texture already made. The result of the creation is
    // not checked here, so tests notice a failure when they use the texture.
    std::unique_ptr<RenderSurfaceMetal> ColorTarget(RenderTextureFormat format, int width, int height)
    {
        std::unique_ptr<RenderSurfaceMetal> surface = Surface(true, width, height);
        CreateMetalColorSurfaceTextures(*state, surface.get(), format);
        return surface;
    }
    // Rows of the texture hold their row number in every byte.
    static void FillRows(MTLTexture& texture)
    {
        // Asking the texture for its row size lets the same loop fill formats of any pixel size.
        const size_t rowBytes = texture.LevelRowBytes(0);
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < texture.height(); ++y)
        {
            std::fill(row.begin(), row.end(), static_cast<uint8_t>(y));
            texture.replaceRegion(MTLRegionMake2D(0, y, texture.width(), 1), 0, row.data(), rowBytes);
        }
    }
};

TEST_F(RenderSurfaceMetalTest, AMultisampledColorSurfaceGetsAResolveTexture)
{
    std::unique_ptr<RenderSurfaceMetal> surface = Surface(true, 64, 32, 4);
    // Set before the creation, which registers the new texture under this id. That is how the
    // surface can also be sampled as an ordinary texture.
    surface->textureID = CreateTextureID();
    ASSERT_TRUE(CreateMetalColorSurfaceTextures(*state, surface.get(), kARGB32));
    ASSERT_TRUE(surface->texture);
    EXPECT_EQ(MTLTextureType2DMultisample, surface->texture->textureType());
    EXPECT_EQ(4u, surface->texture->sampleCount());
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, surface->texture->pixelFormat());
    EXPECT_EQ(surface->texture.get(), GetMetalTexture(surface->textureID));
    // On a colour surface the second texture is the single-sampled one that the multisampled
    // texture resolves into.
    ASSERT_TRUE(surface->secondTexture);
    EXPECT_EQ(MTLTextureType2D, surface->secondTexture->textureType());
    EXPECT_EQ(1u, surface->secondTexture->sampleCount());
    EXPECT_FALSE(surface->secondTexture->hasLabel()) << "an unlabelled target gives an unlabelled resolve texture";

    surface->texture->setLabel("Camera Target");
    // Creating again on a surface that already has a labelled texture carries the label over, and
    // the resolve texture gets it with " resolved" appended.
    CreateMetalColorSurfaceTextures(*state, surface.get(), kARGB32);
    EXPECT_EQ("Camera Target resolved", surface->secondTexture->label());
    DestroyMetalRenderSurface(surface.get());
    // Destroying clears the entry in the texture table but leaves the number in `textureID`, so
    // the lookup still has an id to ask for.
    EXPECT_EQ(nullptr, GetMetalTexture(surface->textureID));
    EXPECT_FALSE(surface->texture);
}

TEST_F(RenderSurfaceMetalTest, EightSamplesAreMadeAsFourAndSRGBAndMipmapsFollowTheFlags)
{
    // The request for 8 samples is lowered to 4 when the texture is made.
    std::unique_ptr<RenderSurfaceMetal> surface = Surface(true, 16, 16, 8, kSurfaceCreateSRGB);
    CreateMetalColorSurfaceTextures(*state, surface.get(), kRGBA32);
    ASSERT_TRUE(surface->texture);
    EXPECT_EQ(4u, surface->texture->sampleCount());
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm_sRGB, surface->texture->pixelFormat());
    std::unique_ptr<RenderSurfaceMetal> mipmapped = Surface(true, 16, 8, 1, kSurfaceCreateMipmap);
    CreateMetalColorSurfaceTextures(*state, mipmapped.get(), kARGBHalf);
    // The larger side decides the number of levels: 16, 8, 4, 2 and 1 make five, with the height
    // of 8 reaching 1 earlier.
    EXPECT_EQ(5u, mipmapped->texture->mipmapLevelCount());
    EXPECT_EQ(MTLPixelFormatRGBA16Float, GetMetalSurfaceColorPixelFormat(mipmapped.get()));
    // One sample needs no resolving, so no second texture is made.
    EXPECT_FALSE(mipmapped->secondTexture);
}

TEST_F(RenderSurfaceMetalTest, DepthFormatTwoMakesDepthAndStencilTextures)
{
    std::unique_ptr<RenderSurfaceMetal> surface = Surface(false, 32, 32);
    CreateMetalDepthSurfaceTextures(*state, surface.get(), 2);
    ASSERT_TRUE(surface->texture);
    // On a depth surface the second texture holds the stencil, not a resolve result as on a colour
    // surface. The resolved depth and stencil have fields of their own, so code that uses
    // `secondTexture` must know which kind of surface it has.
    ASSERT_TRUE(surface->secondTexture);
    EXPECT_EQ(252u, surface->texture->pixelFormat());
    EXPECT_EQ(253u, surface->secondTexture->pixelFormat());
    EXPECT_EQ(253u, GetMetalSurfaceStencilPixelFormat(surface.get()));
    EXPECT_EQ(2u, surface->pending.depthFormat);
    EXPECT_FALSE(surface->depthResolveTexture) << "no separate textures without resolve flag bit 2";

    std::unique_ptr<RenderSurfaceMetal> separate = Surface(false, 32, 32, 4);
    // The flag alone brings the separate resolve textures, before the device is said to resolve
    // multisampled depth. The depth texture has one sample here although the surface asked for 4.
    separate->resolveFlags = kMetalResolveSeparate;
    CreateMetalDepthSurfaceTextures(*state, separate.get(), 2);
    EXPECT_EQ(1u, separate->texture->sampleCount());
    ASSERT_TRUE(separate->depthResolveTexture);
    ASSERT_TRUE(separate->stencilResolveTexture);
    EXPECT_EQ(253u, separate->stencilResolveTexture->pixelFormat());

    // Switched on only now, so that the surfaces above are made without it. With it, a 4-sample
    // depth surface gets its resolve textures without any resolve flag.
    state->caps.hasMultisampleDepthResolve = true;
    std::unique_ptr<RenderSurfaceMetal> resolved = Surface(false, 32, 32, 4);
    CreateMetalDepthSurfaceTextures(*state, resolved.get(), 2);
    ASSERT_TRUE(resolved->depthResolveTexture);
    EXPECT_EQ(1u, resolved->depthResolveTexture->sampleCount());
    ASSERT_TRUE(resolved->stencilResolveTexture);
    EXPECT_EQ(253u, resolved->stencilResolveTexture->pixelFormat());

    // A proxy only describes a surface: creation adds no texture, and with no stencil texture the
    // stencil pixel format is reported as 0.
    std::unique_ptr<RenderSurfaceMetal> proxy = Surface(false, 32, 32, 1, kMetalSurfaceProxy);
    CreateMetalDepthSurfaceTextures(*state, proxy.get(), 2);
    EXPECT_FALSE(proxy->texture);
    EXPECT_EQ(0u, GetMetalSurfaceStencilPixelFormat(proxy.get()));
}

TEST_F(RenderSurfaceMetalTest, MemorylessSurfacesAreMadeMemorylessAndTheirResolveTexturesPrivate)
{
    state->caps.hasMemorylessStorage = true;
    std::unique_ptr<RenderSurfaceMetal> surface = Surface(true, 8, 8, 2, kMetalSurfaceMemoryless);
    CreateMetalColorSurfaceTextures(*state, surface.get(), kARGB32);
    EXPECT_EQ(MTLStorageModeMemoryless, surface->texture->storageMode());
    // Memoryless contents exist only while a render pass runs. The resolved image has to outlast
    // the pass, so it needs real storage in private memory.
    EXPECT_EQ(MTLStorageModePrivate, surface->secondTexture->storageMode());
}

TEST_F(RenderSurfaceMetalTest, LeavingTargetsLoseTheirResolveFlags)
{
    std::unique_ptr<RenderSurfaceMetal> leaving = Surface(true, 8, 8, 4);
    std::unique_ptr<RenderSurfaceMetal> staying = Surface(true, 8, 8, 4);
    std::unique_ptr<RenderSurfaceMetal> single = Surface(true, 8, 8, 1);
    // The same flag on all three surfaces, so that any difference afterwards comes from the target
    // change and the sample counts.
    leaving->resolveFlags = staying->resolveFlags = single->resolveFlags = 4;
    RenderSurfaceMetal* current[3] = {leaving.get(), staying.get(), single.get()};
    RenderTargetSetup next = {};
    next.color[0] = staying.get();
    next.colorCount = 1;
    // Only `staying` is among the next targets. `leaving` loses its flag because it is
    // multisampled and absent from them; `single` is absent too but keeps its flag.
    ClearResolveFlagsOfUnboundTargets(current, 3, nullptr, next, false);
    EXPECT_EQ(0u, leaving->resolveFlags);
    EXPECT_EQ(4u, staying->resolveFlags);
    EXPECT_EQ(4u, single->resolveFlags) << "only multisampled targets";
    // With the last argument true, a target loses its flag even though it stays bound.
    ClearResolveFlagsOfUnboundTargets(current, 3, nullptr, next, true);
    EXPECT_EQ(0u, staying->resolveFlags);
}

TEST_F(RenderSurfaceMetalTest, ReadbackAtTheTopReadsTheLastRowsOfTheTexture)
{
    std::unique_ptr<RenderSurfaceMetal> target = ColorTarget(kRGBA32, 4, 100);
    // Row y holds the value y, so a byte read back tells which texture row it came from.
    FillRows(*target->texture);
    state->targets.color0 = target.get();
    // Starts out as a clear so that the change to a load can be seen below. If the clear stayed,
    // the next pass would wipe what had been drawn before the readback.
    target->loadAction = kRenderBufferClear;
    MetalEnsureCommandBuffer(*state);
    Image image(4, 10, kTexFormatRGBA32);
    // The first texture row is height - y - rows, here 100 - 0 - 10 = 90. The rows then follow in
    // texture order, so image row 0 holds 90 and image row 9 holds 99.
    ASSERT_TRUE(MetalReadbackImage(*state, image, 0, 0, 4, 10, 0, 0));
    EXPECT_EQ(90, image.GetRowPtr(0)[0]) << "rows 100 - 10 to 100";
    EXPECT_EQ(99, image.GetRowPtr(9)[0]);
    EXPECT_EQ(kRenderBufferLoad, target->loadAction);
    EXPECT_NE(nullptr, state->commands.GetCommandBuffer()) << "a new command buffer after the read";
}

TEST_F(RenderSurfaceMetalTest, ReadbackWaitsForTheGPUWork)
{
    std::unique_ptr<RenderSurfaceMetal> target = ColorTarget(kARGB32, 2, 2);
    state->targets.color0 = target.get();
    MetalEnsureCommandBuffer(*state);
    MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments(0)->setTexture(target->texture.get());
    pass->colorAttachments(0)->setLoadAction(MTLLoadActionClear);
    pass->colorAttachments(0)->setClearColor({1.0, 0.0, 0.0, 1.0});
    // The encoder is left open on purpose. The red exists only as a recorded clear until the
    // readback ends the encoder and has the work carried out.
    state->commands.BeginRenderEncoder(pass.get());
    uint8_t rgba[2 * 2 * 4] = {};
    // Only the return value is checked here. The pixels of this call are checked further down,
    // after the back-buffer record has been given the red texture.
    ASSERT_TRUE(MetalReadbackImageVariant(*state, 0, 0, 2, 2, rgba)) << "reads the back-buffer record";
    state->backBufferColor.texture = target->texture;
    state->backBufferColor.width = state->backBufferColor.height = 2;
    Image image(2, 2, kTexFormatRGBA32);
    // Records the clear once more, so the image readback also starts with an encoder open and work
    // outstanding.
    state->commands.BeginRenderEncoder(pass.get());
    ASSERT_TRUE(MetalReadbackImage(*state, image, 0, 0, 2, 2, 0, 0));
    // The target stores blue first, so its red is in byte 2. Finding 255 in byte 0 and 0 in byte 2
    // shows that the channels were swapped on the way.
    EXPECT_EQ(255, image.GetRowPtr(0)[0]) << "the clear ran before the read, red arrives as RGBA";
    EXPECT_EQ(0, image.GetRowPtr(0)[2]);
    EXPECT_EQ(255, image.GetRowPtr(0)[3]);
    ASSERT_TRUE(MetalReadbackImageVariant(*state, 0, 0, 2, 2, rgba));
    EXPECT_EQ(255, rgba[0]);
    EXPECT_EQ(0, rgba[2]);
    // Gives up the extra reference, so the back-buffer record no longer shares the target's
    // texture.
    state->backBufferColor.texture.reset();
}

TEST_F(RenderSurfaceMetalTest, AMemorylessTargetIsRefused)
{
    std::unique_ptr<RenderSurfaceMetal> target = ColorTarget(kARGB32, 4, 4);
    // Added after the texture was made with ordinary storage, so the refusal below depends on the
    // surface's flag and not on the storage mode of the texture.
    target->flags |= kMetalSurfaceMemoryless;
    state->targets.color0 = target.get();
    Image image(4, 4, kTexFormatRGBA32);
    EXPECT_FALSE(MetalReadbackImage(*state, image, 0, 0, 4, 4, 0, 0));
}

TEST_F(RenderSurfaceMetalTest, GrabsBlitBetweenEqualFormatsAndConvertBetweenOthers)
{
    std::unique_ptr<RenderSurfaceMetal> target = ColorTarget(kARGB32, 4, 8);
    // BGRA bytes: blue 10, green 20, red 30, alpha 40, rows 0 to 7 in the first byte.
    std::vector<uint8_t> bgra(4 * 8 * 4);
    for (size_t i = 0; i < bgra.size(); i += 4)
    {
        // A row is 4 pixels of 4 bytes, so i / 16 is the row: bytes 0 to 15 give 0 and bytes 96 to
        // 111 give 6.
        bgra[i] = static_cast<uint8_t>(i / 16);
        bgra[i + 1] = 20;
        bgra[i + 2] = 30;
        bgra[i + 3] = 40;
    }
    target->texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 8), 0, bgra.data(), 16);
    state->targets.color0 = target.get();
    // Stands in for the device's way of reopening a pass. It does nothing while an encoder is
    // open, and it loads instead of clearing so that the pattern survives. It captures `target` by
    // reference, so it may run only while this test does.
    state->hooks.ensureRenderPass = [this, &target] {
        if (state->commands.GetRenderEncoder() != nullptr)
            return;
        MetalEnsureCommandBuffer(*state);
        MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachments(0)->setTexture(target->texture.get());
        pass->colorAttachments(0)->setLoadAction(MTLLoadActionLoad);
        state->commands.BeginRenderEncoder(pass.get());
    };

    std::unique_ptr<RenderSurfaceMetal> sameFormat = ColorTarget(kARGB32, 2, 2);
    MTLCommandBuffer* blitting = nullptr;
    state->hooks.ensureRenderPass();
    // Remembered to show that the blit goes into the same command buffer: a commit would have put
    // another one in its place.
    blitting = state->commands.GetCommandBuffer();
    MetalGrabIntoRenderTexture(*state, sameFormat.get(), 1, 0, 2, 2);
    ASSERT_EQ(blitting, state->commands.GetCommandBuffer()) << "a blit commits nothing";
    const std::vector<MTLRecordedCall>& log = blitting->commandLog();
    // The copy is the last call but one in the log. Its values start with the source slice and
    // level, so the origin's x and y are at positions 2 and 3.
    const MTLRecordedCall& copy = log[log.size() - 2];
    EXPECT_EQ("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:", copy.selector);
    EXPECT_EQ(1, copy.values[2]) << "x";
    // The texture has 8 rows, so y 0 with a height of 2 starts at row 8 - 0 - 2 = 6.
    EXPECT_EQ(6, copy.values[3]) << "source height - y - height";
    // The blit is only recorded until the commit, so the destination can be read no earlier than
    // here.
    state->commands.Commit(true);
    uint8_t grabbed[4] = {};
    sameFormat->texture->getBytes(grabbed, 8, MTLRegionMake2D(0, 0, 1, 1), 0);
    EXPECT_EQ(6, grabbed[0]);

    std::unique_ptr<RenderSurfaceMetal> half = ColorTarget(kARGBHalf, 2, 2);
    // A different pixel format cannot be blitted, so the pixels are converted. The result can be
    // read straight afterwards, without a commit by the test.
    MetalGrabIntoRenderTexture(*state, half.get(), 0, 0, 2, 2);
    uint16_t halves[4] = {};
    half->texture->getBytes(halves, 16, MTLRegionMake2D(0, 0, 1, 1), 0);
    // Normal halves only here: 2^(exponent - 15) x (1 + mantissa / 1024).
    auto halfValue = [](uint16_t h) { return std::ldexp(1.0 + (h & 1023) / 1024.0, ((h >> 10) & 31) - 15); };
    // 30 / 255 is about 0.1176, or 1.88 x 2^-4, so the stored exponent is 11 and the formula above
    // applies.
    EXPECT_NEAR(30 / 255.0, halfValue(halves[0]), 0.001) << "red, as a half float";
    EXPECT_NEAR(6 / 255.0, halfValue(halves[2]), 0.001) << "blue of row 6";
    EXPECT_NEAR(40 / 255.0, halfValue(halves[3]), 0.001);
    EXPECT_NE(nullptr, state->commands.GetCommandBuffer());

    std::unique_ptr<RenderSurfaceMetal> rgba = ColorTarget(kRGBA32, 2, 2);
    MetalGrabIntoRenderTexture(*state, rgba.get(), 0, 0, 2, 2);
    uint8_t bytes[4] = {};
    rgba->texture->getBytes(bytes, 8, MTLRegionMake2D(0, 0, 1, 1), 0);
    // The source pixel is blue 6, green 20, red 30, alpha 40. Both formats take four bytes a
    // pixel, but a plain byte copy would leave red and blue exchanged.
    EXPECT_EQ((std::vector<uint8_t>{30, 20, 6, 40}), std::vector<uint8_t>(bytes, bytes + 4)) << "RGBA8 bytes, not four halves";

    // Created only now, so messages from the earlier grabs cannot be counted.
    CapturedLog captured;
    std::unique_ptr<RenderSurfaceMetal> packed = ColorTarget(8, 2, 2); // RGB10A2: no blitter format
    MetalGrabIntoRenderTexture(*state, packed.get(), 0, 0, 2, 2);
    EXPECT_EQ(1u, captured.CountContaining("cannot grab into a render texture of pixel format 90"));
}
}

#include "Runtime/GfxDevice/KestuDisplaySurface.h"

namespace
{
// Surfaces set up from a display's description instead of their own. One surface is initialised
// three times in a row, so each call must also replace what the previous one left behind.
TEST_F(RenderSurfaceMetalTest, ExternalSurfacesTakeTheDisplaysSizesAndProxiesHaveNoTextures)
{
    state->caps.hasMemorylessStorage = true;
    const KestuSurfaceDescription size = {640, 480, 1, 8, true};
    // Made as 1 x 1 so that the 640 x 480 found later can only come from the display's
    // description.
    std::unique_ptr<RenderSurfaceMetal> surface = Surface(true, 1, 1);
    ASSERT_EQ(surface.get(), InitMetalExternalSurface(*state, surface.get(), true, kTexDim2D, 55, kMetalSurfaceMemoryless, size));
    EXPECT_EQ(55u, surface->textureID);
    EXPECT_EQ(640, surface->width);
    EXPECT_EQ(480, surface->height);
    EXPECT_EQ(4, surface->samples) << "8 samples clamp to 4";
    EXPECT_TRUE(surface->backBuffer);
    // Memoryless contents can be neither loaded nor stored by Metal, so both actions have to be
    // "don't care".
    EXPECT_EQ(kRenderBufferDontCare, surface->loadAction);
    EXPECT_EQ(kRenderBufferStoreDontCare, surface->storeAction);

    const KestuSurfaceDescription none = {320, 240, 1, 0, false};
    InitMetalExternalSurface(*state, surface.get(), true, kTexDim2D, 56, 0, none);
    EXPECT_EQ(1, surface->samples) << "0 samples become 1";

    // An old id, to show that a proxy keeps neither this 77 nor the 9 passed in the call but ends
    // up with 0.
    surface->textureID = 77;
    // The 3D dimension and the display's 8 samples are passed as well, and the proxy turns them
    // into 2D and 1 sample.
    ASSERT_EQ(surface.get(), InitMetalExternalSurface(*state, surface.get(), false, kTexDim3D, 9, kMetalSurfaceProxy, size));
    EXPECT_TRUE(IsMetalProxySurface(surface.get()));
    EXPECT_EQ(0u, surface->textureID);
    EXPECT_EQ(1, surface->samples);
    EXPECT_EQ(kTexDim2D, surface->dimension);
    EXPECT_FALSE(surface->colorSurface);
    CreateMetalColorSurfaceTextures(*state, surface.get(), kARGB32);
    EXPECT_FALSE(surface->texture) << "a proxy gets no textures";

    // The recording device's records are too small for the Metal fields.
    EXPECT_EQ(nullptr, InitMetalExternalSurface(*state, nullptr, true, kTexDim2D, 1, 0, size));
    EXPECT_EQ(nullptr, CreateMetalProxySurface(*state, true, size));
}
}
