/*
 * Checks a render texture through its whole life: description, creation, activation, screen grabs,
 * release, destruction and storage. The fixture's Make gives an awake texture without surfaces.
 * Create or a first activation then adds them on the recording device, and Release takes them
 * away. The tests change the global capabilities or the device before that step and read the
 * outcome from the texture, the log and the recorded calls. Capabilities, device and active target
 * are shared state, so a test that changes them between cases has to put them back itself.
 */
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <functional>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
constexpr const char* kTooLarge = "RenderTexture.Create failed: requested size is too large.";
constexpr const char* kCubeShape = "RenderTexture.Create failed: cube maps must be power of two and width must match height";
constexpr const char* kDepthWarning = "Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.";

// One row of the creation table: a description, a change to the device, and the result, message
// and size expected from Create.
struct CreationCase
{
    const char* name;
    RenderTextureDescriptor desc;
    // Runs before the texture is made, so awakening sees the changed device as well as Create.
    std::function<void(GraphicsCaps&, SizeLimitedGfxDevice&)> setUp;
    bool created;
    const char* message; // logged exactly once; null for none
    int32_t width, height; // stored afterwards
    int32_t dimensionAfterAwake = 0; // set through the setter once awake (awakening squares a cube)
};

// Fills the column for rows without a change, because calling an empty std::function would throw.
void NoChange(GraphicsCaps&, SizeLimitedGfxDevice&) {}

// Works on its own copy, so the rows can share one base description without altering it.
RenderTextureDescriptor With(RenderTextureDescriptor desc, const std::function<void(RenderTextureDescriptor&)>& change)
{
    change(desc);
    return desc;
}
} // namespace

