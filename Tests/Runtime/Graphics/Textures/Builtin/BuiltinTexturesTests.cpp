// The built-in textures exist once per process: one suite makes them on a
// device with every texture kind; the case without volume textures runs in
// a child process of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// The device the textures were made on: it outlives every test, and is
// taken away before the process ends so that no teardown reaches it.
RecordingGfxDevice* s_Device = nullptr;

// Must run before the textures are made, because the capabilities decide which kinds exist and in
// which format. The preset comes first, as the lines after it override parts of it.
void PrepareBuiltinCaps(bool volumes, bool sixteenBit)
{
    ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotTextures = kNPOTFull;
    caps.maxTextureSize = 4096;
    caps.maxTextureArraySlices = 256;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    // Has to follow the loop, which would otherwise switch the 16-bit format back on.
    caps.supportsTextureFormat[kTexFormatAlpha16] = sixteenBit;
    caps.has3DTexture = volumes;
    // Both array kinds are needed for the default textures of those dimensions.
    caps.has2DArrayTexture = caps.hasCubemapArrayTexture = true;
}

// Reads the device's own values, so s_Device must be set first.
const BuiltinTexEnv& Slot(int32_t index) { return s_Device->GetBuiltinParamValues().texEnvs[index]; }

// The cast is unchecked: the caller names the type that the slot really holds, as for the volume
// mask. A null result stays null, which lets callers assert on it.
template <class T = Texture2D>
T* BoundTexture(int32_t index)
{
    return static_cast<T*>(Texture::FindTextureByID(Slot(index).textureID));
}

// A layer is 16 one-byte pixels. Only a full 255 counts, so a pixel with a value in between lowers
// the count and fails the comparison.
int CountSet(const uint8_t* layer)
{
    int count = 0;
    for (int i = 0; i < 16; ++i)
        count += layer[i] == 255 ? 1 : 0;
    return count;
}

class BuiltinTexturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The suite can be set up more than once in a process, for example when tests are
        // repeated; the device and textures of the first time are kept.
        if (s_Device != nullptr)
            return;
        PrepareBuiltinCaps(true, true);
        InitBuiltinShaderParamTables();
        s_Device = new RecordingGfxDevice();
        // The device has to be current before the textures are made, since they are created and
        // bound through it.
        SetGfxDevice(s_Device);
        // Starts capturing just before the creation, so that any message it logs fails the check
        // below.
        CapturedLog quiet;
        CreateBuiltinTextures();
        EXPECT_TRUE(quiet.Entries().empty());
        std::atexit([] { SetGfxDevice(nullptr); });
    }
};

TEST_F(BuiltinTexturesTest, BlackHasNoAlphaAndRedIsTheOnlyOneWithMips)
{
    const Texture2D* black = GetBlackTexture();
    ASSERT_NE(black, nullptr);
    EXPECT_STREQ(black->GetName(), "KestuBlack");
    EXPECT_EQ(black->GetHideFlags(), 125);
    EXPECT_EQ(black->GetStoredColorSpace(), 1);
    EXPECT_EQ(black->GetSettings().m_Aniso, 0);
    const uint8_t* pixels = black->GetTextureData()->GetData();
    // 4 x 4 pixels of 4 bytes. Alpha is 0 as well, unlike in an opaque black.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(pixels[i], 0) << i;
    EXPECT_FALSE(black->HasMipMap());
    EXPECT_EQ(GetBlackTextureID(), black->GetTextureID());

    const Texture2D* red = BoundTexture(kShaderTexEnvRed);
    ASSERT_NE(red, nullptr);
    EXPECT_STREQ(red->GetName(), "KestuRed");
    // Levels of 4 x 4, 2 x 2 and 1 x 1.
    EXPECT_EQ(red->GetMipmapCount(), 3);
    const uint8_t* levels = red->GetTextureData()->GetData();
    // Level 0, then level 1 rebuilt from it.
    for (int offset : {0, 60, 64, 76})
        EXPECT_EQ(std::vector<uint8_t>(levels + offset, levels + offset + 4), (std::vector<uint8_t>{255, 0, 0, 0})) << offset;
    for (int32_t slot : {kShaderTexEnvWhite, kShaderTexEnvBlack, kShaderTexEnvGray, kShaderTexEnvBump, kShaderTexEnvGrayscaleRamp})
        EXPECT_FALSE(BoundTexture(slot)->HasMipMap()) << slot;
}

