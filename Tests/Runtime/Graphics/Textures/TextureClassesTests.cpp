// Cubemaps, cube arrays, 2D arrays and volumes: initialisation refusals,
// their buffers, device uploads and mip rebuilding on the recording device.
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include <functional>
#include <sstream>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/CubemapArray.h"
#include "Runtime/Graphics/Textures/Texture2DArray.h"
#include "Runtime/Graphics/Textures/Texture3D.h"

namespace
{
// Fixture for the tests in this part. It switches on the optional texture kinds that the classes
// check for and owns the cube arrays it creates. Upload expectations are read back from the text
// of recorded device calls, and refusals from the recorded log, so a test touches no real graphics
// device.
class TextureClassesTest : public TextureTest
{
protected:
    TextureClassesTest()
    {
        // Without these capabilities an initialisation would be refused before the behaviour under
        // test is reached. Single refusal cases switch one of them off again.
        Caps().has2DArrayTexture = Caps().has3DTexture = Caps().hasCubemapArrayTexture = true;
        // The limit is set here because two refusal cases depend on its exact value or on
        // overriding it: a 2D array depth of 2049 exceeds it by just one.
        Caps().maxTextureArraySlices = 2048;
    }
    // The derived destructor runs before the base destructor, so the cube arrays are destroyed
    // while the base fixture still exists.
    ~TextureClassesTest() override
    {
        for (CubemapArray* array : m_CubeArrays)
            Object::DestroyObjectImmediately(array);
    }

    // Creates the cube array directly and records it in m_CubeArrays, which is what gets it
    // destroyed at the end of the test. A cube array created any other way in a test would need
    // its own cleanup.
    CubemapArray* MakeCubeArray()
    {
        CubemapArray* array = CubemapArray::CreateObjectFromCode(kCreatedFromCodeAwakeMode, kMemTexture);
        m_CubeArrays.push_back(array);
        return array;
    }

    // The arguments of a recorded call.
    static std::vector<std::string> Arguments(const std::string& call)
    {
        // Splits at commas and strips leading spaces, so "7, 84" becomes "7" and "84". Each
        // argument needs at least one character that is not a space: for a blank one
        // find_first_not_of gives npos, and substr then throws.
        std::vector<std::string> arguments;
        std::stringstream stream(call);
        std::string argument;
        while (std::getline(stream, argument, ','))
            arguments.push_back(argument.substr(argument.find_first_not_of(' ')));
        return arguments;
    }

