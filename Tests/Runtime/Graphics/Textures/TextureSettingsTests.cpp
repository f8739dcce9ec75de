/*
 * Checks how stored texture settings become the sampling parameters the device receives, and how
 * those settings are read and written. A table first runs the rules straight through
 * MakeSamplingParams; later tests change real textures or process-wide state and read the
 * recording device's log to see what was applied or uploaded. The capabilities, the anisotropy
 * mode and the master limit outlive a single texture, so tests set what they depend on and the
 * fixture puts these back. The last two tests cover the version 1 layout and the exact stored
 * bytes.
 */
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Graphics/Textures/GLTextureSettings.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
using TextureSettingsTest = TextureTest;

// The fields up to nonPowerOfTwo are inputs and the last line holds the expected results. Rows are
// filled by position, so moving a field here silently changes what a row means wherever the types
// still fit.
struct ApplyCase
{
    const char* name;
    GLTextureSettings settings;
    int32_t anisoMode;
    int32_t npot;
    bool mirrorOnce;
    // In the rows 2 stands for a 2D texture and 4 for a cubemap.
    int32_t dimension;
    bool hasMips;
    bool nonPowerOfTwo;
    int32_t filter, wrapU, wrapV, wrapW, aniso;
};

// The mip bias stays at its default, and wraps left out are 0, which is repeat.
GLTextureSettings Settings(int32_t filter, int32_t aniso, int32_t wrapU = 0, int32_t wrapV = 0, int32_t wrapW = 0)
{
    GLTextureSettings settings;
    settings.m_FilterMode = filter;
    settings.m_Aniso = aniso;
    settings.m_WrapU = wrapU;
    settings.m_WrapV = wrapV;
    settings.m_WrapW = wrapW;
    return settings;
}

TEST_F(TextureSettingsTest, ApplyRules)
{
    // Worked rows: wraps run from 0 to 3, so 7 becomes 3 and -2 becomes 0. Without mirror-once
    // support 3 falls back to 2 while 1 is untouched. Under restricted support the wraps 0, 2, 3
    // all become 1 on a 2D texture, but a cubemap keeps them.
    const ApplyCase cases[] = {
        {"trilinear without mips is bilinear", Settings(2, 1), kAnisoPerTexture, 2, true, 2, false, false, 1, 0, 0, 0, 1},
        {"trilinear with mips stays", Settings(2, 1), kAnisoPerTexture, 2, true, 2, true, false, 2, 0, 0, 0, 1},
        {"anisotropy 0 applies 1", Settings(1, 0), kAnisoPerTexture, 2, true, 2, true, false, 1, 0, 0, 0, 1},
        {"point filtering applies 1", Settings(0, 8), kAnisoPerTexture, 2, true, 2, true, false, 0, 0, 0, 0, 1},
        {"per texture clamps 20 to 16", Settings(1, 20), kAnisoPerTexture, 2, true, 2, true, false, 1, 0, 0, 0, 16},
        {"forced applies 9", Settings(1, 1), kAnisoForced, 2, true, 2, true, false, 1, 0, 0, 0, 9},
        {"disabled applies 1", Settings(1, 8), kAnisoDisabled, 2, true, 2, true, false, 1, 0, 0, 0, 1},
        {"mirror once without support is mirror", Settings(1, 1, 3, 3, 1), kAnisoPerTexture, 2, false, 2, true, false, 1, 2, 2, 1, 1},
        {"wraps out of range are clamped", Settings(1, 1, 7, -2, 0), kAnisoPerTexture, 2, true, 2, true, false, 1, 3, 0, 0, 1},
        {"restricted npot clamps a 2D texture", Settings(1, 1, 0, 2, 3), kAnisoPerTexture, 1, true, 2, false, true, 1, 1, 1, 1, 1},
        {"restricted npot keeps a cubemap", Settings(1, 1, 0, 2, 3), kAnisoPerTexture, 1, true, 4, false, true, 1, 0, 2, 3, 1},
        {"full npot keeps a 2D texture", Settings(1, 1, 0, 2, 3), kAnisoPerTexture, 2, true, 2, false, true, 1, 0, 2, 3, 1},
    };
    for (const ApplyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // These three settings outlive a row, so each row sets them all before computing;
        // otherwise a row would inherit the mode or capabilities of the one above it.
        Texture::SetAnisotropicFilteringForced(c.anisoMode, true);
        Caps().npotTextures = c.npot;
        Caps().hasMirrorOnce = c.mirrorOnce;
        const GfxTextureSamplingParams p = c.settings.MakeSamplingParams(c.dimension, c.hasMips, 1, kShadowSamplingLeave, c.nonPowerOfTwo);
        EXPECT_EQ(p.dimension, c.dimension);
        EXPECT_EQ(p.filter, c.filter);
        EXPECT_EQ(p.wrapU, c.wrapU);
        EXPECT_EQ(p.wrapV, c.wrapV);
        EXPECT_EQ(p.wrapW, c.wrapW);
        EXPECT_EQ(p.anisoLevel, c.aniso);
        EXPECT_EQ(p.hasMips, c.hasMips);
        EXPECT_EQ(p.colorSpace, 1);
        EXPECT_EQ(p.shadowSamplingMode, kShadowSamplingLeave);
    }
}