TEST_F(BuiltinTexturesTest, ConstantTexturesHoldTheirColourAndSpace)
{
    struct Case
    {
        int32_t slot;
        const char* name;
        uint8_t rgba[4];
        int32_t colorSpace;
    };
    // The normal map holds a flat normal: 127 / 255 * 2 - 1 is close to 0 for x and y, and 255
    // gives 1 for z. It is data and not a colour, and is the one case here with colour space 0.
    const Case cases[] = {
        {kShaderTexEnvBump, "KestuNormalMap", {127, 127, 255, 127}, 0},
        {kShaderTexEnvWhite, "KestuWhite", {255, 255, 255, 255}, 1},
        {kShaderTexEnvGrey, "KestuGrey", {127, 127, 127, 127}, 1},
    };
    for (const Case& c : cases)
    {
        const Texture2D* texture = BoundTexture(c.slot);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_STREQ(texture->GetName(), c.name);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace) << c.name;
        const uint8_t* pixels = texture->GetTextureData()->GetData();
        // Bytes 60 to 63 are the last of the 16 pixels, which a fill that stopped early would
        // miss.
        EXPECT_EQ(std::vector<uint8_t>(pixels + 60, pixels + 64), std::vector<uint8_t>(c.rgba, c.rgba + 4)) << c.name;
    }
}

TEST_F(BuiltinTexturesTest, LookupTablesFollowTheirFunctions)
{
    const Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    ASSERT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha16);
    // Reading 16-bit units is valid only because the format was asserted just above; an 8-bit
    // table would hold half as many bytes.
    const uint16_t* units = reinterpret_cast<const uint16_t*>(attenuation->GetTextureData()->GetData());
    EXPECT_EQ(units[0], 65535);
    EXPECT_EQ(units[1023], 0);
    // With clamping, a lookup past the end stays on the last entry, which is 0. Wrapping would
    // bring back the full brightness of the first.
    EXPECT_EQ(attenuation->GetSettings().m_WrapU, kTexWrapClamp);
    EXPECT_GT(units[100], units[600]) << "falls off with distance";

    const Texture2D* halo = GetHaloTexture();
    const uint8_t* glow = halo->GetTextureData()->GetData();
    // A side of 64 has no single middle pixel, so the four around the centre share the peak.
    for (int32_t at : {31 * 64 + 31, 31 * 64 + 32, 32 * 64 + 31, 32 * 64 + 32})
        EXPECT_EQ(glow[at], 255) << at;
    for (int32_t at : {0, 63, 63 * 64, 63 * 64 + 63})
        EXPECT_EQ(glow[at], 0) << at;

    const Texture2D* ramp = BoundTexture(kShaderTexEnvGrayscaleRamp);
    // Byte 2 of pixel 200 is its blue channel; each pixel's grey equals its index.
    EXPECT_EQ(ramp->GetTextureData()->GetData()[4 * 200 + 2], 200);
    EXPECT_EQ(BoundTexture(kShaderTexEnvGreyscaleRamp), ramp);

    const Texture2D* rotation = BoundTexture(kShaderTexEnvRandomRotation16);
    ASSERT_NE(rotation, nullptr);
    const uint8_t* turns = rotation->GetTextureData()->GetData();
    EXPECT_EQ(turns[0], turns[3]) << "red and alpha share the cosine";
    bool varies = false;
    // Pixel 0 is the reference, so the search starts at 1. One differing red value among the 256
    // pixels is enough.
    for (int i = 1; i < 256; ++i)
        varies = varies || turns[4 * i] != turns[0];
    EXPECT_TRUE(varies);

    const Texture2D* roughness = BoundTexture(kShaderTexEnvNHxRoughness);
    ASSERT_NE(roughness, nullptr);
    EXPECT_EQ(roughness->GetDataWidth(), 256);
    EXPECT_EQ(roughness->GetDataHeight(), 64);
    const uint16_t* specular = reinterpret_cast<const uint16_t*>(roughness->GetTextureData()->GetData());
    EXPECT_EQ(specular[0], 0) << "n is 0 in the first column";
    // Rows are 256 entries wide, so index 255 ends the first row.
    EXPECT_EQ(specular[255], 0) << "the last column at roughness 0 is scaled by 0";
}