    // True when the first size bytes all equal value. A size of 0 also gives true, so a test
    // should check the expected size separately, and data must point to at least size bytes.
    static bool AllBytesAre(const uint8_t* data, uint64_t size, uint8_t value)
    {
        for (uint64_t i = 0; i < size; ++i)
            if (data[i] != value)
                return false;
        return true;
    }

private:
    // Every cube array from MakeCubeArray, owned by the fixture until its destructor.
    std::vector<CubemapArray*> m_CubeArrays;
};

TEST_F(TextureClassesTest, InitialisationRefusalsLogTheirMessageAgainstTheTexture)
{
    // One attempt at initialisation. caps adjusts the device capabilities first, then init builds
    // a texture, reports its instance ID through the reference and returns whether InitTexture
    // accepted the arguments.
    struct Case
    {
        const char* what;
        std::function<void(GraphicsCaps&)> caps;
        std::function<bool(InstanceID&)> init;
        const char* message; // null: accepted
    };
    // Each of these four helpers returns a second lambda and builds nothing yet. The texture must
    // be created only after the case has adjusted the capabilities, and the arguments are captured
    // by copy because the helper's parameters are gone by the time the inner lambda runs.
    const auto cube = [this](int32_t width, int32_t height, int32_t flags, int32_t mipCount) {
        return [=, this](InstanceID& id) {
            Cubemap* texture = Make<Cubemap>();
            // The ID is stored before InitTexture runs, so it is available for the comparison with
            // the log even when initialisation is refused.
            id = texture->GetInstanceID();
            return texture->InitTexture(width, height, kTexFormatRGBA32, flags, 6, mipCount);
        };
    };
    // The single width serves for both sides, so a case can only fail on its range, its cubemap
    // count or platform support, not on being non-square.
    const auto cubeArray = [this](int32_t width, int32_t count) {
        return [=, this](InstanceID& id) {
            CubemapArray* texture = MakeCubeArray();
            id = texture->GetInstanceID();
            return texture->InitTexture(width, width, count, kTexFormatRGBA32, false);
        };
    };
    const auto volume = [this](int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mips) {
        return [=, this](InstanceID& id) {
            Texture3D* texture = Make<Texture3D>();
            id = texture->GetInstanceID();
            return texture->InitTexture(width, height, depth, format, mips);
        };
    };
    const auto array = [this](int32_t width, int32_t height, int32_t depth) {
        return [=, this](InstanceID& id) {
            Texture2DArray* texture = Make<Texture2DArray>();
            id = texture->GetInstanceID();
            return texture->InitTexture(width, height, depth, kTexFormatRGBA32, false);
        };
    };
    const auto none = [](GraphicsCaps&) {};
    // Turns on the restricted rule for sizes that are not powers of two. The cases below show it
    // refusing such sizes when mips are asked for and still accepting a 3x4x4 volume without them.
    const auto restricted = [](GraphicsCaps& caps) { caps.npotTextures = kNPOTRestricted; };
    // The numbers sit right at the limits. With 12 slices and six faces per cubemap, 12 / 6 = 2
    // cubemaps fit, so 3 are refused. A width of -1 compared as unsigned becomes 4294967295, far
    // above 2048. With mips under the restricted rule the same -1 gets the NPOT message instead,
    // which pins the NPOT check ahead of the range check. A 48x48 cubemap is refused with 7
    // explicit mips but accepted when the count is -1.
    const std::vector<Case> cases = {
        {"non-square cubemap", none, cube(64, 32, 0, -1), "Cubemap faces must be square"},
        {"NPOT cubemap with mips", restricted, cube(48, 48, kTextureInitMipmap, 7), "NPOT Cubemaps are not supported"},
        {"NPOT cubemap, derived mips", restricted, cube(48, 48, kTextureInitMipmap, -1), nullptr},
        {"cube array past the slices", [](GraphicsCaps& caps) { caps.maxTextureArraySlices = 12; }, cubeArray(4, 3),
         "TextureCubeArray has out of range cubemap count (got 3 max supported 2)"},
        {"cube array width 0", none, cubeArray(0, 1), "TextureCubeArray has out of range width (got 0 max supported 16384)"},
        {"cube array unsupported", [](GraphicsCaps& caps) { caps.hasCubemapArrayTexture = false; }, cubeArray(4, 1),
         "TextureCubeArray is not supported on this platform/GPU"},
        {"volume 4096 wide", none, volume(4096, 4, 4, kTexFormatRGBA32, false),
         "Texture3D has out of range width / height / depth (4096x4x4, max allowed 2048)"},
        {"volume 2049 wide", none, volume(2049, 4, 4, kTexFormatRGBA32, false),
         "Texture3D has out of range width / height / depth (2049x4x4, max allowed 2048)"},
        {"volume -1 wide, compared unsigned", none, volume(-1, 4, 4, kTexFormatRGBA32, false),
         "Texture3D has out of range width / height / depth (-1x4x4, max allowed 2048)"},
        {"volume -1 wide with mips, restricted", restricted, volume(-1, 4, 4, kTexFormatRGBA32, true), "NPOT Texture3D is not supported (-1x4x4)"},
        {"NPOT volume with mips", restricted, volume(3, 4, 4, kTexFormatRGBA32, true), "NPOT Texture3D is not supported (3x4x4)"},
        {"NPOT volume without mips", restricted, volume(3, 4, 4, kTexFormatRGBA32, false), nullptr},
        {"compressed volume", none, volume(4, 4, 4, kTexFormatDXT1, false), "Texture3D does not support compressed formats (format 10)"},
        {"2D array width 0", none, array(0, 4, 1), "Texture2DArray has out of range width (got 0 max supported 16384)"},
        {"2D array depth past the slices", none, array(4, 4, 2049), "Texture2DArray has out of range depth (got 2049 max supported 2048)"},
        {"2D array unsupported", [](GraphicsCaps& caps) { caps.has2DArrayTexture = false; }, array(4, 4, 1),
         "Texture2DArray is not supported on this platform/GPU"},
    };
    // Taken after the fixture's constructor has run, so it includes the capabilities enabled
    // there.
    const GraphicsCaps saved = Caps();
    for (const Case& c : cases)
    {
        // Restoring first keeps one case's change, such as a disabled texture kind or a lowered
        // slice limit, from leaking into the next.
        Caps() = saved;
        c.caps(Caps());
        // Entries left by the previous case would spoil the exact count and the index 0 used
        // below.
        log.Clear();
        InstanceID id = kInstanceIDNone;
        const bool accepted = c.init(id);
        // Acceptance and a null message must go together: a refusal with no expected message fails
        // here, and so does an acceptance where a message was expected.
        EXPECT_EQ(accepted, c.message == nullptr) << c.what;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(log.Entries().empty()) << c.what;
            continue;
        }
        // A fatal assertion, because the next lines index entry 0. It ends the whole test, so
        // later cases do not run after a failure here.
        ASSERT_EQ(log.Entries().size(), 1u) << c.what;
        EXPECT_EQ(log.Entries()[0].message, c.message) << c.what;
        // The logged ID must be that of the texture this case created, which shows that the error
        // is tied to the object and not merely printed.
        EXPECT_EQ(log.Entries()[0].instanceID, id) << c.what;
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError) << c.what;
    }
}

