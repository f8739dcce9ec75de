/*
 * Checks OpenGL ES textures at three depths: the tables that pair graphics formats with GL enums,
 * the context layer that allocates, binds, copies and deletes GL names, and the device textures
 * that upload by TextureID. The table tests need no context, while the others run on a fixture
 * that resets the layer's tracked state first. Results are judged by the GL calls in a trace, by
 * asking the driver or reading pixels back, and by captured log entries. TakeCalls and
 * TakeCallNames empty the trace, so a count covers just the calls since the last take, and where a
 * trace is constructed decides which calls it can see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesTextureFormats.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTestImages.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// These are row indices into the format table: below, row 8 is expected to be GL_RGBA8 and row 48
// GL_RGBA16F, and 115 is what GL_COMPRESSED_RGB8_ETC2 maps back to.
constexpr GraphicsFormat kRGBA8 = 8;
constexpr GraphicsFormat kRGBA16F = 48;
constexpr GraphicsFormat kRGB8ETC2 = 115;

// Compares whole strings, so it suits the output of TakeCallNames; entries from TakeCalls carry
// their arguments and would never match a bare name.
size_t CountNamed(const std::vector<std::string>& names, const char* name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), std::string(name)));
}

// The table's rows, laid out by hand where a condition picks the entry.
struct FormatRowCase
{
    GraphicsFormat format;
    // Compressed rows expect 0 for pixelFormat and type, since compressed uploads take neither.
    GLenum internalFormat, pixelFormat, type;
};

TEST(GlesTextureFormatTable, RowsFollowTheConditions)
{
    GlesTextureFormat es3[kGraphicsFormatCount];
    // The conditions are positional. The leading number is 2 here and 1 for the ES 2.0 table
    // below, and the last value is the Vivante switch.
    FillGlesTextureFormats(GlesTextureFormatConditions{2, true, false, true, false, true, true, false}, es3);
    const FormatRowCase es3Rows[] = {
        {3, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},          {4, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},         {16, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
        {48, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},         {52, GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {57, GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {61, GL_R8, GL_RED, GL_UNSIGNED_BYTE},            {66, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {75, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}, {84, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {85, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {113, GL_COMPRESSED_RGB8_ETC2, 0, 0},             {124, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 0},
        {135, GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0},   {136, 0, 0, 0},
        {140, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    };
    for (const FormatRowCase& row : es3Rows)
    {
        // The four checks are shared by all rows, so the trace is what names the failing row in
        // the output.
        SCOPED_TRACE(row.format);
        EXPECT_EQ(es3[row.format].internalFormat, row.internalFormat);
        EXPECT_EQ(es3[row.format].format, row.pixelFormat);
        EXPECT_EQ(es3[row.format].type, row.type);
        // Flag value 1 marks formats made with immutable storage. It is expected even on row 136,
        // whose formats are all 0, so the flag follows the conditions and not whether the row
        // names a format.
        EXPECT_EQ(es3[row.format].flags, 1u);
    }

    // OpenGL ES 2.0 without immutable storage, swizzle, 24-bit or packed depth, on a Vivante GPU.
    GlesTextureFormat es2[kGraphicsFormatCount];
    FillGlesTextureFormats(GlesTextureFormatConditions{1, false, true, false, true, false, false, true}, es2);
    // Rows 3, 4, 61 and 66 repeat the pixel format as internal format, which is how ES 2.0 takes
    // unsized formats. Without swizzle, row 61 turns from GL_R8 into GL_ALPHA. Without 24-bit and
    // packed depth, row 85 gets the same 16-bit entry as row 83 and so has no stencil.
    const FormatRowCase es2Rows[] = {
        {3, GL_SRGB_EXT, GL_SRGB_EXT, GL_UNSIGNED_BYTE}, {4, GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE},
        {48, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES},    {61, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
        {64, GL_SRGB_ALPHA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE}, {66, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
        {83, GL_DEPTH_COMPONENT16_NONLINEAR_NV, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {85, GL_DEPTH_COMPONENT16_NONLINEAR_NV, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {113, GL_ETC1_RGB8_OES, 0, 0},
    };
    for (const FormatRowCase& row : es2Rows)
    {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(es2[row.format].internalFormat, row.internalFormat);
        EXPECT_EQ(es2[row.format].format, row.pixelFormat);
        EXPECT_EQ(es2[row.format].type, row.type);
        EXPECT_EQ(es2[row.format].flags, 0u);
    }
    GlesTextureFormat vivante[kGraphicsFormatCount];
    // Differs from the es3 conditions in the last value alone, so a changed flag can only come
    // from the Vivante switch: row 89 loses it, row 95 keeps it.
    FillGlesTextureFormats(GlesTextureFormatConditions{2, true, false, true, false, true, true, true}, vivante);
    EXPECT_EQ(vivante[89].flags, 0u) << "S3TC on Vivante is not made immutable";
    EXPECT_EQ(vivante[95].flags, 1u);
}

TEST(GlesTextureFormatTable, InternalFormatsMapBackToGraphicsFormats)
{
    // The reverse lookup does not undo the table above. Several rows share one GL format, so one
    // of them has to be picked: GL_RGBA4 stands in rows 75 and 140 yet gives 55, and GL_R8 stands
    // in row 61 yet gives 5. ETC1 and ETC2 RGB both give 115, and an unknown value such as 0x1234
    // gives 8.
    const std::pair<GLenum, GraphicsFormat> cases[] = {
        {GL_R8, 5},          {GL_RGB8, 7},        {GL_RGBA4, 55},      {GL_RGBA16F, 48},  {GL_SRGB8, 3},
        {GL_SRGB8_ALPHA8, 4}, {GL_ALPHA, 61},      {GL_BGRA8_EXT, 66},  {GL_DEPTH_COMPONENT24, 84},
        {GL_DEPTH24_STENCIL8, 85}, {GL_ETC1_RGB8_OES, 115}, {GL_COMPRESSED_RGB8_ETC2, 115},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 131}, {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 90},
        {GL_COMPRESSED_SRGB8_ETC2, 8}, {GL_RGBA8, 8}, {0x1234, 8},
    };
    for (const auto& [internal, format] : cases)
        EXPECT_EQ(GraphicsFormatForGLInternalFormat(internal), format) << internal;
}

// Puts device textures on top of the base fixture's layer. Identifiers from NewId are deleted in
// TearDown, while GL names that a test takes straight from layer.GenTexture are that test's own to
// delete.
class GlesTextureTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked here before the layer is used. Returning early leaves textures null,
        // which TearDown relies on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The layer keeps its own record of bindings and the active unit, so that record is reset
        // before anything is built on it.
        layer.ResetState(contexts);
        TextureIdMap::Initialize();
        textures.reset(new GlesDeviceTextures(layer));
    }
    void TearDown() override
    {
        // Null means SetUp stopped early and the identifier map was never initialized, so there is
        // nothing to delete or destroy. Otherwise the order is the reverse of SetUp: textures,
        // then the map, then the base fixture.
        if (textures != nullptr)
        {
            // The list also holds identifiers that a test already deleted or never uploaded to, so
            // DeleteTexture has to cope with an identifier that has no record.
            for (TextureID id : m_Ids)
                textures->DeleteTexture(id);
            textures.reset();
            TextureIdMap::Destroy();
        }
        GlesContextTest::TearDown();
    }
    // Creates an identifier only; the GL name comes with the first upload, as
    // AFirstUploadMakesTheNameAndASecondReusesIt checks.
    TextureID NewId()
    {
        m_Ids.push_back(CreateTextureID());
        return m_Ids.back();
    }
    // Leaves the texture bound on the active unit, so a test that checks bindings should not call
    // this in between. A query that GL rejects writes nothing, and the result then stays -1.
    GLint TextureParameter(GLuint texture, GLenum target, GLenum name)
    {
        GLint value = -1;
        layer.BindTextureOnActiveUnit(texture, target);
        layer.GetEntryPoints().glGetTexParameteriv(target, name, &value);
        return value;
    }

    std::unique_ptr<GlesDeviceTextures> textures;

private:
    std::vector<TextureID> m_Ids;
};

TEST_F(GlesTextureTest, UploadedMipsSampleBackAsTheirBytes)
{
    // 4 x 4 level 0, 2 x 2 level 1, 1 x 1 level 2, each texel distinct.
    std::vector<uint8_t> texels;
    // 21 texels make 84 bytes. The factor 11 is odd, so byte values repeat only after 256 steps
    // and all 84 differ: byte 0 is 5, and byte 23 is 258, which wraps to 2.
    for (int i = 0; i < (16 + 4 + 1) * 4; ++i)
        texels.push_back(static_cast<uint8_t>(i * 11 + 5));
    // Index 3 is the first texel's alpha. With alpha at 255 throughout, red, green and blue are
    // what tell the texels apart.
    for (size_t i = 3; i < texels.size(); i += 4)
        texels[i] = 255;
    const TextureID id = NewId();
    textures->UploadTexture2D(id, kTexDim2D, texels.data(), texels.size(), 4, 4, kRGBA8, 3);
    const GlesTexture* record = GlesDeviceTextures::Find(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mipCount, 3);

    DeviceStateGLES state(layer);
    // The state is a local whose address is made current here, which is why the test ends by
    // setting null.
    SetCurrentDeviceStateGLES(&state);
    state.ResetStateObjects(contexts);
    GlesStateTestDevice device(state);
    GlesBlitProgram blit;
    ASSERT_TRUE(blit.Create(device, 1, false));

    // The target has the size of level 0, so each pixel covers exactly one texel and the read-back
    // can be compared byte for byte.
    CreateColorTarget(4, 4);
    device.SetViewport(RectInt{0, 0, 4, 4});
    blit.Blit(device, id);
    const std::vector<uint8_t> level0 = ReadPixels(0, 0, 4, 4);
    KeepRenderedImage("gles-texture-level0.png", 4, 4, level0);
    EXPECT_EQ(level0, std::vector<uint8_t>(texels.begin(), texels.begin() + 64));

    // Drawn at half size with nearest mip selection, the draw reads level 1.
    CreateColorTarget(2, 2);
    device.SetViewport(RectInt{0, 0, 2, 2});
    // Each target pixel now spans two texels of level 0 in each direction, and log2(4 / 2) = 1
    // selects level 1.
    blit.Blit(device, id);
    const std::vector<uint8_t> level1 = ReadPixels(0, 0, 2, 2);
    KeepRenderedImage("gles-texture-level1.png", 2, 2, level1);
    // Level 1 follows the 4 * 4 * 4 = 64 bytes of level 0 and takes 2 * 2 * 4 = 16, hence bytes 64
    // to 79. The last 4 bytes are level 2, which is not drawn.
    EXPECT_EQ(level1, std::vector<uint8_t>(texels.begin() + 64, texels.begin() + 80));
    EXPECT_TRUE(layer.CheckError("sampled upload", "", 0));
    blit.Destroy();
    SetCurrentDeviceStateGLES(nullptr);
}

TEST_F(GlesTextureTest, CompressedLevelsBelowOneBlockAreNotMade)
{
    GLuint texture = layer.GenTexture();
    // A 512 texture has ten levels down to 1 x 1, but ETC2 blocks are 4 x 4. 512 >> 7 = 4 is the
    // last level that fills a block, so levels 0 to 7 are made and the call answers 8, not the 10
    // asked for.
    EXPECT_EQ(layer.AllocateTextureStorage(texture, GL_TEXTURE_2D, kRGB8ETC2, 10, 512, 512, 1), 8);
    // GL_TEXTURE_MAX_LEVEL is the index of the last level, one less than the count.
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 7);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT), 1);
    EXPECT_TRUE(layer.CheckError("compressed storage", "", 0));
    layer.DeleteTexture(texture);
}

TEST_F(GlesTextureTest, OneUncompressedLevelFiltersNearestAndMakesNoMipmaps)
{
    GLuint texture = layer.GenTexture();
    GlesCallTrace trace(layer);
    EXPECT_EQ(layer.AllocateTextureStorage(texture, GL_TEXTURE_2D, kRGBA8, 1, 8, 8, 1), 1);
    const std::vector<std::string> calls = TakeCalls(trace);
    // GL's default minification filter reads mipmaps, so a one-level texture is given one that
    // does not. The trace prints enums as decimal numbers, and the expected text is built the same
    // way.
    EXPECT_NE(std::find(calls.begin(), calls.end(), FormatString("glTexParameteri(%d, %d, %d)", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST).c_str()),
              calls.end());
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("glGenerateMipmap"), std::string::npos) << call;
    layer.DeleteTexture(texture);
}

TEST_F(GlesTextureTest, ImmutableStorageIsKept)
{
    GLuint texture = layer.GenTexture();
    layer.AllocateTextureStorage(texture, GL_TEXTURE_2D, kRGBA8, 4, 8, 8, 1);
    GlesCallTrace trace(layer);
    // GL rejects a second glTexStorage2D on immutable storage. The layer finds this out with a
    // single parameter query and then leaves the texture alone: it stays 8 x 8 with four levels,
    // although the answer is the 1 level of the new request.
    EXPECT_EQ(layer.AllocateTextureStorage(texture, GL_TEXTURE_2D, kRGBA8, 1, 16, 16, 1), 1);
    const std::vector<std::string> names = TakeCallNames(trace);
    EXPECT_EQ(CountNamed(names, "glTexStorage2D"), 0u);
    EXPECT_EQ(CountNamed(names, "glTexParameteri"), 0u);
    EXPECT_EQ(CountNamed(names, "glGetTexParameteriv"), 1u);
    EXPECT_TRUE(layer.CheckError("kept storage", "", 0));
    layer.DeleteTexture(texture);
}

TEST_F(GlesTextureTest, DeletingABoundTextureUnbindsItsUnitsAndKeepsTheActiveOne)
{
    GLuint texture = layer.GenTexture();
    layer.BindTexture(0, texture, GL_TEXTURE_2D);
    layer.BindTexture(3, texture, GL_TEXTURE_2D);
    // Unit 5 holds neither binding, so if deletion switches units to clear 0 and 3, the checks
    // below show whether it switches back.
    layer.ActivateTextureUnit(5);
    layer.DeleteTexture(texture);
    // DeleteTexture takes the name by reference and overwrites it, so the caller is not left
    // holding a name that GL may hand out again.
    EXPECT_EQ(texture, kGlesInvalidName);
    EXPECT_EQ(layer.GetActiveTextureUnit(), 5);
    EXPECT_EQ(layer.GetBoundTexture(0), 0u);
    EXPECT_EQ(layer.GetBoundTexture(3), 0u);
    GLint active = 0;
    // GetActiveTextureUnit answers from the layer's record; this asks the driver, because the two
    // must agree or later binds would land on the wrong unit.
    layer.GetEntryPoints().glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, static_cast<GLint>(GL_TEXTURE0 + 5));
}

TEST_F(GlesTextureTest, CopyImageRunsOncePerLayerAndLevel)
{
    GLuint source = layer.GenTexture();
    GLuint destination = layer.GenTexture();
    layer.AllocateTextureStorage(source, GL_TEXTURE_2D_ARRAY, kRGBA8, 3, 8, 8, 2);
    layer.AllocateTextureStorage(destination, GL_TEXTURE_2D_ARRAY, kRGBA8, 3, 8, 8, 2);
    GlesCallTrace trace(layer);
    // Two layers times three levels make six copies, with the levels running fastest: call index =
    // layer * 3 + level. The size given is that of level 0 and halves with each level.
    layer.CopyTextureImage(source, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, 0, destination, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, 0, 2, 3, 8, 8, 1);
    const std::vector<std::string> calls = TakeCalls(trace);
    ASSERT_EQ(calls.size(), 6u);
    // An array layer is passed as the z offset with a depth of 1, which is why each layer needs a
    // call of its own.
    const auto copy = [&](int layerIndex, int level, int size) {
        return std::string(FormatString("glCopyImageSubData(%u, %d, %d, 0, 0, %d, %u, %d, %d, 0, 0, %d, %d, %d, 1)", source, GL_TEXTURE_2D_ARRAY,
                                        level, layerIndex, destination, GL_TEXTURE_2D_ARRAY, level, layerIndex, size, size)
                               .c_str());
    };
    EXPECT_EQ(calls[0], copy(0, 0, 8));
    // Index 2 is layer 0, level 2, where 8 >> 2 = 2 texels remain; index 4 below is 1 * 3 + 1, so
    // layer 1, level 1, with size 4.
    EXPECT_EQ(calls[2], copy(0, 2, 2));
    EXPECT_EQ(calls[4], copy(1, 1, 4));
    EXPECT_TRUE(layer.CheckError("copies", "", 0));
    layer.DeleteTexture(source);
    layer.DeleteTexture(destination);
}

// The driver's answer for the tile size, through the table.
void AnswerTileSize128(GLenum, GLenum, GLenum, GLsizei, GLint* value)
{
    *value = 128;
}

TEST_F(GlesTextureTest, ASparseSizeThatIsNoWholeNumberOfTilesFails)
{
    GlesEntryPoints& api = layer.GetEntryPoints();
    const auto saved = api.glGetInternalformativ;
    // Every internal format query now answers 128, whatever is asked, so the test does not depend
    // on the driver's sparse support.
    api.glGetInternalformativ = AnswerTileSize128;
    int32_t tileWidth = 0, tileHeight = 0, levels = 0;
    CapturedLog log;
    // 1000 / 128 is 7.8, between 7 tiles (896) and 8 tiles (1024), so creation has to fail with
    // exactly one error entry.
    EXPECT_FALSE(layer.CreateSparseTexture(GL_TEXTURE_2D, kRGBA8, 1, 1000, 1000, tileWidth, tileHeight, levels));
    // Put back before the ASSERT below, which would leave the test at once and keep the replaced
    // entry in the table.
    api.glGetInternalformativ = saved;
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is 128x128; "
                                        "trying to create texture of size 1000x1000");
    EXPECT_EQ(log.Entries()[0].mode, kLogModeError);
}

TEST_F(GlesTextureTest, SparseCreationWithoutSparseTexturesAnswersOneByOne)
{
    GetGraphicsCaps().hasSparseTextures = false;
    // The result packs two 32-bit numbers into 64 bits. The shift binds tighter than the or, so
    // the expected value has a 1 in each half: 0x100000001.
    EXPECT_EQ(textures->CreateSparseTexture(NewId(), 256, 256, kRGBA8, 1), 1ull | 1ull << 32);
}

TEST_F(GlesTextureTest, TheSameTextureOnOneUnitBindsOnce)
{
    const TextureID id = NewId();
    const uint8_t texel[4] = {1, 2, 3, 4};
    textures->UploadTexture2D(id, kTexDim2D, texel, 4, 1, 1, kRGBA8, 1);
    const GfxTextureParam binding{6, 0, id};
    // Tracing starts after the upload, so a bind made while uploading does not count towards the
    // one expected.
    GlesCallTrace trace(layer);
    textures->SetTextures(1, &binding);
    textures->SetTextures(1, &binding);
    EXPECT_EQ(CountNamed(TakeCallNames(trace), "glBindTexture"), 1u);
    EXPECT_EQ(textures->GetUnitTexture(6), GlesDeviceTextures::Find(id)->name);
    // This is the highest unit used plus one, 6 + 1 = 7, and not the number of textures bound,
    // which is one.
    EXPECT_EQ(textures->GetUnitsInUse(), 7);
}

TEST_F(GlesTextureTest, AFirstUploadMakesTheNameAndASecondReusesIt)
{
    const TextureID id = NewId();
    std::vector<uint8_t> texels(8 * 8 * 4, 7);
    GlesCallTrace trace(layer);
    textures->UploadTexture2D(id, kTexDim2D, texels.data(), texels.size(), 8, 8, kRGBA8, 1);
    // Taking the names also clears the trace, so the count after the second upload covers that
    // upload alone.
    EXPECT_EQ(CountNamed(TakeCallNames(trace), "glGenTextures"), 1u);
    const GlesTexture* record = GlesDeviceTextures::Find(id);
    ASSERT_NE(record, nullptr);
    const GLuint name = record->name;
    EXPECT_NE(name, 0u);
    EXPECT_EQ(record->target, static_cast<GLenum>(GL_TEXTURE_2D));
    textures->UploadTexture2D(id, kTexDim2D, texels.data(), texels.size(), 8, 8, kRGBA8, 1);
    EXPECT_EQ(CountNamed(TakeCallNames(trace), "glGenTextures"), 0u);
    // A changed name would leave dangling any GL name read from the record before the second
    // upload.
    EXPECT_EQ(GlesDeviceTextures::Find(id)->name, name);
    EXPECT_TRUE(layer.CheckError("uploads", "", 0));
}

TEST_F(GlesTextureTest, LevelsPastTheGivenBytesAreMadeWithoutReadingThem)
{
    // Bytes for level 0 only, three levels asked for: levels 1 and 2 get
    // storage without contents instead of a read past the buffer.
    std::vector<uint8_t> texels(4 * 4 * 4, 9);
    const TextureID id = NewId();
    // The whole chain would need 64 + 16 + 4 = 84 bytes, and 64 are given. The record must still
    // report three levels.
    textures->UploadTexture2D(id, kTexDim2D, texels.data(), texels.size(), 4, 4, kRGBA8, 3);
    const GlesTexture* record = GlesDeviceTextures::Find(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mipCount, 3);
    EXPECT_TRUE(layer.CheckError("short upload", "", 0));
    // Too few bytes for even level 0: nothing is read at all.
    const uint8_t texel[4] = {1, 2, 3, 4};
    // Level 0 needs 64 bytes and gets 4.
    textures->UploadTexture2D(NewId(), kTexDim2D, texel, sizeof(texel), 4, 4, kRGBA8, 1);
    EXPECT_TRUE(layer.CheckError("short first level", "", 0));
}

// Whether a traced image upload hands the driver a null pointer: its last argument.
bool UploadsFromNull(const core::string& call)
{
    const std::string text(call.c_str());
    // rfind with position 0 matches at the start only. The prefixes take in the 2D and 3D forms,
    // and glCompressedTex covers both image and sub-image calls; glTexStorage calls carry no data
    // and do not match.
    const bool upload = text.rfind("glTexImage", 0) == 0 || text.rfind("glTexSubImage", 0) == 0 || text.rfind("glCompressedTex", 0) == 0;
    // A null pointer is traced as 0. The space in the pattern matters: a call ending in " 10)" has
    // "10)" as its last three characters and is not taken for null.
    return upload && text.size() > 3 && text.compare(text.size() - 3, 3, " 0)") == 0;
}

TEST_F(GlesTextureTest, LevelsTheBytesDoNotCoverUploadZerosNotNullData)
{
    struct Case
    {
        const char* name;
        int32_t size;
        size_t bytes;     // given, of the level chain
        int32_t levels;
    };
    const Case cases[] = {
        {"a 2D level 0 short by one byte", 16, 16 * 16 * 4 - 1, 1},
        {"no bytes for levels 1 to 4", 16, 16 * 16 * 4, 5},
        {"no bytes at all", 8, 0, 4},
    };
    for (const Case& c : cases)
    {
        // Bytes of 0x77 where given, so a level read from them is not zero.
        const std::vector<uint8_t> texels(std::max<size_t>(c.bytes, 1), 0x77);
        // Scratch of the level's size, filled and given back first: a level
        // uploaded from it unzeroed would show it.
        for (int i = 0; i < 4; ++i)
        {
            // This is the byte size of an RGBA8 level 0, 1024 for size 16 and 256 for size 8, so a
            // later scratch request of that size may get the same memory back.
            void* stale = KESTU_MALLOC(kMemTempAlloc, static_cast<size_t>(c.size) * c.size * 4);
            std::memset(stale, 0xA5, static_cast<size_t>(c.size) * c.size * 4);
            KESTU_FREE(kMemTempAlloc, stale);
        }
        const TextureID id = NewId();
        GlesCallTrace trace(layer);
        textures->UploadTexture2D(id, kTexDim2D, c.bytes != 0 ? texels.data() : nullptr, c.bytes, c.size, c.size, kRGBA8, c.levels);
        // Checked before the level is read back, so the calls looked at are those of the upload.
        // This is also what covers the smaller levels, since only level 0 is read.
        for (const core::string& call : trace.GetCalls())
            EXPECT_FALSE(UploadsFromNull(call)) << c.name << ": " << call.c_str();
        const GlesTexture* record = GlesDeviceTextures::Find(id);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->mipCount, c.levels) << c.name;
        const std::vector<uint8_t> level0 = ReadTextureLevel0(layer, record->name, c.size, c.size);
        // A level counts as covered only when all of its bytes are given. In the first case 1023
        // of 1024 bytes are there, so the whole level is expected to be zero, not just its last
        // byte.
        const bool covered = c.bytes >= static_cast<size_t>(c.size) * c.size * 4;
        EXPECT_EQ(level0, std::vector<uint8_t>(static_cast<size_t>(c.size) * c.size * 4, covered ? 0x77 : 0)) << c.name;
        EXPECT_TRUE(layer.CheckError(c.name, "", 0));
    }
}

TEST_F(GlesTextureTest, AFormatTheDeviceCannotSampleIsConvertedLevelByLevel)
{
    // Pretend RGBA16F cannot be sampled: its fallback chain ends at RGBA32F.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.formatUsage[kRGBA16F] &= ~(1u << GraphicsCaps::kFormatUsageSampleBit);
    const GraphicsFormat converted = caps.GetSampleCompatibleFormat(kRGBA16F);
    ASSERT_NE(converted, 0u);
    // Both checks guard the rest of the test: without a different, usable format the upload would
    // convert nothing and prove nothing.
    ASSERT_NE(converted, kRGBA16F);

    // Half floats 1.0 (0x3C00) and 0.5 (0x3800) over two levels.
    std::vector<uint16_t> halves(4 * 4 * 4 + 2 * 2 * 4, 0x3C00);
    // Level 0 is 4 * 4 texels of four halves, so 64 values, and level 1 starts at index 64. The
    // upload takes its size in bytes, hence 80 * 2 = 160.
    std::fill(halves.begin() + 64, halves.end(), 0x3800);
    const TextureID id = NewId();
    GlesCallTrace trace(layer);
    textures->UploadTexture2D(id, kTexDim2D, reinterpret_cast<const uint8_t*>(halves.data()), halves.size() * 2, 4, 4, kRGBA16F, 2);
    const GlesTexture* record = GlesDeviceTextures::Find(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, converted);
    EXPECT_EQ(record->internalFormat, layer.GetTextureFormat(converted).internalFormat);
    EXPECT_EQ(CountNamed(TakeCallNames(trace), "glTexSubImage2D"), 2u) << "one upload per level, in the converted format";
    EXPECT_TRUE(layer.CheckError("converted upload", "", 0));
}

TEST_F(GlesTextureTest, ACompressedFormatWithoutSamplingOrDecoderUploadsClearedLevels)
{
    // ATC RGB: Mesa cannot sample it and the engine has no decoder, so the
    // RGBA8 level it is converted to stays as it was cleared. Scratch memory
    // of the level's size, filled and given back first, would otherwise be
    // what the level shows.
    const GraphicsFormat atc = GetGraphicsFormat(kTexFormatATC_RGB, 0);
    ASSERT_EQ(GetGraphicsCaps().GetSampleCompatibleFormat(atc), kRGBA8) << "this test needs a device without ATC";
    for (int i = 0; i < 4; ++i)
    {
        // 16 * 16 * 4 is the size of the converted RGBA8 level, not of the much smaller compressed
        // one.
        void* stale = KESTU_MALLOC(kMemTempAlloc, 16 * 16 * 4);
        std::memset(stale, 0xA5, 16 * 16 * 4);
        KESTU_FREE(kMemTempAlloc, stale);
    }
    // Non-zero input, so compressed bytes copied through as if they were pixels would show up in
    // the read-back.
    const std::vector<uint8_t> blocks(ComputeMipChainSize(16, 16, kTexFormatATC_RGB, 2), 0x5A);
    const TextureID id = NewId();
    CapturedLog log;
    // Nothing below checks the entries; the capture just keeps whatever the upload logs off the
    // console.
    log.SetSuppressConsole(true);
    textures->UploadTexture2D(id, kTexDim2D, blocks.data(), blocks.size(), 16, 16, atc, 2);
    const GlesTexture* record = GlesDeviceTextures::Find(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, kRGBA8);
    EXPECT_EQ(ReadTextureLevel0(layer, record->name, 16, 16), std::vector<uint8_t>(16 * 16 * 4, 0));
    EXPECT_TRUE(layer.CheckError("undecodable upload", "", 0));
}

TEST_F(GlesTextureTest, MipCountsPastTheSizeAreCutToTheLevelsItHas)
{
    // 4 x 4 has three levels (4, 2, 1), however many are asked for.
    std::vector<uint8_t> texels(ComputeMipChainSize(4, 4, kTexFormatRGBA32, 3), 3);
    // 4 is one too many. 33 would let a level index reach 32, where shifting a 32-bit size is
    // undefined, and 1000 is far beyond that.
    for (const int32_t asked : {4, 33, 1000})
    {
        const TextureID id = NewId();
        textures->UploadTexture2D(id, kTexDim2D, texels.data(), texels.size(), 4, 4, kRGBA8, asked);
        ASSERT_NE(GlesDeviceTextures::Find(id), nullptr);
        EXPECT_EQ(GlesDeviceTextures::Find(id)->mipCount, 3) << asked << " levels asked for";
    }
    // A volume counts its depth too: 2 x 2 x 8 has four.
    const TextureID volume = NewId();
    std::vector<uint8_t> voxels(4096, 1);
    // The levels are 2 x 2 x 8, 1 x 1 x 4, 1 x 1 x 2 and 1 x 1 x 1, with width and height held at
    // 1 while the depth still halves. They need 128 + 16 + 8 + 4 = 156 bytes, so the buffer is
    // ample.
    textures->UploadTexture3D(volume, voxels.data(), voxels.size(), 2, 2, 8, kRGBA8, 1000);
    ASSERT_NE(GlesDeviceTextures::Find(volume), nullptr);
    EXPECT_EQ(GlesDeviceTextures::Find(volume)->mipCount, 4);
    EXPECT_TRUE(layer.CheckError("clamped mips", "", 0));
}

TEST_F(GlesTextureTest, CopyingBetweenFormatGroupsLogsAndCopiesNothing)
{
    const TextureID a = NewId();
    const TextureID b = NewId();
    textures->UploadTexture2D(a, kTexDim2D, nullptr, 0, 4, 4, kRGBA8, 1);
    textures->UploadTexture2D(b, kTexDim2D, nullptr, 0, 4, 4, kRGBA16F, 1);
    CapturedLog log;
    GlesCallTrace trace(layer);
    textures->CopyTexture(a, b);
    // The formats are compared before any GL call. A copy needs equal texel sizes, and here they
    // are 4 bytes for RGBA8 and 8 for four half floats.
    EXPECT_EQ(trace.GetCallCount(), 0u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=%d, "
                           "blockSize=4 ; dst=%d, blockSize=8)",
                           GL_RGBA8, GL_RGBA16F)
                  .c_str());
    EXPECT_EQ(log.Entries()[0].line, 1377);

    log.Clear();
    // No texture was uploaded under this identifier, so the lookup of the destination fails while
    // the source is still valid.
    textures->CopyTexture(a, 0x7FFFFFF0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("could not find destination GL texture object"), std::string::npos);
}

TEST_F(GlesTextureTest, DeviceDeletionUnbindsTheUnitsAndForgetsTheIdentifier)
{
    const TextureID id = NewId();
    textures->UploadTexture2D(id, kTexDim2D, nullptr, 0, 4, 4, kRGBA8, 1);
    const GfxTextureParam bindings[2] = {{0, 0, id}, {3, 0, id}};
    textures->SetTextures(2, bindings);
    textures->DeleteTexture(id);
    EXPECT_EQ(GlesDeviceTextures::Find(id), nullptr);
    // The device textures and the layer each keep a record of bindings, and both have to forget
    // the texture. GL can reuse a deleted name, and a stale record would then make a needed bind
    // look redundant.
    EXPECT_EQ(textures->GetUnitTexture(0), 0u);
    EXPECT_EQ(textures->GetUnitTexture(3), 0u);
    EXPECT_EQ(layer.GetBoundTexture(3), 0u);
}
} // namespace