TEST_F(BuiltinTexturesTest, DitherLayersSetAllButEightPixelCounts)
{
    const Texture2D* mask2D = BoundTexture(kShaderTexEnvDitherMaskLOD2D);
    ASSERT_NE(mask2D, nullptr);
    EXPECT_STREQ(mask2D->GetName(), "KestuDitherMask2D");
    EXPECT_EQ(mask2D->GetHideFlags(), 61);
    EXPECT_EQ(mask2D->GetSettings().m_FilterMode, kTexFilterPoint);
    const uint8_t* layers = mask2D->GetTextureData()->GetData();
    for (int layer = 0; layer < 16; ++layer)
        EXPECT_EQ(CountSet(layers + 16 * layer), layer < 8 ? layer : layer + 1) << layer;
    const Texture3D* mask3D = BoundTexture<Texture3D>(kShaderTexEnvDitherMaskLOD);
    ASSERT_NE(mask3D, nullptr);
    EXPECT_EQ(mask3D->GetDepth(), 16);
    // Both masks hold the same 16 layers of 16 bytes in the same order.
    EXPECT_EQ(std::memcmp(mask3D->GetImageData(), layers, 256), 0);
    EXPECT_EQ(Slot(kShaderTexEnvDitherMaskLOD).word1, static_cast<uint32_t>(kTexDim3D));
}

TEST_F(BuiltinTexturesTest, DefaultTexturesPerDimension)
{
    const TextureID default2D = GetDefaultTextureIDForDimension(kTexDim2D);
    ASSERT_NE(default2D, 0);
    EXPECT_STREQ(Texture::FindTextureByID(default2D)->GetName(), "KestuDefault2D");
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDimAny), default2D);
    EXPECT_EQ(GetDefaultTextureValueForDimension(kTexDimAny).textureID, 0) << "its value was filled before";
    EXPECT_EQ(GetDefaultTextureValueForDimension(kTexDim2D).textureID, default2D);
    EXPECT_EQ(GetDefaultTextureValueForDimension(kTexDim2D).dimension, kTexDim2D);
    // Indexed by dimension. The first two entries stay null because the loop starts at the volume
    // texture, entry 3.
    const char* names[] = {nullptr, nullptr, "KestuDefault2D", "KestuDefault3D", "KestuDefaultCube", "KestuDefault2DArray", "KestuDefaultCubeArray"};
    for (int32_t dimension = kTexDim3D; dimension <= kTexDimCubeArray; ++dimension)
    {
        const Texture* texture = Texture::FindTextureByID(GetDefaultTextureIDForDimension(dimension));
        ASSERT_NE(texture, nullptr) << dimension;
        EXPECT_STREQ(texture->GetName(), names[dimension]);
        EXPECT_EQ(texture->GetDimension(), dimension);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_EQ(texture->GetStoredColorSpace(), 1);
    }
    // 0 and 7 lie just outside the dimensions that have a default, and the lookup answers both
    // with ID 0.
    EXPECT_EQ(GetDefaultTextureIDForDimension(0), 0);
    EXPECT_EQ(GetDefaultTextureIDForDimension(7), 0);
    const Cubemap* cube = static_cast<const Cubemap*>(Texture::FindTextureByID(GetDefaultTextureIDForDimension(kTexDimCube)));
    // Each face is one pixel of 4 bytes, so byte 20 begins the sixth face. Checking the last face
    // shows that the fill reached them all.
    EXPECT_EQ(cube->GetTextureData()->GetData()[5 * 4], 128) << "face 5";
    EXPECT_EQ(cube->GetSettings().m_WrapW, kTexWrapClamp);
}