// Checks sizes and initial contents together, before anything writes to the buffers. The two array
// classes start out as 0xFF and the volume as 0xCD.
TEST_F(TextureClassesTest, FreshBuffersHoldTheirFillBytes)
{
    CubemapArray* cubes = MakeCubeArray();
    ASSERT_TRUE(cubes->InitTexture(1, 1, 1, kTexFormatRGBA32, false));
    // Six faces of one RGBA32 texel each: 6 * 1 * 1 * 4 = 24 bytes, with 4 bytes per face.
    EXPECT_EQ(cubes->GetDataSize(), 24u);
    EXPECT_EQ(cubes->GetFaceSize(), 4u);
    EXPECT_TRUE(AllBytesAre(cubes->GetImageData(), 24, 0xFF));

    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, kTexFormatRGBA32, false));
    // One slice is 4 * 4 * 4 = 64 bytes, and three slices make 192. There are no mips here, so a
    // slice is just its top level.
    EXPECT_EQ(array->GetSliceSize(), 64u);
    EXPECT_EQ(array->GetDataSize(), 192u);
    EXPECT_TRUE(AllBytesAre(array->GetImageData(), 192, 0xFF));

    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->GetMipmapCount(), 3);
    // Depth halves along with width and height, so the levels hold 64, 8 and 1 texels: 73 * 4 =
    // 292 bytes. A 2D array would keep its slice count at each level.
    EXPECT_EQ(volume->GetDataSize(), 292u);
    // The allocation is 4 bytes larger than the data. The fill check below covers all 296 bytes,
    // so those extra bytes must carry the fill value too.
    EXPECT_EQ(volume->GetAllocatedSize(), 296u);
    EXPECT_TRUE(AllBytesAre(volume->GetImageData(), 296, 0xCD));
    EXPECT_FLOAT_EQ(volume->GetTexelSizeX(), 0.25f);
}