TEST_F(RenderTextureTest, CreationChecksTheDescriptionAgainstTheDevice)
{
    const RenderTextureDescriptor square = Desc(256, 256);
    // The stored size tells how far creation got. 4096 comes down to 1024 and is made. With
    // nothing accepted, 256 comes down to 4 before it is refused, and the 4 stays stored. 1000 is
    // over the limit of 512 but is not a power of two, so it is refused unreduced. The 300 cube
    // reports its shape although the fixture has no cube maps at all, so the shape is checked
    // before the support.
    const CreationCase cases[] = {
        {"plain", square, NoChange, true, nullptr, 256, 256},
        {"cube 300", Desc(300, 300, 4), NoChange, false, kCubeShape, 300, 300},
        {"cube 256x128", Desc(256, 128), NoChange, false, kCubeShape, 256, 128, 4},
        {"reduced to the device's largest", Desc(4096, 4096), NoChange, true, nullptr, 1024, 1024},
        {"refused non-power-of-two", Desc(1000, 1000), [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.maxRenderTextureSize = 512; },
         false, kTooLarge, 1000, 1000},
        {"refused down to 4x4", square, [](GraphicsCaps&, SizeLimitedGfxDevice& device) { device.largestAccepted = 0; }, false, kTooLarge, 4, 4},
        {"tiny device", Desc(4096, 4096), [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.maxRenderTextureSize = 2; }, false,
         "RenderTexture.Create failed: maxRenderTextureSize(2) is too small", 4096, 4096},
        {"format", With(square, [](RenderTextureDescriptor& d) { d.colorFormat = 5; }),
         [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.supportsRenderTextureFormat[5] = false; }, false,
         "RenderTexture.Create failed: format unsupported - 5.", 256, 256},
        {"random write", With(square, [](RenderTextureDescriptor& d) { d.flags |= kRTFlagRandomWrite; }),
         [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.hasRandomWrite = true; }, false,
         "RenderTexture.Create failed: format unsupported for random writes - 0.", 256, 256},
        {"non-power-of-two", Desc(300, 200), [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.npotRenderTextures = 0; }, false,
         "RenderTexture.Create failed: non-power-of-two sizes not supported.", 300, 200},
        {"no cube maps", Desc(256, 256, 4), NoChange, false, "RenderTexture.Create failed: cubemap not supported.", 256, 256},
        {"cube array", Desc(64, 64, 6), [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.hasCubemapArrayTexture = false; }, false,
         "RenderTexture.Create failed: CubeArray textures are not supported.", 64, 64},
        {"2D array", Desc(64, 64, 5), [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.has2DArrayTexture = false; }, false,
         "RenderTexture.Create failed: 2DArray textures are not supported.", 64, 64},
        {"volume", Desc(64, 64, 3), [](GraphicsCaps& caps, SizeLimitedGfxDevice&) { caps.hasRenderTo3D = false; }, false,
         "RenderTexture.Create failed: volume texture not supported.", 64, 64},
        {"memoryless random write", With(square, [](RenderTextureDescriptor& d) {
             // An incompatible pair that is only reported: the message is logged and creation
             // still succeeds.
             d.flags |= kRTFlagRandomWrite;
             d.memorylessMode = kRTMemorylessColor;
         }),
         [](GraphicsCaps& caps, SizeLimitedGfxDevice&) {
             // Both switches are needed. With the first alone, creation would stop at the
             // unsupported format, as in the earlier random write row.
             caps.hasRandomWrite = true;
             caps.supportsRandomWriteFormat[0] = true;
         },
         true, "enableRandomWrite and RenderTextureMemoryless.Color are not compatible", 256, 256},
        {"depth texture without depth", With(square, [](RenderTextureDescriptor& d) {
             // Asks for a depth texture with no depth bits, which is repaired with a warning and
             // not refused.
             d.colorFormat = 1;
             d.depthFormat = 0;
         }),
         NoChange, true, kDepthWarning, 256, 256},
        {"surfaces fail", square, [](GraphicsCaps&, SizeLimitedGfxDevice& device) { device.failSurfaceCreation = true; }, false,
         "RenderTexture.Create failed", 256, 256},
    };
    // A copy of the fixture's capabilities, not of the device preset. Each row starts from it, so
    // no row sees the change of the one before.
    const GraphicsCaps saved = GetGraphicsCaps();
    for (const CreationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps() = saved;
        device.largestAccepted = INT_MAX;
        device.failSurfaceCreation = false;
        c.setUp(GetGraphicsCaps(), device);
        // Cleared before the texture is made, so messages from awakening count towards the
        // expected one too.
        log.Clear();
        RenderTexture* texture = Make(c.desc);
        // Turning the texture into a cube only now keeps 256x128. Given in the description, the
        // cube would be squared on awakening and the shape check would have nothing to refuse.
        if (c.dimensionAfterAwake != 0)
            texture->SetDimension(c.dimensionAfterAwake);
        EXPECT_EQ(texture->Create(), c.created);
        EXPECT_EQ(texture->IsCreated(), c.created) << "a failed creation leaves no surface behind";
        // The count matches parts of messages. The last row's short text is contained in every
        // longer creation failure, so a count of 1 there also rules out a second one.
        if (c.message != nullptr)
            EXPECT_EQ(Logged(c.message), 1u);
        else
            EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        // The textures themselves live until the fixture ends, so their surfaces are dropped here,
        // before the next row changes the device.
        texture->Release();
    }
}

TEST_F(RenderTextureTest, SurfacesCarryTheirIdentifiersFlagsAndNames)
{
    RenderTexture* texture = Make(Desc(128, 64));
    // Named before creation, since creation passes the name on to both surfaces.
    texture->SetName("target");
    device.ClearLog();
    ASSERT_TRUE(texture->Create());
    // The identifier is given out at run time, so the expected call is put together from it. It
    // goes to the colour surface, while the depth surface gets 0 because it is not the one
    // sampled.
    const std::string id = std::to_string(texture->GetTextureID());
    EXPECT_EQ(device.LogOf({"CreateRenderColorSurface", "CreateRenderDepthSurface", "SetRenderSurfaceName"}),
              (std::vector<std::string>{"CreateRenderColorSurface(" + id + ", 128, 64, 1, 1, 2, 0, 128)",
                                        "CreateRenderDepthSurface(0, 128, 64, 1, 1, 2, 2, 0)", "SetRenderSurfaceName(#1, \"target\")",
                                        "SetRenderSurfaceName(#2, \"target\")"}));
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128.0f);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);
    // Either surface must lead back to the texture.
    EXPECT_EQ(RenderTexture::FindBySurface(texture->GetColorSurfaceHandle().object), texture);
    EXPECT_EQ(RenderTexture::FindBySurface(texture->GetDepthSurfaceHandle().object), texture);
}

