/*
 * Exercises the Metal texture path from upload to release and checks the outcome in the created
 * textures and in the call log of the current command buffer. An upload stores a texture under an
 * id, binding looks the id up and records encoder calls, and sampling settings become a key that
 * selects a sampler state. The id table is reached without the test's `state`, so entries would
 * outlast a test; the fixture therefore remembers the ids it made and unregisters them. Tests that
 * count calls note the log size, or count selectors, after the encoder they need has been opened.
 */
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalTextureFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class MetalTextureTest : public MetalStateTest
{
protected:
    // Runs for ids a test has already unregistered or whose upload made no texture, so
    // UnregisterMetalTexture has to accept an id that has no entry.
    ~MetalTextureTest() override
    {
        for (TextureID id : registered)
            UnregisterMetalTexture(id);
    }
    // The id is remembered before the upload, so it is released even if a later assertion ends the
    // test. The 0 after `data` is the distance between faces, which a single 2D image does not
    // need; the cube test passes a real one.
    TextureID Upload2D(TextureFormat format, int width, int height, const void* data, int mips = 1, int colorSpace = 0)
    {
        const TextureID id = CreateTextureID();
        registered.push_back(id);
        UploadMetalTexture(*state, id, kTexDim2D, format, data, 0, width, height, 1, mips, colorSpace);
        return id;
    }
    GfxTextureSamplingParams Params(int filter, int wrap, int aniso = 0)
    {
        GfxTextureSamplingParams params = {};
        params.filter = filter;
        params.wrapU = params.wrapV = params.wrapW = wrap;
        params.anisoLevel = aniso;
        return params;
    }
    // Returns copies of the names in recording order, so the result does not change when later
    // calls are logged. It reads the current command buffer only; calls in one committed earlier
    // are not in it.
    std::vector<std::string> Selectors() const
    {
        std::vector<std::string> names;
        for (const MTLRecordedCall& call : state->commands.GetCommandBuffer()->commandLog())
            names.push_back(call.selector);
        return names;
    }
    std::vector<TextureID> registered;
};

// A 256 x 256 chain has nine levels, 256 down to 1. The levels 256, 128, 64, 32 and 16 are kept,
// which gives the five expected below, and the four smaller ones are dropped.
TEST_F(MetalTextureTest, APvrtcCubeUploadsOnlyTheLevelsDownToSixteen)
{
    state->caps.sampleSupport[kTexFormatPVRTC4BPP_RGBA] = true;
    // The source still holds all nine levels for each face, so the step from one face to the next
    // is the size of the full chain. Using the size of the five uploaded levels would read face 1
    // from the wrong place.
    const size_t face = static_cast<size_t>(ComputeMipChainSize(256, 256, kTexFormatPVRTC4BPP_RGBA, 9));
    std::vector<uint8_t> data(face * 6, 0);
    data[face] = 0x5A; // face 1, level 0, first byte
    data[face + static_cast<size_t>(ComputeImageSize(256, 256, kTexFormatPVRTC4BPP_RGBA))] = 0x6B; // face 1, level 1
    const TextureID id = CreateTextureID();
    registered.push_back(id);
    UploadMetalTexture(*state, id, kTexDimCube, kTexFormatPVRTC4BPP_RGBA, data.data(), face, 256, 256, 1, 9, 0);
    MTLTexture* texture = GetMetalTexture(id);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(5u, texture->mipmapLevelCount());
    EXPECT_EQ(MTLTextureTypeCube, texture->textureType());
    EXPECT_EQ(166u, texture->pixelFormat());
    EXPECT_EQ(0x5A, texture->LevelData(0, 1)[0]);
    EXPECT_EQ(0x6B, texture->LevelData(1, 1)[0]);
    // Face 0 was left at zero, so a marker showing up here would mean that the faces were mixed
    // up.
    EXPECT_EQ(0, texture->LevelData(0, 0)[0]);
}