TEST_F(TextureClassesTest, UploadsGoThroughTheDeviceOperationOfEachClass)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, kTexFormatRGBA32, true));
    // Set before Apply, because the upload is the point where a non-readable texture may give up
    // its buffer. The three classes differ in this, which the checks after each upload show.
    array->SetIsReadable(false);
    array->Apply(false);
    ASSERT_EQ(Calls("UploadTexture2DArray").size(), 1u);
    std::vector<std::string> args = Arguments(Calls("UploadTexture2DArray")[0]);
    EXPECT_EQ(args[0], std::to_string(array->GetTextureID()));
    // The second recorded argument is left out of the comparison. The first compared value is the
    // size of one slice with its mips, 64 + 16 + 4 = 84 bytes, not the 252 bytes of all three
    // slices.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 2, args.end()),
              (std::vector<std::string>{"84", "4", "4", "3", std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "3", "0"}));
    EXPECT_NE(array->GetImageData(), nullptr) << "a non-readable 2D array keeps its buffer";
    EXPECT_TRUE(array->IsUploaded());
    // After the upload the texture can also be found through its identifier, and the lookup must
    // return this same object.
    EXPECT_EQ(Texture::FindTextureByID(array->GetTextureID()), array);

    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    volume->SetIsReadable(false);
    volume->Apply(false);
    ASSERT_EQ(Calls("UploadTexture3D").size(), 1u);
    args = Arguments(Calls("UploadTexture3D")[0]);
    // Here the size is that of the whole volume with its mips, 292 bytes, in contrast to the
    // per-slice size of the 2D array.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 2, args.end()),
              (std::vector<std::string>{"292", "4", "4", "4", std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "3", "0"}));
    EXPECT_EQ(volume->GetImageData(), nullptr) << "a non-readable volume frees its buffer";
    // Freeing the buffer also resets the reported size, so the size cannot be used after the
    // upload to learn how much was sent.
    EXPECT_EQ(volume->GetDataSize(), 0u);

    CubemapArray* cubes = MakeCubeArray();
    ASSERT_TRUE(cubes->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    cubes->SetIsReadable(false);
    cubes->Apply(false);
    ASSERT_EQ(Calls("UploadTextureCubeArray").size(), 1u);
    args = Arguments(Calls("UploadTextureCubeArray")[0]);
    // The size is one face, 2 * 2 * 4 = 16 bytes, although the two cubemaps hold twelve such
    // faces.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 2, args.end()),
              (std::vector<std::string>{"16", "2", "2", std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "1", "0"}));
    EXPECT_NE(cubes->GetImageData(), nullptr) << "a cube array keeps its data, readable or not";

    // Unloading deletes the device texture and keeps the identifier.
    const TextureID id = volume->GetTextureID();
    // The identifier was read before unloading, so the checks below can compare it with the
    // deleted one and with the one the volume still has. Comparing the complete list of delete
    // calls also shows that none of the earlier steps deleted a texture.
    volume->UnloadFromGfxDevice(false);
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_EQ(Calls("DeleteTexture"), std::vector<std::string>{std::to_string(id)});
    EXPECT_EQ(volume->GetTextureID(), id);
}