TEST_F(RenderTextureTest, DepthTexturesAndMultisamplingPickTheirSurfaces)
{
    // A native depth texture without a depth buffer: warned once, given 16
    // bits, its texture identifier on the depth surface.
    RenderTextureDescriptor depthDesc = Desc(64, 64);
    depthDesc.colorFormat = 1;
    depthDesc.depthFormat = 0;
    RenderTexture* depth = Make(depthDesc);
    ASSERT_TRUE(depth->Create());
    // The message count below covers both calls, so it also shows that the second one did not warn
    // again.
    ASSERT_TRUE(depth->Create()) << "a second creation does nothing";
    EXPECT_EQ(Logged(kDepthWarning), 1u);
    EXPECT_EQ(depth->GetDepthFormat(), 1);
    // What shaders sample here is the depth, so the identifier moves to the depth surface and the
    // colour surface has none.
    EXPECT_EQ(depth->GetDepthSurfaceHandle().object->textureID, depth->GetTextureID());
    EXPECT_EQ(depth->GetColorSurfaceHandle().object->textureID, 0u);

    // Eight samples asked of a device whose masks stop at four.
    RenderTextureDescriptor msaaDesc = Desc(64, 64);
    // The masks have bits 1, 2 and 4 set, so a request for 8 falls to the next lower count the
    // device has, which is 4.
    msaaDesc.antiAliasing = 8;
    // Asks for mipmaps as well, so that there is something for multisampling to turn off.
    msaaDesc.flags |= kRTFlagMipMap;
    RenderTexture* msaa = Make(msaaDesc);
    ASSERT_TRUE(msaa->Create());
    EXPECT_EQ(msaa->GetColorSurfaceHandle().object->samples, 4);
    EXPECT_EQ(msaa->GetDepthSurfaceHandle().object->samples, 4);
    EXPECT_EQ(msaa->GetMipmapCount(), 1) << "multisampling turns mipmaps off";
    ASSERT_TRUE(msaa->GetResolvedColorSurfaceHandle().IsValid()) << "the device samples no multisampled surface";
    EXPECT_EQ(msaa->GetResolvedColorSurfaceHandle().object->samples, 1);
    // The single-sampled resolve surface carries the texture identifier, since it is the one that
    // can be sampled.
    EXPECT_EQ(msaa->GetResolvedColorSurfaceHandle().object->textureID, msaa->GetTextureID());

    // Thirty-two samples on a device with every count up to 32: the search
    // starts at bit 32 of the 64-bit masks.
    for (uint64_t& mask : GetGraphicsCaps().msaaSampleCountsLinear)
        mask = 1ull << 32 | 1ull << 2;
    // The depth masks get the same bits as the colour ones, because both surfaces of a texture are
    // expected to have equal sample counts. The shift needs a 64-bit one, as shifting a 32-bit
    // value by 32 is undefined.
    for (uint64_t& mask : GetGraphicsCaps().msaaSampleCountsDepth)
        mask = 1ull << 32 | 1ull << 2;
    // Goes through two limits: awakening turns 40 into 32, and the masks then allow 32 as it
    // stands. The remaining bit, 2, would show up if the search missed the upper half of the mask.
    msaaDesc.antiAliasing = 40;
    RenderTexture* many = Make(msaaDesc);
    ASSERT_TRUE(many->Create());
    EXPECT_EQ(many->GetAntiAliasing(), 32) << "awakening clamps to 32";
    EXPECT_EQ(many->GetColorSurfaceHandle().object->samples, 32);
}