// The width 100 is not a power of two, so under restricted support the mirror wrap is applied as
// clamp, and without mips trilinear is applied as bilinear. The adjustment concerns the applied
// copy; the stored settings must still hold what the setters were given.
TEST_F(TextureSettingsTest, TextureAppliesWithItsOwnSizeAndKeepsTheStoredSettings)
{
    Caps().npotTextures = kNPOTRestricted;
    Texture2D* texture = MakeFilled(100, 64, kTexFormatRGBA32, false);
    texture->SetWrapMode(kTexWrapMirror);
    texture->SetFilterMode(kTexFilterTrilinear);
    const std::vector<std::string> calls = Calls("SetTextureParams");
    ASSERT_EQ(calls.size(), 2u);
    // The second call is compared because by then both the wrap and the filter change are in.
    EXPECT_EQ(calls[1], std::to_string(texture->GetMainTextureID()) + ", {2 1 1 1 1 1 0 false 0 2}");
    EXPECT_EQ(texture->GetSettings().m_FilterMode, kTexFilterTrilinear);
    EXPECT_EQ(texture->GetSettings().m_WrapU, kTexWrapMirror);
    // The same wrap for all three does not apply again.
    texture->SetWrapMode(kTexWrapMirror);
    EXPECT_EQ(Calls("SetTextureParams").size(), 2u);
}

// Both arguments are out of range: 0 is raised to 1 and 20 is lowered to 16, with one error for
// each side.
TEST_F(TextureSettingsTest, GlobalAnisoLimitsAreClampedAfterTheirErrors)
{
    Texture::SetGlobalAnisoLimits(0, 20);
    EXPECT_EQ(log.CountContaining("gUserMinAniso < 1"), 1u);
    EXPECT_EQ(log.CountContaining("gUserMaxAniso > 16"), 1u);
    EXPECT_EQ(Texture::GetUserMinAniso(), 1);
    EXPECT_EQ(Texture::GetUserMaxAniso(), 16);
}

TEST_F(TextureSettingsTest, AnisotropicModeReappliesEveryTexture)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    // Drops what creating the texture recorded, so the counts below cover just the mode changes.
    device.ClearLog();
    Texture::SetAnisotropicFiltering(kAnisoForced);
    ASSERT_EQ(Calls("SetTextureParams").size(), 1u);
    // The spaces around 9 keep it from matching a digit inside a longer number.
    EXPECT_NE(Calls("SetTextureParams")[0].find(" 9 "), std::string::npos);
    EXPECT_EQ(Texture::GetUserMinAniso(), 9);
    // The same mode again changes nothing.
    Texture::SetAnisotropicFiltering(kAnisoForced);
    EXPECT_EQ(Calls("SetTextureParams").size(), 1u);
    (void)texture;
}

// A limit of 1 halves the uploaded size once, so the 16 wide texture comes back 8 wide. Setting 0
// first matches the limit already in force and must upload nothing.
TEST_F(TextureSettingsTest, MasterLimitReloadsOnlyWhenItChanges)
{
    Texture2D* texture = MakeFilled(16, 16, kTexFormatRGBA32, true);
    texture->UploadTexture(false);
    device.uploads.clear();
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_TRUE(device.uploads.empty());
    Texture::SetMasterTextureLimit(1, true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 8);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
}

// The version 1 form: one wrap mode for all directions.
struct StoredSettingsV1
{
    // Gives the real type's name, so the old layout is presented to the reader as the same type.
    static const char* GetTypeString() { return "GLTextureSettings"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // These values all differ from the defaults of GLTextureSettings (1, 1, 0 and 0), so a field
    // the reader skipped would show up in the test.
    int32_t filter = 2, aniso = 3;
    float bias = 0.5f;
    int32_t wrapMode = 1;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(filter, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(bias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
};

TEST_F(TextureSettingsTest, VersionOneWrapModeReadsAsAllThreeWraps)
{
    StoredSettingsV1 stored;
    GLTextureSettings read;
    ReadUnderStoredLayout(stored, read);
    EXPECT_EQ(read.m_FilterMode, 2);
    EXPECT_EQ(read.m_Aniso, 3);
    EXPECT_FLOAT_EQ(read.m_MipBias, 0.5f);
    EXPECT_EQ(read.m_WrapU, 1);
    EXPECT_EQ(read.m_WrapV, 1);
    EXPECT_EQ(read.m_WrapW, 1);
}

// Six values of four bytes make 24 bytes, in the order filter, anisotropy, bias, then the three
// wraps. The bias 1.0f is 0x3F800000, stored low byte first as 0, 0, 0x80, 0x3F.
TEST_F(TextureSettingsTest, StoredFormIsSixValuesAndSwapsEachOne)
{
    GLTextureSettings settings = Settings(2, 4, 1, 2, 3);
    settings.m_MipBias = 1.0f;
    const std::vector<uint8_t> bytes = Write(settings);
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x80, 0x3F, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    std::vector<uint8_t> swapped = expected;
    // Reversing whole groups of four gives the opposite byte order because each of the values is
    // four bytes wide.
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
    GLTextureSettings read;
    ReadWith<SwappedStreamReadTransfer>(swapped, read);
    EXPECT_EQ(read, settings);
}
} // namespace