TEST_F(TextureClassesTest, AwakeningWithoutABufferUploadsNothing)
{
    // Both awake modes are tried on textures that were never initialised and so have no buffer to
    // send.
    for (const int mode : {0, kCreatedFromCodeAwakeMode})
    {
        Make<Texture3D>()->AwakeAfterLoad(mode);
        Make<Texture2DArray>()->AwakeAfterLoad(mode);
        MakeCubeArray()->AwakeAfterLoad(mode);
    }
    EXPECT_TRUE(device.LogOf({"UploadTexture3D", "UploadTexture2DArray", "UploadTextureCubeArray"}).empty());
    // The counterpart to the loop: the same awake call does upload once there is a buffer. Without
    // it, the empty log above would also pass if awakening never uploaded at all.
    Texture3D* filled = Make<Texture3D>();
    ASSERT_TRUE(filled->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    filled->AwakeAfterLoad(0);
    EXPECT_EQ(Calls("UploadTexture3D").size(), 1u);
}

TEST_F(TextureClassesTest, CubemapUploadsSixFacesAndSamplesClamped)
{
    Cubemap* cube = Make<Cubemap>();
    // An image count of 1 is passed on purpose. The cubemap must still end up with six images, as
    // the next checks require.
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipmap, 1, -1));
    ASSERT_EQ(cube->GetTextureData()->GetImageCount(), 6);
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);
    // Repeat and mirror are set before Apply so that the clamp values read afterwards can only
    // come from the cubemap's own handling and not from the settings made here.
    cube->SetWrapMode(kTexWrapRepeat);
    cube->GetSettings().m_WrapV = kTexWrapMirror;
    cube->Apply();
    ASSERT_EQ(Calls("UploadTextureCube").size(), 1u);
    const std::vector<std::string> args = Arguments(Calls("UploadTextureCube")[0]);
    // Each face 64 + 16 + 4 bytes.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 2, args.end()),
              (std::vector<std::string>{"504", "84", "4", std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "3", "1"}));
    const GLTextureSettings& settings = cube->GetSettings();
    EXPECT_EQ(settings.m_WrapU, kTexWrapClamp);
    EXPECT_EQ(settings.m_WrapV, kTexWrapClamp);
    EXPECT_EQ(settings.m_WrapW, kTexWrapClamp);
    EXPECT_TRUE(cube->IsUploaded());
    // Readability was not changed in this test, so the faces must survive the upload. The next
    // test covers the opposite case.
    EXPECT_NE(cube->GetTextureData(), nullptr);
}

TEST_F(TextureClassesTest, NonReadableCubemapLosesItsFacesAtUpload)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipmap, 6, -1));
    cube->SetIsReadable(false);
    // Uploads the faces as they are and then drops them, since the cubemap is not readable.
    cube->UploadWithoutMipRebuild();
    EXPECT_EQ(cube->GetTextureData(), nullptr);
    // With the faces gone there is nothing to rebuild from. The call must report this through the
    // face check and return, not read the freed data.
    cube->RebuildMipMap();
    EXPECT_EQ(log.CountContaining("Cubemap must have 6 faces"), 1u);
}

TEST_F(TextureClassesTest, CompressedMipRebuildsAreRefusedAndChangeNothing)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatDXT1, kTextureInitMipmap, 6, -1));
    // A copy of the bytes, not a pointer, because the comparison after the rebuild needs the old
    // contents even if the live buffer was written to.
    const std::vector<uint8_t> before(cube->GetTextureData()->GetData(), cube->GetTextureData()->GetData() + cube->GetTextureData()->GetImagesByteSize());
    cube->RebuildMipMap();
    EXPECT_EQ(log.CountContaining("Rebuilding mipmaps of compressed textures is not supported"), 1u);
    EXPECT_EQ(std::vector<uint8_t>(cube->GetTextureData()->GetData(), cube->GetTextureData()->GetData() + before.size()), before);

    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(8, 8, 2, kTexFormatDXT1, true));
    array->RebuildMipMap();
    EXPECT_EQ(log.CountContaining("Rebuilding mipmaps of compressed 2DArray textures is not supported"), 1u);
    // No copy is needed for the array: initialisation filled it with 0xFF, so any byte written by
    // a rebuild would most likely break the uniform fill.
    EXPECT_TRUE(AllBytesAre(array->GetImageData(), array->GetDataSize(), 0xFF));
}