// The size is worked out from the description, so the table's textures are never created and may
// be larger than the device allows.
TEST_F(RenderTextureTest, MemorySizeCountsEveryKindAndTheDeviceTotalFollows)
{
    struct Case
    {
        const char* name;
        RenderTextureDescriptor desc;
        int64_t bytes;
    };
    // Arguments are width, height, dimension, colour format, depth format, volume depth, sample
    // count and mipmaps.
    auto desc = [](int32_t w, int32_t h, int32_t dimension, int32_t format, int32_t depth, int32_t volume, int32_t aa, bool mips) {
        RenderTextureDescriptor d = Desc(w, h, dimension);
        d.colorFormat = format;
        d.depthFormat = depth;
        d.volumeDepth = volume;
        d.antiAliasing = aa;
        if (mips)
            d.flags |= kRTFlagMipMap;
        return d;
    };
    GetGraphicsCaps().hasRenderToCubemap = true;
    // The sum is pixels times bytes per pixel for colour plus depth, times faces, slices or
    // samples. Depth format 1 takes 2 bytes and format 2 takes 4. The anti-aliased row is (262144
    // + 131072) * 4 = 1572864. The mipmapped row adds 262144 / 3 = 87381. The last row comes to 40
    // GiB and would be cut off in 32-bit arithmetic, which is why its factors are 64-bit.
    const Case cases[] = {
        {"2D with 24-bit depth", desc(256, 256, 2, 0, 2, 1, 1, false), 256 * 256 * 4 + 256 * 256 * 4},
        {"cube", desc(64, 64, 4, 0, 0, 1, 1, false), 64 * 64 * 4 * 6},
        {"3D", desc(32, 32, 3, 2, 0, 8, 1, false), 32 * 32 * 8 * 8},
        {"mipmaps add a third", desc(256, 256, 2, 0, 0, 1, 1, true), 262144 + 262144 / 3},
        {"anti-aliased", desc(256, 256, 2, 0, 1, 1, 4, false), (262144 + 131072) * 4},
        {"beyond 32 bits", desc(16384, 16384, 2, 11, 2, 1, 8, false), (16384ll * 16384 * 16 + 16384ll * 16384 * 4) * 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderTexture* texture = Make(c.desc);
        EXPECT_EQ(texture->GetRuntimeMemorySize(), c.bytes);
    }
    RenderTexture* counted = Make(Desc(128, 128));
    ASSERT_TRUE(counted->Create());
    // 4 bytes of colour and 4 of depth for each pixel, 131072 in all. Creation adds them to the
    // device's total and Release takes the same amount off.
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), static_cast<uint64_t>(128 * 128 * 8));
    counted->Release();
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), 0u);
}

// The order matters: the first half needs a created texture and the second a released one, because
// the surfaces must keep matching the description they were made from.
TEST_F(RenderTextureTest, SettersAreRefusedWhileCreatedAndValidateBefore)
{
    RenderTexture* texture = Make(Desc(64, 64));
    ASSERT_TRUE(texture->Create());
    texture->SetWidth(64);
    EXPECT_EQ(Logged("Setting width of already created render texture is not supported!"), 1u) << "refused even unchanged";
    texture->SetDepthFormat(texture->GetDepthFormat());
    EXPECT_EQ(Logged("Setting depth format"), 0u) << "an unchanged depth format is no change";
    texture->SetWidth(32);
    EXPECT_EQ(texture->GetWidth(), 64);
    texture->SetRenderTextureDesc(Desc(8, 8));
    EXPECT_EQ(Logged("Setting render texture desc of already created render texture is not supported!"), 1u);
    // From here the setters take effect again.
    texture->Release();
    texture->SetWidth(32);
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 32.0f);
    // The setter stores a zero width without complaint, and it is Create that refuses it.
    texture->SetWidth(0);
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(Logged("RenderTexture.Create failed: width & height must be larger than 0"), 1u);
    texture->SetWidth(32);

    // The values just outside the accepted range of 2 to 6. Both leave the dimension at 2.
    for (int32_t dimension : {1, 7})
    {
        log.Clear();
        texture->SetDimension(dimension);
        EXPECT_EQ(Logged("Setting unsupported RenderTexture dimension " + std::to_string(dimension) +
                         " (only 2D, Cube, 3D, 2DArray, CubeArray are supported)"),
                  1u);
        EXPECT_EQ(texture->GetDimension(), 2);
    }
    texture->SetColorFormat(26);
    EXPECT_EQ(Logged("Invalid RenderTextureFormat!"), 1u);
    // A format other than 0 goes in first, so that the 0 read below must come from setting 7, the
    // default format, and not from an untouched field.
    texture->SetColorFormat(4);
    texture->SetColorFormat(7);
    EXPECT_EQ(texture->GetColorFormat(), 0) << "the default format is the device's";
    texture->SetDepthFormat(3);
    EXPECT_EQ(Logged("Invalid DepthBufferFormat!"), 1u);
    texture->SetAntiAliasing(0);
    EXPECT_EQ(Logged("Invalid antiAliasing value (must be at least 1)"), 1u);
    EXPECT_EQ(texture->GetAntiAliasing(), 1);

    // sRGB needs linear rendering and a format other than the default HDR one.
    texture->SetSRGB(true);
    EXPECT_FALSE(texture->GetSRGB()) << "no player settings: not linear";
    SetColorSpace(1);
    texture->SetSRGB(true);
    EXPECT_TRUE(texture->GetSRGB());
    // Without the capability the setter leaves mipmaps off, so the texture never claims levels the
    // device can't render.
    GetGraphicsCaps().hasMipmappedRenderTextures = false;
    texture->SetMipMap(true);
    EXPECT_FALSE(texture->GetMipMap());
}