TEST_F(MetalTextureTest, FormatsMetalLacksAreConvertedOrDecoded)
{
    const uint8_t rgb[2 * 3] = {1, 2, 3, 4, 5, 6};
    // The final 1 selects the sRGB variant of the pixel format. The bytes themselves are not
    // altered by it: 1, 2, 3 arrive as 1, 2, 3 with an alpha of 255 added.
    const TextureID converted = Upload2D(kTexFormatRGB24, 2, 1, rgb, 1, 1);
    MTLTexture* texture = GetMetalTexture(converted);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm_sRGB, texture->pixelFormat());
    uint8_t rgba[8] = {};
    texture->getBytes(rgba, 8, MTLRegionMake2D(0, 0, 2, 1), 0);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}), std::vector<uint8_t>(rgba, rgba + 8));

    // Has to exist before the upload, since the message is written while the texture is being
    // decoded.
    CapturedLog log;
    const uint8_t etc2Block[8] = {}; // one 4 x 4 block, unsupported by the caps
    const TextureID decoded = Upload2D(kTexFormatETC2_RGB, 4, 4, etc2Block);
    EXPECT_NE(std::string::npos, log.Console().find("ETC2 texture format is not supported, decompressing texture"));
    ASSERT_NE(nullptr, GetMetalTexture(decoded));
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm, GetMetalTexture(decoded)->pixelFormat());
    uint8_t pixel[4] = {};
    GetMetalTexture(decoded)->getBytes(pixel, 4, MTLRegionMake2D(0, 0, 1, 1), 0);
    EXPECT_EQ(255, pixel[3]) << "decoded to opaque RGBA bytes";
}

TEST_F(MetalTextureTest, TheFormatTablesFollowTheirRows)
{
    // One row of expectations: the input format and colour space, then the Metal pixel format and
    // the format the data must have when it is uploaded.
    struct Case
    {
        TextureFormat format;
        bool sRGB;
        MTLPixelFormat pixel;
        TextureFormat upload;
    };
    // Where the last number differs from the first, the data is converted before the upload:
    // format 2 goes up as 13 and format 5 as 4. Rows with equal numbers go up unchanged. The row
    // for format 10 expects pixel format 0, Metal's invalid format, and still hands back its own
    // format.
    const Case cases[] = {{2, false, 42, 13}, {5, true, 71, 4}, {14, true, 81, 14}, {30, true, 161, 30}, {48, true, 186, 48}, {54, false, 204, 54},
                          {63, true, 11, 63}, {10, false, 0, 10}};
    for (const Case& c : cases)
    {
        const MetalTextureFormat result = TextureFormatToMetalPixelFormat(c.format, c.sRGB);
        EXPECT_EQ(c.pixel, result.pixelFormat) << c.format;
        EXPECT_EQ(c.upload, result.uploadFormat) << c.format;
    }
    EXPECT_EQ(16u, GetPixelFormatBlockDimension(160));
    EXPECT_EQ(5u, GetPixelFormatBlockDimension(206));
    EXPECT_EQ(1u, GetPixelFormatBlockDimension(70));
    EXPECT_TRUE(IsRenderTexturePixelFormat(80));
    EXPECT_FALSE(IsRenderTexturePixelFormat(166));
    EXPECT_EQ(1, GetMinimumTextureSize(kTexFormatASTC4X4_RGB));
    EXPECT_EQ(4, GetMinimumTextureSize(kTexFormatETC2_RGB));
}

TEST_F(MetalTextureTest, IdZeroBindsNothingAndAnUnknownIdTheBlackTexture)
{
    MTLRenderCommandEncoder* encoder = OpenRenderPass();
    // Taken after the pass is open, so the calls that opened it are not counted as binding calls.
    const size_t before = state->commands.GetCommandBuffer()->commandLog().size();
    EXPECT_FALSE(BindMetalTexture(*state, kMetalStageFragment, 0, 0, 0, encoder));
    EXPECT_EQ(before, state->commands.GetCommandBuffer()->commandLog().size());

    // No texture was registered under 0x7777. Binding still succeeds, because a substitute texture
    // and sampler are sent in its place.
    EXPECT_TRUE(BindMetalTexture(*state, kMetalStageFragment, 0, 0, 0x7777, encoder));
    const std::vector<MTLRecordedCall>& log = state->commands.GetCommandBuffer()->commandLog();
    ASSERT_EQ(before + 2, log.size());
    EXPECT_EQ("setFragmentTexture:atIndex:", log[before].selector);
    const MTLTexture* black = static_cast<const MTLTexture*>(log[before].objects[0].get());
    EXPECT_EQ(4u, black->width());
    EXPECT_EQ(4u, black->height());
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm, black->pixelFormat());
    // 4 x 4 pixels of 4 bytes make 64 bytes, all zero, so the substitute is transparent as well as
    // black.
    EXPECT_EQ(std::vector<uint8_t>(64, 0), std::vector<uint8_t>(black->LevelData(0, 0), black->LevelData(0, 0) + 64));
    EXPECT_EQ("setFragmentSamplerState:atIndex:", log[before + 1].selector);
    const MTLSamplerDescriptor& sampler = static_cast<const MTLSamplerState*>(log[before + 1].objects[0].get())->descriptor();
    EXPECT_EQ(MTLSamplerMinMagFilterNearest, sampler.minFilter);
    EXPECT_EQ(MTLSamplerAddressModeClampToEdge, sampler.sAddressMode);
    EXPECT_EQ(MTLSamplerAddressModeClampToEdge, sampler.tAddressMode);
    EXPECT_EQ(MTLSamplerAddressModeClampToEdge, sampler.rAddressMode);
}