// Each top level gets one uniform value, so the smaller level must have that same value however
// the texels are averaged. Different values per slice or face reveal a rebuild that reads from the
// wrong one.
TEST_F(TextureClassesTest, MipRebuildsFillEveryFaceAndSliceFromTheirTopLevel)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    // The 2x2 RGBA32 top level takes 16 bytes, so byte 16 of a slice is the first byte of its 1x1
    // level. That byte still holds 0xFF until the rebuild.
    std::memset(array->GetImageData(), 0x40, 16);
    std::memset(array->GetImageData() + array->GetSliceSize(), 0x80, 16);
    array->RebuildMipMap();
    EXPECT_EQ(array->GetImageData()[16], 0x40) << "slice 0's 1 x 1 level";
    EXPECT_EQ(array->GetImageData()[array->GetSliceSize() + 16], 0x80);

    CubemapArray* cubes = MakeCubeArray();
    ASSERT_TRUE(cubes->InitTexture(2, 2, 1, kTexFormatRGBA32, true));
    // The faces get 0, 10, 20 and so on up to 50. None equals the initial 0xFF, so a face that was
    // skipped also fails the check.
    for (int32_t face = 0; face < 6; ++face)
        std::memset(cubes->GetImageData() + cubes->GetFaceSize() * static_cast<uint32_t>(face), 10 * face, 16);
    cubes->RebuildMipMap();
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_EQ(cubes->GetImageData()[cubes->GetFaceSize() * static_cast<uint32_t>(face) + 16], 10 * face) << face;

    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    // The top level is 2 * 2 * 2 * 4 = 32 bytes, which puts the single texel of the next level at
    // byte 32.
    std::memset(volume->GetImageData(), 0x20, 32);
    volume->RebuildMipMap();
    EXPECT_EQ(volume->GetImageData()[32], 0x20);
}

TEST_F(TextureClassesTest, CubemapWhoseRecordDoesNotHoldSixFacesIsNotUploaded)
{
    Cubemap* cube = Make<Cubemap>();
    // A plain 2D initialisation leaves one image behind the cubemap's back.
    ASSERT_TRUE(cube->Texture2D::InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
    // The upload must notice that there is one image instead of six and stop before the device
    // call, because the device operation for cubemaps expects six faces.
    cube->UploadTexture(false);
    ASSERT_EQ(log.CountContaining("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"), 1u);
    // Unlike the initialisation refusals, this message is logged without a texture to blame.
    EXPECT_EQ(log.Entries()[0].instanceID, kInstanceIDNone);
    EXPECT_TRUE(Calls("UploadTextureCube").empty());
}

TEST_F(TextureClassesTest, ExtractImageBlitsTheFirstSliceOrFace)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    // Only slice 0 is written. Slice 1 keeps its initial 0xFF, so extracting the wrong slice would
    // give 255 instead of 7.
    std::memset(array->GetImageData(), 7, 16);
    Image image(2, 2, kTexFormatRGBA32);
    ASSERT_TRUE(array->ExtractImage(image, BlitMode::NoScale, false, 0));
    // Byte 15 is the last of the 2x2 RGBA32 image, so the copy has to have reached its end.
    EXPECT_EQ(image.GetImageData()[15], 7);
    Texture3D* empty = Make<Texture3D>();
    // A volume that was never initialised has no data to extract, and the call reports this by
    // returning false.
    EXPECT_FALSE(empty->ExtractImage(image, BlitMode::NoScale, false, 0));
}

// Pins the place of the cube array in the type hierarchy: it is a Texture but not a Texture2D, so
// code that handles Texture2D objects through the type check must not treat it as one.
TEST_F(TextureClassesTest, CubeArrayCountsAsATextureButNoRegisteredClassCountsAsACubeArray)
{
    CubemapArray* cubes = MakeCubeArray();
    EXPECT_TRUE(cubes->IsDerivedFrom(&NativeType::Texture));
    EXPECT_FALSE(cubes->IsDerivedFrom(&NativeType::Texture2D));
    EXPECT_STREQ(cubes->GetTypeRecord()->className, "CubemapArray");
    Texture2D* plain = Make();
    EXPECT_FALSE(plain->IsDerivedFrom(CubemapArray::GetTypeRecordStatic()));
}
} // namespace
