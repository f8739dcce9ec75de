/*
 * Drives a recording graphics device through the life of render surfaces: creation, binding as
 * targets, aliasing, back buffer handling and destruction. The tests compare three things: the
 * fields of the surface records, the render state, and the log of platform calls the device kept.
 * Refused calls are also checked through the captured error log. Two further tests cover flipping
 * rectangles between vertical origins and the shared buffers that supply default vertex channels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Lines = std::vector<std::string>;

class RenderSurfaces : public GfxDeviceTest
{
protected:
    RenderSurfaceHandle MakeColor(int32_t size = 256)
    {
        return device.CreateRenderColorSurface(21, size, size, 1, 1, kTexDim2D, 0, kSurfaceCreateMipmap);
    }
    // Four samples against the colour helper's one, so a test can tell which of the two
    // descriptions a record came from.
    RenderSurfaceHandle MakeDepth(int32_t size = 256) { return device.CreateRenderDepthSurface(22, size, size, 4, 1, kTexDim2D, 1, 0); }

    // A null colour gives a colour count of 0, which makes a depth-only setup. Mip level, face and
    // slice are all non-zero, so a test can tell applied values from a state still at zero.
    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        setup.mipLevel = 2;
        setup.cubemapFace = 3;
        setup.depthSlice = 1;
        return setup;
    }
};

TEST_F(RenderSurfaces, CreationFillsTheRecordAndMarksAFailedPlatformSurface)
{
    RenderSurfaceHandle color = MakeColor();
    // Set after the colour surface is made, so only the depth surface fails.
    device.failSurfaceCreation = true;
    RenderSurfaceHandle depth = MakeDepth(128);

    ASSERT_TRUE(color.IsValid() && depth.IsValid());
    const RenderSurfaceBase& c = *color.object;
    EXPECT_EQ(c.textureID, 21u);
    EXPECT_EQ(c.width, 256);
    EXPECT_EQ(c.samples, 1);
    EXPECT_EQ(c.dimension, kTexDim2D);
    EXPECT_EQ(c.flags, static_cast<uint32_t>(kSurfaceCreateMipmap));
    EXPECT_TRUE(c.colorSurface);
    EXPECT_FALSE(c.backBuffer);
    EXPECT_EQ(depth.object->samples, 4);
    EXPECT_FALSE(depth.object->colorSurface);
    // MakeDepth passes no flags of its own, so the failure mark is the whole value. The handle
    // stays valid, which means callers must look at the flag to notice the failure.
    EXPECT_EQ(depth.object->flags, kSurfaceCreateFailed) << "the record comes back, marked";
    EXPECT_EQ(device.LogOf({"CreateColorSurfacePlatform", "CreateDepthSurfacePlatform"}),
              (Lines{"CreateColorSurfacePlatform(#1, 0)", "CreateDepthSurfacePlatform(#2, 1)"}));

    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    // DestroyRenderSurface also resets the caller's handle, so it cannot be used again by mistake.
    EXPECT_FALSE(color.IsValid());
    EXPECT_FALSE(depth.IsValid());
}

TEST_F(RenderSurfaces, MemorylessSurfacesDoNotLoadOrStoreWhereTheDeviceHasThem)
{
    for (bool memoryless : {false, true})
    {
        GetGraphicsCaps().hasMemorylessSurfaces = memoryless;
        RenderSurfaceHandle surface = device.CreateRenderColorSurface(0, 64, 64, 4, 1, kTexDim2D, 0, kSurfaceCreateMemoryless);
        // The creation flag is passed in both rounds; without the capability the surface keeps the
        // ordinary load and store actions.
        EXPECT_EQ(surface.object->loadAction, memoryless ? kRenderBufferDontCare : kRenderBufferLoad);
        EXPECT_EQ(surface.object->storeAction, memoryless ? kRenderBufferStoreDontCare : kRenderBufferStore);
        device.DestroyRenderSurface(surface);
    }
}

TEST_F(RenderSurfaces, SetRenderTargetsRefusesSurfacesOfTheWrongKind)
{
    RenderSurfaceHandle color = MakeColor();
    RenderSurfaceHandle depth = MakeDepth();
    struct Case
    {
        RenderTargetSetup setup;
        const char* message;
    };
    // The first setup is wrong in its colour slot. The second has a proper colour surface and is
    // wrong only in its depth slot, so it gets past the colour check.
    const Case cases[] = {
        {Setup(depth.object, depth.object), "SetRenderTargets: Cannot set a depth surface as a color render target"},
        {Setup(color.object, color.object), "SetRenderTargets: Cannot set a color surface as a depth render target"},
    };
    for (const Case& refused : cases)
    {
        // Built anew for each case, so the count of one entry covers that case alone.
        CapturedLog log;
        device.ClearLog();
        device.SetRenderTargets(refused.setup);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, refused.message);
        EXPECT_EQ(log.Entries()[0].mode, kLogModeError);
        EXPECT_TRUE(device.LogOf({"SetRenderTargetsImpl"}).empty());
        // The setup asks for mip level 2, so 0 shows that the refusal came before any state was
        // written.
        EXPECT_EQ(device.GetRenderState().activeMipLevel, 0) << "nothing changes";
    }
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST_F(RenderSurfaces, ADepthOnlySetupIsAcceptedAndRecorded)
{
    RenderSurfaceHandle depth = MakeDepth();
    CapturedLog log;
    device.ClearLog();
    device.SetRenderTargets(Setup(nullptr, depth.object));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(device.LogOf({"SetRenderTargetsImpl"}), (Lines{"SetRenderTargetsImpl({colors depth #1 mip 2 face 3 slice 1})"}));
    EXPECT_EQ(device.GetRenderState().activeMipLevel, 2);
    EXPECT_EQ(device.GetRenderState().activeCubemapFace, 3);
    EXPECT_EQ(device.GetRenderState().activeDepthSlice, 1);
    // A depth surface does not count as a render target here; the count covers colours only.
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 0);
    device.DestroyRenderSurface(depth);
}

TEST_F(RenderSurfaces, BackBufferSurfacesSurviveDestruction)
{
    RenderSurfaceHandle backBuffer = device.GetBackBufferColorSurface();
    ASSERT_TRUE(backBuffer.IsValid());
    EXPECT_TRUE(device.IsActiveTargetBackBuffer());
    device.ClearLog();
    device.DestroyRenderSurface(backBuffer);
    // The handle is left as it was, unlike that of an ordinary surface, and no platform
    // destruction is logged.
    EXPECT_EQ(backBuffer.object, device.GetBackBufferColorSurface().object);
    EXPECT_TRUE(device.LogOf({"DestroyRenderSurfacePlatform", "DeallocRenderSurface"}).empty());
}

TEST_F(RenderSurfaces, TheActiveTargetsAnswerFromColorZero)
{
    RenderSurfaceHandle color = MakeColor(300);
    RenderSurfaceHandle depth = MakeDepth(300);
    device.SetRenderTargets(Setup(color.object, depth.object));
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderSurfaceHandle activeDepth;
    // Returns the number of colour surfaces and fills both outputs with handles equal to those
    // that were bound.
    EXPECT_EQ(device.GetActiveRenderSurfaces(colors, &activeDepth), 1);
    EXPECT_EQ(colors[0], color);
    EXPECT_EQ(activeDepth, depth);
    EXPECT_EQ(device.GetActiveRenderTargetWidth(), 300);
    EXPECT_EQ(device.GetActiveRenderTargetHeight(), 300);
    EXPECT_FALSE(device.IsActiveTargetBackBuffer());
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST_F(RenderSurfaces, AnAliasSharesTheSourceUnderItsOwnTexture)
{
    RenderSurfaceHandle color = MakeColor();
    RenderSurfaceHandle alias = device.AliasRenderSurface(40, color);
    ASSERT_TRUE(alias.IsValid());
    EXPECT_NE(alias.object, color.object);
    EXPECT_EQ(alias.object->textureID, 40u);
    EXPECT_EQ(alias.object->width, 256);
    // The platform call names the new record and the texture of the source, 21, not the alias's
    // own 40.
    EXPECT_EQ(device.LogOf({"AliasRenderSurfacePlatform"}), (Lines{"AliasRenderSurfacePlatform(#2, 21)"}));
    // An empty source yields an empty handle.
    EXPECT_FALSE(device.AliasRenderSurface(41, RenderSurfaceHandle()).IsValid());
    device.DestroyRenderSurface(alias);
    device.DestroyRenderSurface(color);
}

TEST_F(RenderSurfaces, TheBackBufferTakesOverDescriptionsAndStaysTheBackBuffer)
{
    RenderSurfaceHandle color = MakeColor(512);
    RenderSurfaceHandle depth = MakeDepth(512);
    // The descriptions are copied into the back buffer's own records. The sources stay separate
    // surfaces without the back buffer mark, so they are still destroyed below.
    device.SetBackBufferColorDepthSurface(color.object, depth.object);
    EXPECT_EQ(device.GetBackBufferColorSurface().object->width, 512);
    EXPECT_EQ(device.GetBackBufferDepthSurface().object->samples, 4);
    EXPECT_TRUE(device.GetBackBufferColorSurface().object->backBuffer);
    EXPECT_TRUE(device.GetBackBufferDepthSurface().object->backBuffer);
    EXPECT_FALSE(color.object->backBuffer);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST_F(RenderSurfaces, TargetSizesAreBoundByTheCapabilities)
{
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    // The limit is inclusive and holds for width and height alike: 2048 passes, 2049 does not.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(2048, 16));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(16, 2049));
}

TEST(FlipRectVertically, ConvertsBetweenOrigins)
{
    struct Case
    {
        RectInt rect;
        int32_t height;
        RectInt flipped;
    };
    // The new y is the target height minus the rectangle's far edge, so y 0 with height 30 in a
    // target of 100 gives 70. The result is then clipped to the target: y 80 with height 40 flips
    // to the span -20 to 20, which leaves y 0 and height 20.
    const Case cases[] = {
        {{0, 0, 100, 30}, 100, {0, 70, 100, 30}},
        {{5, 60, 10, 40}, 100, {5, 0, 10, 40}},
        {{5, 80, 10, 40}, 100, {5, 0, 10, 20}},   // partly above the target
        {{5, 30, 10, -20}, 100, {5, 70, 10, 20}}, // a negative height spans its two edges
        {{0, 150, 10, 10}, 100, {0, 0, 10, 0}},   // wholly outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(GfxDevice::FlipRectVertically(c.rect, c.height), c.flipped) << c.rect.y << " " << c.rect.height;
}

TEST_F(GfxDeviceTest, DefaultChannelBuffersGrowToPowersOfTwoAndAreReused)
{
    uint32_t stride = 0;
    GfxBuffer* five = device.GetDefaultChannelBuffer(kDefaultChannelColorAndCoords, 5, stride);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(stride, 8u);
    // Five vertices round up to eight, at 8 bytes each.
    EXPECT_EQ(five->GetBufferSize(), 8u * 8u);
    EXPECT_EQ(five->GetDesc().target, static_cast<uint32_t>(kGfxBufferTargetVertex));
    // Eight vertices still fit the rounded size, so the same buffer comes back and the log shows a
    // single creation.
    EXPECT_EQ(device.GetDefaultChannelBuffer(kDefaultChannelColorAndCoords, 8, stride), five);
    EXPECT_EQ(device.LogOf({"CreateBuffer", "DeleteBuffer"}), (Lines{"CreateBuffer({size 64 target 1 usage 1}, #1, 0)"}));

    const uint32_t* words = static_cast<const uint32_t*>(device.BeginBufferWrite(five, 0, 0));
    // Words 14 and 15 belong to the eighth vertex, which shows that the fill covers the rounded
    // size and not just the five vertices asked for.
    EXPECT_EQ(words[14], 0xFFFFFFFFu);
    EXPECT_EQ(words[15], 0u);

    device.ClearLog();
    // Nine vertices outgrow the buffer. The old one is deleted before its replacement is created,
    // so the pointer in five must not be used from here on.
    GfxBuffer* nine = device.GetDefaultChannelBuffer(kDefaultChannelColorAndCoords, 9, stride);
    EXPECT_EQ(nine->GetBufferSize(), 16u * 8u);
    EXPECT_EQ(device.LogOf({"CreateBuffer", "DeleteBuffer"}).front(), "DeleteBuffer(#2)");

    GfxBuffer* normals = device.GetDefaultChannelBuffer(kDefaultChannelNormalTangent, 0, stride);
    EXPECT_EQ(normals->GetBufferSize(), 8u) << "at least one vertex";
    const uint32_t* normalWords = static_cast<const uint32_t*>(device.BeginBufferWrite(normals, 0, 0));
    EXPECT_EQ(normalWords[0], 0x00FF0000u);
    EXPECT_EQ(normalWords[1], 0x000000FFu);

    GfxBuffer* tangents = device.GetDefaultChannelBuffer(kDefaultChannelTangentFloats, 3, stride);
    EXPECT_EQ(stride, 28u);
    EXPECT_EQ(tangents->GetBufferSize(), 4u * 28u);
    float floats[7];
    // Three vertices round up to four. Offset 3 * 28 = 84 reads the fourth, which was not asked
    // for but must be filled; its 28 bytes are seven floats.
    std::memcpy(floats, static_cast<const uint8_t*>(device.BeginBufferWrite(tangents, 0, 0)) + 3 * 28, sizeof(floats));
    EXPECT_EQ(std::vector<float>(floats, floats + 7), (std::vector<float>{0, 0, -1, 1, 0, 0, -1}));

    // A kind outside the known ones gives null and also resets the stride, which still held 28
    // from the call before.
    EXPECT_EQ(device.GetDefaultChannelBuffer(static_cast<DefaultChannelBufferKind>(3), 4, stride), nullptr);
    EXPECT_EQ(stride, 0u);
}
}