// Activating creates the surfaces, sets a viewport of the full size and flips the projection.
// Releasing the active texture must undo this, or the device would go on drawing into surfaces
// that are gone.
TEST_F(RenderTextureTest, ActivationSetsTargetsViewportAndFlipAndReleaseFallsBack)
{
    RenderTexture* texture = Make(Desc(128, 64));
    device.ClearLog();
    // Mip level 3 is asked for on purpose. The texture has only one level, so level 0 is what
    // reaches the device.
    EXPECT_TRUE(RenderTexture::SetActive(texture, 3, -1, 0, 0));
    EXPECT_TRUE(texture->IsCreated()) << "made on demand";
    EXPECT_EQ(RenderTexture::GetActive(0), texture);
    EXPECT_EQ(Calls("SetViewport"), std::vector<std::string>{"(0 0 128 64)"});
    EXPECT_EQ(Calls("SetInvertProjectionMatrix"), std::vector<std::string>{"true"});
    EXPECT_EQ(device.GetRenderState().activeMipLevel, 0) << "no mipmaps: level 0";

    device.ClearLog();
    // Released while active: this is reported, the back buffer takes over and the projection flip
    // is switched off.
    texture->Release();
    EXPECT_EQ(Logged("Releasing render texture that is set to be RenderTexture.active!"), 1u);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_TRUE(device.IsActiveTargetBackBuffer());
    EXPECT_EQ(Calls("SetInvertProjectionMatrix"), std::vector<std::string>{"false"});
    EXPECT_FALSE(texture->IsCreated());

    // The back buffer takes the current camera's pixel rectangle.
    SetCurrentCamera(RectInt{10, 20, 300, 200});
    device.ClearLog();
    // A null texture selects the back buffer, and the viewport comes from the camera hook, offset
    // included.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_EQ(Calls("SetViewport"), std::vector<std::string>{"(10 20 300 200)"});
}

namespace
{
// A device that ignores the projection flip, as the OpenGL ES one does.
class UprightTargetsDevice : public SizeLimitedGfxDevice
{
public:
    UprightTargetsDevice() { SetInvertsProjection(false); }
};
} // namespace

// Activation marks the texture as stored upside down (negative vertical
// texel size) exactly when what is drawn into it lands so: flag bit 7, the
// texture origin at the bottom and a device that turns its projection over.
// The mark follows each activation, whatever was set before (the camera's
// temporaries come marked, the pool's unmarked).
TEST_F(RenderTextureTest, ActivationMarksTheTextureAsDrawnUpsideDownOnlyWhenItIs)
{
    RenderTexture* texture = Make(Desc(32, 16));
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0, 0));
    // The size is kept and only the sign carries the mark: -1/16 for a height of 16. The
    // horizontal texel size stays positive.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), -1.0f / 16.0f) << "drawn through the flipped projection";
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 32.0f);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_LT(texture->GetTexelSizeY(), 0.0f) << "the back buffer changes no texture's mark";

    RenderTextureDescriptor straight = Desc(32, 16);
    straight.flags &= ~kRTFlagFlipWhenActive;
    RenderTexture* unflipped = Make(straight);
    // Set by hand to the wrong state, so that the activation has to clear the mark and not merely
    // leave it alone.
    unflipped->SetUVVerticalFlip(true);
    RenderTexture::SetActive(unflipped, 0, -1, 0, 0);
    EXPECT_FLOAT_EQ(unflipped->GetTexelSizeY(), 1.0f / 16.0f) << "without flag bit 7";

    // A local device, installed only for the rest of this test. It must no longer be the current
    // one when it goes out of scope.
    UprightTargetsDevice upright;
    SetGfxDevice(&upright);
    RenderTexture* onUpright = Make(Desc(32, 16));
    onUpright->SetUVVerticalFlip(true);
    RenderTexture::SetActive(onUpright, 0, -1, 0, 0);
    EXPECT_FLOAT_EQ(onUpright->GetTexelSizeY(), 1.0f / 16.0f) << "a device that ignores the flip draws upright";
    // The order matters: the target is unset first, then the surfaces are released on the device
    // that made them, and only then does the fixture's device return. The fixture destroys the
    // texture later, when it has no surfaces left.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    onUpright->Release();
    SetGfxDevice(&device);
}

