/*
 * Checks the glue that wraps the shell's drawing surfaces in render surface records and copies the
 * final image to them. One fixture installs a recording device and looks at its log and at the
 * fields of the records; the other runs a real OpenGL ES device and reads pixels back. A record
 * refers to a GL object of the shell without owning it, so the GL tests create and delete those
 * objects themselves. The blit tests set up the screen manager first, because the blit texture is
 * reached through it, and release it at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/EAGL/GLESCalls.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Platform/ShellGlue/ShellSurfaceGlue.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Width and height differ, so a record with the two exchanged would fail.
const KestuSurfaceDescription kDescription{48, 32, 1, 1, true};

// A recording device as the real one, with the capabilities of its kind.
class RecordedSurfaceGlueTest : public ::testing::Test
{
protected:
    // Comes first in a test, since device is null until then. The capabilities are shared by the
    // process and are saved before the preset overwrites them.
    void Use(GfxDeviceRenderer renderer)
    {
        m_SavedCaps = GetGraphicsCaps();
        device = std::make_unique<RecordingGfxDevice>(renderer);
        // A renderer other than Metal gets the GLES preset, the null renderer included.
        ApplyGraphicsCapsPreset(renderer == kGfxRendererMetal ? GraphicsCapsPreset::Metal : GraphicsCapsPreset::GLES);
        SetGfxDevice(device.get());
        SetRealGfxDevice(device.get());
    }
    void TearDown() override
    {
        // Without a call to Use nothing was saved, and the last line would write default
        // capabilities over the real ones.
        if (!device)
            return;
        // Both global pointers are cleared before the device they point to is destroyed.
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        device.reset();
        GetGraphicsCaps() = m_SavedCaps;
    }

    std::unique_ptr<RecordingGfxDevice> device;

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(RecordedSurfaceGlueTest, ADummySurfaceComesOnlyFromAnOpenGLESOrMetalDevice)
{
    Use(kGfxRendererNull);
    EXPECT_EQ(CreateDummyRenderSurface(nullptr, true, kDescription), nullptr);
    EXPECT_EQ(CreateRenderSurfaceGLES(nullptr, true, 0, 5, GL_RGBA8, kDescription), nullptr);
    EXPECT_FALSE(QueryPresentHook());
    // The line above shows that there is no hook; running it all the same must simply return.
    RunPresentHook();
}

TEST_F(RecordedSurfaceGlueTest, OnMetalADummySurfaceIsAnUnbackedRecordOfTheSize)
{
    Use(kGfxRendererMetal);
    RenderSurfaceBase* surface = CreateDummyRenderSurface(nullptr, false, kDescription);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 48);
    EXPECT_EQ(surface->height, 32);
    // The pointer isn't null, yet nothing stands behind the record: its identifier is 0 and the
    // create-failed flag is set. Code that wants to know whether there is a real surface has to
    // look at these, not at the pointer.
    EXPECT_EQ(surface->textureID, 0u);
    EXPECT_NE(surface->flags & kSurfaceCreateFailed, 0u);
    // An existing one is reset to the new size.
    surface->textureID = device->CreateTextureID();
    // The same record comes back, so pointers to it held elsewhere stay good and one destroy at
    // the end is enough.
    EXPECT_EQ(CreateDummyRenderSurface(surface, false, KestuSurfaceDescription{8, 4, 1, 1, true}), surface);
    EXPECT_EQ(surface->width, 8);
    EXPECT_EQ(surface->textureID, 0u) << "its texture identifier is given up";
    DestroyRenderSurface(surface);
}

TEST_F(RecordedSurfaceGlueTest, OnMetalTheFinalBlitStandsTheBlitTextureForTheSourceFlippedAndTargetsTheSystemSurfaces)
{
    Use(kGfxRendererMetal);
    // The map is shared by the process. This test destroys it at the end just when it made it, so
    // a map set up by someone else survives.
    const bool madeMap = !TextureIdMap::IsInitialized();
    if (madeMap)
        TextureIdMap::Initialize();
    InitScreenManager();
    Object* object = GetScreenManager().GetLowerResBlitTexture();
    ASSERT_NE(object, nullptr);
    LowerResBlitTexture& blit = static_cast<LowerResBlitTexture&>(*object);

    RenderSurfaceBase* source = device->AllocRenderSurface(true);
    source->width = 320;
    source->height = 200;
    source->textureID = device->CreateTextureID();
    // Its address alone matters, as a native texture that can be recognized again below; no GPU
    // texture is needed.
    int nativeTexture = 0;
    device->RegisterNativeTexture(source->textureID, &nativeTexture, kTexDim2D);
    RenderSurfaceBase* systemColor = device->AllocRenderSurface(true);
    RenderSurfaceBase* systemDepth = device->AllocRenderSurface(false);
    // Drops the calls made during setup, so the counts below belong to the blit alone.
    device->ClearLog();

    FinalBlitToSystemSurfaces(source, systemColor, systemDepth);
    // The blit texture keeps its own identifier, and that identifier now leads to the source's
    // native texture: the image is reached without a copy into a second texture.
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(blit.GetTextureID()), &nativeTexture);
    // Size and texel size are taken over from the 320 by 200 source. The negative height of a
    // texel carries the flip, so sampling runs through the rows from the other end.
    EXPECT_EQ(blit.GetDataWidth(), 320);
    EXPECT_EQ(blit.GetDataHeight(), 200);
    EXPECT_FLOAT_EQ(blit.GetTexelSizeX(), 1.0f / 320.0f);
    EXPECT_FLOAT_EQ(blit.GetTexelSizeY(), -1.0f / 200.0f) << "a texture origin at the top";
    EXPECT_EQ(device->LogOf({"RegisterNativeTexture"}).size(), 1u);
    // Colour and depth are set in one call; setting them one after the other would log two.
    ASSERT_EQ(device->LogOf({"SetRenderTargetsImpl"}).size(), 1u);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, systemColor);
    EXPECT_EQ(device->GetActiveRenderDepthSurface().object, systemDepth);

    // A source without a registered texture copies nothing.
    source->textureID = device->CreateTextureID();
    device->ClearLog();
    FinalBlitToSystemSurfaces(source, systemColor, systemDepth);
    EXPECT_TRUE(device->LogOf({"RegisterNativeTexture", "SetRenderTargetsImpl"}).empty());

    // Released while the map and the device still exist, since the blit texture reached through
    // the manager is registered in both. The reference blit isn't used after this.
    ReleaseScreenManager();
    for (RenderSurfaceBase* surface : {source, systemColor, systemDepth})
        device->DeallocRenderSurface(surface);
    if (madeMap)
        TextureIdMap::Destroy();
}

// The real device on Mesa; the test's back buffer stands for the screen.
class GlesSurfaceGlueTest : public GlesDeviceTest
{
protected:
    GlesSurfaceGlueTest() : GlesDeviceTest(kGfxRendererOpenGLES3x, 3, 64, 64) {}
};

TEST_F(GlesSurfaceGlueTest, TheFinalBlitOfASurfaceFilledWithOneColourReadsBackThatColour)
{
    InitScreenManager();
    // At 32 by 16 the source has to be stretched twofold across and fourfold down to fill the 64
    // by 64 screen, so a copy at its own size would leave pixels of another colour.
    RenderSurfaceHandle source = MakeColor(32, 16);
    Target(source);
    device->SetViewport(RectInt{0, 0, 32, 16});
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);

    // The system surfaces: the shell's renderbuffers at screen size.
    GlesLayer& layer = device->GetLayer();
    const KestuSurfaceDescription screen{64, 64, 1, 1, true};
    GLuint colorName = layer.CreateRenderbuffer(0, GL_RGBA8, 64, 64);
    GLuint depthName = layer.CreateRenderbuffer(0, GL_DEPTH24_STENCIL8, 64, 64);
    // Texture name 0 with a renderbuffer name makes a record over the renderbuffer; the test
    // further below passes them the other way round for a texture.
    RenderSurfaceBase* systemColor = CreateRenderSurfaceGLES(nullptr, true, 0, colorName, GL_RGBA8, screen);
    RenderSurfaceBase* systemDepth = CreateDummyRenderSurface(nullptr, false, screen);
    ASSERT_NE(systemColor, nullptr);
    ASSERT_NE(systemDepth, nullptr);

    FinalBlitToSystemSurfaces(source.object, systemColor, systemDepth);
    // Reads the targets that the blit left active, which are the system surfaces, so no target is
    // set in between.
    const std::vector<uint8_t> pixels = ReadTarget(64, 64);
    size_t green = 0;
    // Each pixel has four bytes, and it counts when they are exactly 0, 255, 0, 255. 64 by 64
    // makes 4096 matches, so a single wrong pixel at an edge fails the test.
    for (size_t i = 0; i < pixels.size(); i += 4)
        green += pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0 && pixels[i + 3] == 255 ? 1 : 0;
    EXPECT_EQ(green, 64u * 64u) << "the source covers the whole screen";

    // The records go while they are the active targets: the device goes back to its back buffer.
    DestroyRenderSurface(systemColor);
    DestroyRenderSurface(systemDepth);
    // The pending and the applied setup can each hold a pointer to the record, and one left in
    // either would point at a destroyed record. The address is just compared here, not followed.
    EXPECT_FALSE(SetupRefersTo(device->GetFramebufferState().GetPendingSetup(), systemColor));
    EXPECT_FALSE(SetupRefersTo(device->GetFramebufferState().GetAppliedSetup(), systemColor));
    // The renderbuffers outlive their records, so the test deletes them by name.
    layer.GetEntryPoints().glDeleteRenderbuffers(1, &colorName);
    layer.GetEntryPoints().glDeleteRenderbuffers(1, &depthName);
    ReleaseScreenManager();
}

TEST_F(GlesSurfaceGlueTest, ShellObjectsBecomeRecordsAndStayTheShellsWhenTheRecordsGo)
{
    GlesLayer& layer = device->GetLayer();
    const GLuint renderbuffer = layer.CreateRenderbuffer(0, GL_RGBA8, 48, 32);
    RenderSurfaceBase* color = CreateRenderSurfaceGLES(nullptr, true, 0, renderbuffer, GL_RGBA8, kDescription);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->width, 48);
    EXPECT_EQ(color->height, 32);

    GLuint texture = 0;
    layer.GetEntryPoints().glGenTextures(1, &texture);
    layer.GetEntryPoints().glBindTexture(GL_TEXTURE_2D, texture);
    // The texture is made with direct GL calls, as the shell would make it, so the device knows
    // nothing of it until the record is created.
    layer.GetEntryPoints().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 48, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    RenderSurfaceBase* textured = CreateRenderSurfaceGLES(nullptr, true, texture, 0, GL_RGBA8, kDescription);
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(textured->textureID, 0u) << "the texture gets an identifier of its own";
    // The identifier leads to an entry with the shell's own GL name, which shows that the texture
    // was taken over and not copied.
    const GlesTexture* entry = GlesDeviceTextures::Find(textured->textureID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, texture);

    // Drawn into, then given up: the device forgets them, GL keeps the objects.
    Target(RenderSurfaceHandle{textured});
    device->SetViewport(RectInt{0, 0, 48, 32});
    device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    // Moves the device to its back buffer before the records go, unlike the blit test above, where
    // they go while active.
    device->SetRenderTargets(device->GetFramebufferState().GetBackBufferSetup());
    DestroyRenderSurface(textured);
    DestroyRenderSurface(color);

    // The texture still holds what was drawn into it.
    const GLESCalls& gl = GetGLESCalls();
    // The record is gone, so the texture is read through a framebuffer of the test's own, made
    // with plain GL calls.
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    uint8_t pixel[4] = {};
    // One pixel is enough, because the clear covered the whole 48 by 32 texture with white.
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[3], 255);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The framebuffer was bound past the device, so the binding it remembers may no longer be
    // true. Marking it dirty makes the device set its state again before it draws.
    device->GetFramebufferState().MarkDirty();
    layer.GetEntryPoints().glDeleteTextures(1, &texture);
    GLuint name = renderbuffer;
    layer.GetEntryPoints().glDeleteRenderbuffers(1, &name);
}
} // namespace