TEST_F(BuiltinTexturesTest, EveryBuiltinNameUpToTheFirstSpecCubeIsBound)
{
    for (int32_t n = 0; n < 21; ++n)
    {
        EXPECT_NE(Slot(n).textureID, 0) << GetBuiltinTexEnvParamName(n);
        const Texture* texture = Texture::FindTextureByID(Slot(n).textureID);
        ASSERT_NE(texture, nullptr) << n;
        // The slot stores the dimension beside the ID, and the two must agree with the texture
        // they name.
        EXPECT_EQ(Slot(n).word1, static_cast<uint32_t>(texture->GetDimension())) << n;
    }
    EXPECT_EQ(Slot(kShaderTexEnvSpecCube1).textureID, 0);
    EXPECT_EQ(Slot(kShaderTexEnvProbeVolumeSH).textureID, 0);
    // The black cube and the first reflection cube share one texture, so an unset reflection adds
    // no light.
    EXPECT_EQ(Slot(kShaderTexEnvBlackCube).textureID, GetBlackCubeTextureID());
    EXPECT_EQ(Slot(kShaderTexEnvSpecCube0).textureID, GetBlackCubeTextureID());
    EXPECT_EQ(Slot(kShaderTexEnvShadowMask).textureID, GetWhiteTexture()->GetTextureID());
    for (int32_t n : {9, 10, 11, 13, 14, 15})
        EXPECT_EQ(Slot(n).textureID, GetBlackTextureID()) << n;
    EXPECT_EQ(GetBlackCubeTexture()->GetTextureData()->GetData()[0], 0);
    EXPECT_TRUE(s_Device->GetBuiltinParamValues().dirty);
}

TEST_F(BuiltinTexturesTest, MakingThemAgainDoesNothing)
{
    const TextureID white = GetWhiteTexture()->GetTextureID();
    // Clearing the log first means that whatever it holds afterwards came from the second call.
    s_Device->ClearLog();
    CreateBuiltinTextures();
    EXPECT_EQ(GetWhiteTexture()->GetTextureID(), white);
    EXPECT_TRUE(s_Device->GetLog().empty());
}

// Without volume textures and 16-bit alpha: checked in a child process, which
// makes its own set. The exit code names the first failed check.
int CheckWithoutVolumeTextures()
{
    PrepareBuiltinCaps(false, false);
    InitBuiltinShaderParamTables();
    // Static, so that the device outlives this function, while s_Device still points to it.
    static RecordingGfxDevice device;
    s_Device = &device;
    SetGfxDevice(&device);
    CreateBuiltinTextures();
    // An unbound slot has both words 0, the ID and the dimension.
    if (Slot(kShaderTexEnvDitherMaskLOD).textureID != 0 || Slot(kShaderTexEnvDitherMaskLOD).word1 != 0)
        return 2;
    if (GetDefaultTextureIDForDimension(kTexDim3D) != 0)
        return 3;
    // The flat mask does not depend on volume textures and must still be there.
    if (Slot(kShaderTexEnvDitherMaskLOD2D).textureID == 0)
        return 4;
    const Texture2D* attenuation = GetAttenuationTexture();
    // The 8-bit table takes one byte per entry, so the same indices, 0 and 1023, are again its
    // bright and dark ends.
    if (attenuation->GetTextureFormat() != kTexFormatAlpha8 || attenuation->GetTextureData()->GetData()[0] != 255 ||
        attenuation->GetTextureData()->GetData()[1023] != 0)
        return 5;
    SetGfxDevice(nullptr);
    return 0;
}

TEST(BuiltinTexturesDeathTest, WithoutVolumeTexturesTheVolumeDitherMaskIsUnbound)
{
    // This style starts the test program afresh for the child and runs only this test there. A
    // plain fork could inherit textures already made by the suite above, and creating them again
    // would do nothing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child at once, without exit handlers or static destructors, so its exit code
    // depends only on the checks.
    EXPECT_EXIT(std::_Exit(CheckWithoutVolumeTextures()), ::testing::ExitedWithCode(0), "");
}
} // namespace