TEST_F(MetalTextureTest, EqualSamplingSharesOneLabelledSamplerState)
{
    const uint8_t pixel[4] = {};
    const TextureID a = Upload2D(kTexFormatRGBA32, 1, 1, pixel);
    const TextureID b = Upload2D(kTexFormatRGBA32, 1, 1, pixel);
    // Setting the parameters rewrites the key in the texture's entry. The sampler is looked up by
    // that key and not by the texture, so two textures with equal settings reach the same object.
    SetMetalTextureParams(a, Params(1, 1));
    SetMetalTextureParams(b, Params(1, 1));
    MTLSamplerState* first = GetMetalSamplerState(*state, GetMetalTextureEntry(a)->key);
    MTLSamplerState* second = GetMetalSamplerState(*state, GetMetalTextureEntry(b)->key);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    // The label is built from the settings: filter 1, then wrap mode 1 for each of the U, V and W
    // axes.
    EXPECT_EQ("Sampler_flt1_wrap111", first->label());
    EXPECT_EQ(MTLSamplerMinMagFilterLinear, first->descriptor().magFilter);
    EXPECT_EQ(MTLSamplerMipFilterNearest, first->descriptor().mipFilter);

    // The requested anisotropy of 32 is above the 16 that Metal allows and is clamped. Filter 2
    // also filters between mip levels, where filter 1 above takes the nearest one.
    SetMetalTextureParams(b, Params(2, 0, 32));
    const MTLSamplerDescriptor& anisotropic = GetMetalSamplerState(*state, GetMetalTextureEntry(b)->key)->descriptor();
    EXPECT_EQ(16u, anisotropic.maxAnisotropy);
    EXPECT_EQ(MTLSamplerMipFilterLinear, anisotropic.mipFilter);
    EXPECT_EQ(MTLSamplerAddressModeRepeat, anisotropic.sAddressMode);
    // One state for the settings that were shared and one for the new settings of b. The first
    // stays cached although b no longer uses it.
    EXPECT_EQ(2u, state->textures.samplers.size());
}

TEST_F(MetalTextureTest, RepeatedFragmentBindsAreOneCallAndComputeBindsAlwaysGo)
{
    const uint8_t pixel[4] = {};
    const TextureID id = Upload2D(kTexFormatRGBA32, 1, 1, pixel);
    SetMetalTextureParams(id, Params(1, 1));
    MTLRenderCommandEncoder* encoder = OpenRenderPass();
    const GfxTextureParam binding = {0, 0, id};
    SetMetalTextures(*state, kMetalStageFragment, 1, &binding);
    // The second call finds the same texture and sampler already bound for the fragment stage and
    // records nothing.
    SetMetalTextures(*state, kMetalStageFragment, 1, &binding);
    std::vector<std::string> calls = Selectors();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "setFragmentTexture:atIndex:"));
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "setFragmentSamplerState:atIndex:"));
    (void)encoder;

    state->commands.BeginComputeEncoder();
    // The compute stage takes no render encoder, hence the null; the calls go to the compute
    // encoder opened above. Nothing is filtered here, so two binds give two texture calls and two
    // sampler calls.
    BindMetalTexture(*state, kMetalStageCompute, 0, 0, id, nullptr);
    BindMetalTexture(*state, kMetalStageCompute, 0, 0, id, nullptr);
    calls = Selectors();
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "setTexture:atIndex:"));
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "setSamplerState:atIndex:"));
}