TEST_F(RenderTextureTest, GrabsAreClampedAndCounted)
{
    RenderTexture* texture = Make(Desc(64, 64));
    // Read beforehand, so that the check is on the change and not on a total.
    const int32_t changes = device.GetFrameStats().GetDrawStats().renderTargetChanges;
    // The rectangle runs from -10 to 90 on both axes and is cut to the texture, 0 to 64. The grab
    // also creates the missing surfaces.
    texture->GrabScreenRect(-10, -10, 100, 100);
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(Calls("GrabIntoRenderTexture"), std::vector<std::string>{"#1, #2, 0, 0, 64, 64"});
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().renderTargetChanges, changes + 1);
    // The axes are clamped separately. Vertically -3 to 77 is cut to 0 to 64, while horizontally 5
    // to 15 already fits and stays.
    int32_t x = 5, y = -3, w = 10, h = 80;
    texture->ClampGrabRect(x, y, w, h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{5, 0, 10, 64}));
}

TEST_F(RenderTextureTest, DestructionReleasesAndLeavesTheMaps)
{
    RenderTexture* texture = Make(Desc(32, 32));
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0, 0));
    // Surface and identifier are noted while the texture exists. Afterwards the pointer serves
    // only as a key for the lookup and is not followed.
    RenderSurfaceBase* color = texture->GetColorSurfaceHandle().object;
    const TextureID id = texture->GetTextureID();
    // Takes the texture off the fixture's list, which would otherwise destroy it a second time.
    Forget(texture);
    Object::DestroyObjectImmediately(texture);
    EXPECT_EQ(Logged("Releasing render texture that is set to be RenderTexture.active!"), 1u);
    EXPECT_EQ(RenderTexture::FindBySurface(color), nullptr);
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), 0u);
}

TEST_F(RenderTextureTest, StoredFormFollowsItsOwnFieldOrder)
{
    // sRGB needs linear colour space, so without this the third flag could not be relied on to be
    // stored as true.
    SetColorSpace(1);
    RenderTextureDescriptor desc = Desc(640, 480);
    desc.antiAliasing = 2;
    desc.colorFormat = 4;
    desc.depthFormat = 1;
    // Assigned and not added, which drops the default flag for generating mipmaps. The stored
    // flags are therefore 1, 0, 1, and a zero byte pads them to four.
    desc.flags = kRTFlagMipMap | kRTFlagSRGB;
    desc.dimension = 5;
    desc.volumeDepth = 3;
    RenderTexture* texture = Make(desc);
    texture->SetName("rt");
    // Name, width, height, anti-aliasing, depth before colour format, the
    // three flags as aligned booleans, clamped settings, dimension, depth.
    Bytes expected;
    // The anti-aliasing 2 is followed by depth format 1 and then colour format 4. These differ, so
    // a swap of the two would change the bytes.
    expected.Text("rt").Int(640).Int(480).Int(2).Int(1).Int(4).Raw({1, 0, 1, 0}).Int(1).Int(1).Int(0).Int(1).Int(1).Int(1).Int(5).Int(3);
    const std::vector<uint8_t> bytes = WriteObject(*texture);
    EXPECT_EQ(bytes, expected.data);
    // A default texture has the generate flag on, so reading must actively clear it. Writing it
    // again and comparing the bytes covers the remaining fields.
    RenderTexture* read = Make();
    ReadObject<StreamReadTransfer>(*read, bytes);
    EXPECT_EQ(WriteObject(*read), bytes);
    EXPECT_TRUE(read->GetMipMap());
    EXPECT_FALSE((read->GetFlags() & kRTFlagGenerateMips) != 0) << "the stored false clears the default";
}