TEST_F(MetalTextureTest, ANewEncoderGetsTheCachedBindingsAgain)
{
    const uint8_t pixel[4] = {};
    const TextureID id = Upload2D(kTexFormatRGBA32, 1, 1, pixel);
    BindMetalTexture(*state, kMetalStageVertex, 3, 0, id, OpenRenderPass());
    state->commands.EndRenderEncoder();
    MTLRenderCommandEncoder* next = OpenRenderPass();
    const size_t before = state->commands.GetCommandBuffer()->commandLog().size();
    // A Metal encoder starts with no bindings, while the cache still says the texture is bound.
    // Without this step a repeated bind would be skipped and the new encoder would draw without
    // it.
    RebindAllMetalTextures(*state, next);
    const std::vector<MTLRecordedCall>& log = state->commands.GetCommandBuffer()->commandLog();
    // One call for the only texture bound, then two sampler calls for each sampler slot, whether
    // or not a test has used that slot.
    ASSERT_EQ(before + 1 + 2 * kMetalSamplerSlots, log.size());
    EXPECT_EQ("setVertexTexture:atIndex:", log[before].selector);
    EXPECT_EQ(std::vector<double>{3}, log[before].values);
    EXPECT_EQ(GetMetalTexture(id), log[before].objects[0].get());
}

TEST_F(MetalTextureTest, UnregisteringGivesTheEntryBackAndSubDataWritesARegion)
{
    // Compared as a difference, since the table may hold entries that this test did not make.
    const uint32_t before = GetMetalTextureEntryCount();
    const uint8_t pixels[16] = {};
    const TextureID id = Upload2D(kTexFormatRGBA32, 2, 2, pixels);
    EXPECT_EQ(before + 1, GetMetalTextureEntryCount());
    const uint32_t patch = 0x11223344;
    // Writes level 0 at x 1, y 1 with a size of 1 x 1, the last pixel of the 2 x 2 image.
    UploadMetalTextureSubData2D(id, 0, 1, 1, 1, 1, kTexFormatRGBA32, &patch);
    uint32_t read = 0;
    GetMetalTexture(id)->getBytes(&read, 4, MTLRegionMake2D(1, 1, 1, 1), 0);
    EXPECT_EQ(patch, read);
    // Keeps the texture alive through the unregistering, so that its retain count can still be
    // read. The count is taken with this reference included and must drop by exactly the table's
    // one.
    MTLRef<MTLTexture> held(GetMetalTexture(id));
    const int32_t references = held->GetRetainCount();
    UnregisterMetalTexture(id);
    EXPECT_EQ(references - 1, held->GetRetainCount());
    EXPECT_EQ(nullptr, GetMetalTexture(id));
    EXPECT_EQ(before, GetMetalTextureEntryCount());
}

TEST_F(MetalTextureTest, ATextureMetalDoesNotMakeLeavesItsIdUnregistered)
{
    const uint8_t pixel[4] = {};
    const TextureID id = Upload2D(kTexFormatRGBA32, 1, 1, pixel);
    ASSERT_NE(nullptr, GetMetalTexture(id));
    // Uploads again under an id in use. The failure also removes the earlier texture, so the id
    // cannot go on showing an outdated image.
    UploadMetalTexture(*state, id, kTexDim2D, kTexFormatRGBFloat, pixel, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(nullptr, GetMetalTexture(id)) << "no Metal pixel format for RGB floats: the old texture goes too";
}

TEST_F(MetalTextureTest, CopyViewsTakeTheSourceFormatWhereTheDestinationCannotRender)
{
    const uint8_t pixels[16] = {};
    const TextureID rgba = Upload2D(kTexFormatRGBA32, 2, 2, pixels);
    const TextureID bgra = Upload2D(kTexFormatBGRA32, 2, 2, pixels);
    MetalCopyTextures copy = MakeMetalCopyTextureView(*state, rgba, bgra, false);
    ASSERT_TRUE(copy.valid);
    EXPECT_FALSE(copy.sameFormat) << "BGRA8 can be rendered to: no view";
    EXPECT_EQ(GetMetalTexture(bgra), copy.destination.get());
    // With the last argument true, the destination becomes a view of the BGRA texture in the
    // source's RGBA format. The view shares the storage of its parent, so what is written through
    // it lands in the destination texture.
    copy = MakeMetalCopyTextureView(*state, rgba, bgra, true);
    EXPECT_TRUE(copy.sameFormat);
    ASSERT_TRUE(copy.destination);
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm, copy.destination->pixelFormat());
    EXPECT_EQ(GetMetalTexture(bgra), copy.destination->parentTexture());
    EXPECT_EQ(1u, copy.sliceCount);
    EXPECT_EQ(1u, copy.blockDimension);
    EXPECT_FALSE(MakeMetalCopyTextureView(*state, rgba, 0x9999, false).valid);
}
}
