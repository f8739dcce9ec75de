/*
 * Checks, byte for byte, the value streams that WriteValues and WriteValuesFromSheet produce from
 * GPU program parameters and property sheets. The tests declare parameters, call MakeReady, fill
 * sheets, write into a byte array and compare it with a stream laid out by hand in Bytes; the last
 * one instead checks that a reused output keeps its storage. In a stream the values outside
 * constant buffers come first, then a section for each constant buffer, then textures, buffers and
 * samplers. Default texture IDs are shared state outside the objects a test builds, so the tests
 * that set them put them to 0 at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Turns a property name into the integer index that the Add calls and the patch records use. Sheet
// calls wrap the same index in a FastPropertyName again, so both sides meet on one key.
int32_t Id(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

// Expected stream bytes, laid out word by word.
struct Bytes
{
    // Raw bytes rather than words, so that a stream can begin with a single odd byte, as the patch
    // test does with 0xAB.
    std::vector<uint8_t> data;
    // Copies the word's bytes in the machine's own order, so an expected stream follows the byte
    // order of the machine the test runs on. Returns the object itself so that calls chain in
    // stream order.
    Bytes& W(uint32_t word)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&word);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    // Goes through memcpy to keep the float's exact bits; a cast to uint32_t would convert the
    // value and turn 1.5f into 1 instead of 0x3FC00000.
    Bytes& F(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        return W(word);
    }
    // Counts words, not bytes: Zeros(16) adds the 64 bytes of a 4x4 matrix.
    Bytes& Zeros(int words)
    {
        for (int i = 0; i < words; ++i)
            W(0);
        return *this;
    }
    // The other object must not be this one, as vector::insert does not accept a range taken from
    // the vector it inserts into.
    Bytes& Append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    // Empty texture, buffer and sampler blocks.
    Bytes& NoResources() { return W(0).W(0xFFFFFFFF).W(0); }
};

// Closes a run of values: once after those outside constant buffers, then once more for each
// constant buffer. A value header keeps its element count in the upper 16 bits, so this word reads
// as a count of 0, which no value header in these tests has.
constexpr uint32_t kEnd = 0xFFFF;

// One row of the table test: build declares the parameters before MakeReady, fill sets the sheet
// afterwards, and expected is the whole stream. The text in what names the row when it fails.
struct StreamCase
{
    const char* what;
    std::function<void(GpuProgramParameters&)> build;
    std::function<void(ShaderPropertySheet&)> fill;
    Bytes expected;
};

// Runs WriteValues with no global sheet, a base offset of 0 and neither patch lists nor a default
// flag, then copies the result into a std::vector that compares directly with Bytes::data.
std::vector<uint8_t> Written(const GpuProgramParameters& parameters, const ShaderPropertySheet* material, const BuiltinShaderParamValues* builtins)
{
    dynamic_array<uint8_t> output;
    WriteValues(parameters, material, nullptr, output, 0, nullptr, nullptr, builtins);
    return std::vector<uint8_t>(output.begin(), output.end());
}

// Starts from the reset values and gives the view-projection matrix the elements 100 to 115. They
// all differ, so a wrong order or a missed element shows in the bytes.
BuiltinShaderParamValues Builtins()
{
    BuiltinShaderParamValues values;
    ResetBuiltinShaderParamValues(values);
    for (int i = 0; i < 16; ++i)
        values.matrices[kShaderMatMatrixVP].m_Data[i] = static_cast<float>(100 + i);
    return values;
}

TEST(GpuProgramParameterWriterTest, StreamsMatchTheirHandLaidBytes)
{
    Bytes matrixVP;
    for (int i = 0; i < 16; ++i)
        matrixVP.F(static_cast<float>(100 + i));

    // A value header is (count << 16) | position. The count is the declared array size, with 0
    // standing for a single element: 4 gives 0x00040000 and 0 gives 0x00010000. The position runs
    // from 0 in the order of writing and is not the second argument of the Add call.
    const StreamCase cases[] = {
        {"no parameters", [](GpuProgramParameters&) {}, [](ShaderPropertySheet&) {}, Bytes().W(kEnd).NoResources()},
        {"a float array of 4 whose sheet entry holds 2",
         [](GpuProgramParameters& p) { p.AddVectorParam(Id("_Weights"), 0, 4, kGpuValueFloat, 1, -1, nullptr); },
         [](ShaderPropertySheet& s) {
             // Two floats for four declared: the header still says 4 and zeros fill the rest, so
             // the length follows the declaration and not the sheet. The elements are packed at
             // one word each.
             const float values[2] = {1.5f, 2.5f};
             s.SetArrayValues(FastPropertyName(Id("_Weights")), PropertyKind::Float, values, 2);
         },
         Bytes().W(0x00040000).F(1.5f).F(2.5f).Zeros(2).W(kEnd).NoResources()},
        {"a float3 takes a whole vector",
         [](GpuProgramParameters& p) { p.AddVectorParam(Id("_Direction"), 0, 0, kGpuValueFloat, 3, -1, nullptr); },
         [](ShaderPropertySheet& s) { s.SetVector(FastPropertyName(Id("_Direction")), Vector4f(1, 2, 3, 4), 0); },
         Bytes().W(0x00010000).F(1).F(2).F(3).F(4).W(kEnd).NoResources()},
        {"an instancing buffer is only its end word",
         [](GpuProgramParameters& p) {
             // The buffer has to exist before GetConstantBuffer(0) can set its name and kind, and
             // the parameter joins it through its sixth argument, 0. The sheet does hold
             // _InstanceColor, yet WriteValues leaves it out: the first kEnd closes the values
             // outside buffers, the second this buffer.
             p.ResizeConstantBuffers(1);
             p.GetConstantBuffer(0).name = Id("KestuInstancingProps");
             p.GetConstantBuffer(0).kind = kConstantBufferInstancing;
             p.AddVectorParam(Id("_InstanceColor"), 0, 2, kGpuValueFloat, 4, 0, nullptr);
         },
         [](ShaderPropertySheet& s) { s.SetVector(FastPropertyName(Id("_InstanceColor")), Vector4f(1, 1, 1, 1), 0); },
         Bytes().W(kEnd).W(kEnd).NoResources()},
        {"the object matrix is a slot, the view-projection also a value",
         [](GpuProgramParameters& p) {
             // This matrix adds no bytes, so the view-projection matrix gets position 0 in its
             // header although it was added with 4.
             p.AddMatrixParam(Id("kestu_ObjectToWorld"), 0, 0, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
             p.AddMatrixParam(Id("kestu_MatrixVP"), 4, 0, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
         },
         [](ShaderPropertySheet&) {}, Bytes().W(0x00010000).Append(matrixVP).W(kEnd).NoResources()},
        {"scalar, vector and matrix in that order whatever the order added",
         [](GpuProgramParameters& p) {
             // Added with 0, 1 and 2 as matrix, vector and scalar, but written the other way
             // round: _S gets position 0, _V 1 and _M 2. The sheet has no _M, so its 16 words are
             // zeros.
             p.AddMatrixParam(Id("_M"), 0, 0, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
             p.AddVectorParam(Id("_V"), 1, 0, kGpuValueFloat, 4, -1, nullptr);
             p.AddVectorParam(Id("_S"), 2, 0, kGpuValueFloat, 1, -1, nullptr);
         },
         [](ShaderPropertySheet& s) {
             s.SetFloat(FastPropertyName(Id("_S")), 0, 7.0f);
             s.SetVector(FastPropertyName(Id("_V")), Vector4f(1, 2, 3, 4), 0);
         },
         Bytes().W(0x00010000).F(7).W(0x00010001).F(1).F(2).F(3).F(4).W(0x00010002).Zeros(16).W(kEnd).NoResources()},
        {"a name found nowhere is zeros",
         [](GpuProgramParameters& p) { p.AddVectorParam(Id("_Nowhere"), 0, 2, kGpuValueFloat, 4, -1, nullptr); },
         [](ShaderPropertySheet&) {}, Bytes().W(0x00020000).Zeros(8).W(kEnd).NoResources()},
    };
    const BuiltinShaderParamValues builtins = Builtins();
    for (const StreamCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        GpuProgramParameters parameters;
        c.build(parameters);
        // The parameters are complete here: build has made its last Add call, and both the write
        // and GetStreamSize come after.
        parameters.MakeReady();
        ShaderPropertySheet sheet(kMemShader);
        c.fill(sheet);
        const std::vector<uint8_t> written = Written(parameters, &sheet, &builtins);
        EXPECT_EQ(c.expected.data, written);
        // GetStreamSize is held to be an upper bound, not the exact length: a stream may be
        // shorter but must not be longer.
        EXPECT_LE(written.size(), static_cast<size_t>(parameters.GetStreamSize()));
    }
}
}

namespace
{
// Where WriteValues fills gaps, WriteValuesFromSheet leaves them out: an absent value or texture
// takes no bytes, and an array shrinks to the elements the sheet holds. It also writes the
// contents of an instancing buffer, which WriteValues does not.
TEST(GpuProgramParameterWriterTest, TheSheetStreamWritesWhatTheSheetHoldsCappedAtItsCount)
{
    GpuProgramParameters parameters;
    parameters.AddVectorParam(Id("_Held"), 0, 4, kGpuValueFloat, 4, -1, nullptr);
    parameters.AddVectorParam(Id("_Absent"), 1, 0, kGpuValueFloat, 4, -1, nullptr);
    parameters.ResizeConstantBuffers(2);
    parameters.GetConstantBuffer(0).name = Id("KestuInstancingProps");
    parameters.GetConstantBuffer(0).kind = kConstantBufferInstancing;
    parameters.AddVectorParam(Id("_InstanceColor"), 0, 8, kGpuValueFloat, 4, 0, nullptr);
    parameters.GetConstantBuffer(1).name = Id("KestuStereoEyeIndex");
    parameters.GetConstantBuffer(1).kind = kConstantBufferDeviceFilled;
    // The sheet holds _Held and the stream has it once already, so its absence from this section
    // shows that the buffer's kind causes the skip, not a missing value.
    parameters.AddVectorParam(Id("_Held"), 0, 0, kGpuValueFloat, 4, 1, nullptr);
    parameters.AddTextureParam(Id("_MainTex"), 3, 1, kTexDim2D, nullptr);
    // No default texture stands in for this one, so the texture count in the stream is 1 and not
    // 2.
    parameters.AddTextureParam(Id("_NotInSheet"), 4, -1, kTexDim2D, nullptr);
    parameters.AddSampler(5, 6);
    parameters.MakeReady();

    ShaderPropertySheet sheet(kMemShader);
    const Vector4f held[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    sheet.SetArrayValues(FastPropertyName(Id("_Held")), PropertyKind::Vector, held, 2);
    sheet.SetVector(FastPropertyName(Id("_InstanceColor")), Vector4f(9, 9, 9, 9), 0);
    sheet.SetTextureFromID(FastPropertyName(Id("_MainTex")), 42, kTexDim2D, 0);

    dynamic_array<uint8_t> output;
    WriteValuesFromSheet(parameters, sheet, output);
    // A texture record is three words: the second and third arguments of AddTextureParam, then the
    // texture ID, here 3, 1 and 42. The sampler block is a count of 1 followed by the pair given
    // to AddSampler.
    const Bytes expected = Bytes()
                               .W(0x00020000).F(1).F(2).F(3).F(4).F(5).F(6).F(7).F(8).W(kEnd) // capped at 2, _Absent left out
                               .W(0x00010000).F(9).F(9).F(9).F(9).W(kEnd)                     // the instancing buffer from the sheet
                               .W(kEnd)                                                       // device-filled: skipped
                               .W(1).W(3).W(1).W(42)                                          // one texture written
                               .W(0xFFFFFFFF).W(0)                                            // the buffers' end pair
                               .W(1).W(5).W(6);
    EXPECT_EQ(expected.data, std::vector<uint8_t>(output.begin(), output.end()));
}

// Follows one output through the material sheet, the global sheet, the built-ins and the defaults.
// Values from the material are final, while those from the global sheet and the built-ins also get
// a patch record with their source and place in the stream.
TEST(GpuProgramParameterWriterTest, TexturesComeFromTheSheetsTheBuiltinsOrTheDefaultsAndNonMaterialSourcesArePatched)
{
    GpuProgramParameters parameters;
    parameters.AddVectorParam(Id("_Tint"), 0, 0, kGpuValueFloat, 4, -1, nullptr);
    parameters.AddVectorParam(Id("_GlobalTint"), 1, 0, kGpuValueFloat, 4, -1, nullptr);
    parameters.AddMatrixParam(Id("kestu_MatrixVP"), 2, 0, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
    parameters.AddTextureParam(Id("_MainTex"), 0, 0, kTexDim2D, nullptr);
    // kTexDimAny accepts the 3D texture of the global sheet. The cube parameter below does not
    // accept the material's 2D texture and gets the cube default, 4.
    parameters.AddTextureParam(Id("_GlobalTex"), 1, -1, kTexDimAny, nullptr);
    parameters.AddTextureParam(Id("_WrongDimension"), 2, -1, kTexDimCube, nullptr);
    parameters.AddTextureParam(Id("_NoTextureYet"), 3, -1, kTexDim2D, nullptr);
    // Neither sheet sets this buffer, so its record is two zero words and its patch is marked
    // kSourceDefault.
    parameters.AddBufferParam(Id("_Particles"), 7, nullptr, -1, -1);
    parameters.MakeReady();

    ShaderPropertySheet material(kMemShader);
    material.SetVector(FastPropertyName(Id("_Tint")), Vector4f(1, 0, 0, 1), 0);
    material.SetTextureFromID(FastPropertyName(Id("_MainTex")), 10, kTexDim2D, 0);
    material.SetTextureFromID(FastPropertyName(Id("_WrongDimension")), 11, kTexDim2D, 0);
    // An ID of 0 means that the entry has no texture, so the 2D default, 2, is written.
    material.SetTextureFromID(FastPropertyName(Id("_NoTextureYet")), 0, kTexDim2D, 0);
    ShaderPropertySheet global(kMemShader);
    global.SetVector(FastPropertyName(Id("_GlobalTint")), Vector4f(0, 1, 0, 1), 0);
    global.SetTextureFromID(FastPropertyName(Id("_GlobalTex")), 20, kTexDim3D, 0);
    SetDefaultTextureIDForDimension(kTexDim2D, 2);
    SetDefaultTextureIDForDimension(kTexDimCube, 4);
    const BuiltinShaderParamValues builtins = Builtins();

    dynamic_array<uint8_t> output;
    output.push_back(0xAB); // the stream is appended; patch offsets count from the base offset
    ParameterValueStream::ValuePatchLists patches;
    bool usedDefault = false;
    WriteValues(parameters, &material, &global, output, 1000, &patches, &usedDefault, &builtins);

    Bytes matrixVP;
    for (int i = 0; i < 16; ++i)
        matrixVP.F(static_cast<float>(100 + i));
    Bytes expected;
    expected.data.push_back(0xAB);
    // After the count of 4 come the texture records (0, 0, 10) from the material, (1, -1, 20) from
    // the global sheet, and (2, -1, 4) and (3, -1, 2) from the defaults, with -1 stored as
    // 0xFFFFFFFF.
    expected.W(0x00010000).F(1).F(0).F(0).F(1).W(0x00010001).F(0).F(1).F(0).F(1).W(0x00010002).Append(matrixVP).W(kEnd)
        .W(4).W(0).W(0).W(10).W(1).W(0xFFFFFFFF).W(20).W(2).W(0xFFFFFFFF).W(4).W(3).W(0xFFFFFFFF).W(2)
        .W(0).W(0).W(0xFFFFFFFF)
        .W(0);
    EXPECT_EQ(expected.data, std::vector<uint8_t>(output.begin(), output.end()));

    // The global vector (at stream byte 24) and the built-in matrix (at 44).
    ASSERT_EQ(2u, patches.values.size());
    // The first header and _Tint take 4 + 16 = 20 bytes and the next header ends at 24, where
    // _GlobalTint starts. It ends at 40, and one more header puts the matrix at 44. The 0xAB byte
    // in front is not counted, but the base offset of 1000 is added.
    EXPECT_EQ(1000u + 24u, patches.values[0].offset);
    EXPECT_EQ(Id("_GlobalTint"), patches.values[0].name);
    EXPECT_EQ(ParameterValueStream::kSourceGlobal, patches.values[0].source);
    EXPECT_EQ(1000u + 44u, patches.values[1].offset);
    EXPECT_EQ(ParameterValueStream::kSourceBuiltin, patches.values[1].source);
    EXPECT_EQ(kShaderMatMatrixVP, patches.values[1].sourceOffset);
    // The size of one element: four floats are 16 bytes, a 4x4 matrix is 64. The element count
    // below is 2 because each of the two patched values has one element.
    EXPECT_EQ(16, patches.values[0].elementBytes);
    EXPECT_EQ(64, patches.values[1].elementBytes);
    EXPECT_EQ(2, patches.valueElementCount);
    // Only the global texture; the cube record's default sets the flag instead
    // (an empty material entry takes the default as a material value).
    ASSERT_EQ(1u, patches.textures.size());
    EXPECT_EQ(Id("_GlobalTex"), patches.textures[0].name);
    EXPECT_TRUE(usedDefault);
    ASSERT_EQ(1u, patches.buffers.size());
    EXPECT_EQ(ParameterValueStream::kSourceDefault, patches.buffers[0].source);
    SetDefaultTextureIDForDimension(kTexDim2D, 0);
    SetDefaultTextureIDForDimension(kTexDimCube, 0);
}

// A material built from a shader's defaults holds, for a texture property
// nobody set, an empty entry naming the default ("white", "bump" ...).
TEST(GpuProgramParameterWriterTest, AnEmptyEntryBindsTheBuiltinItsDefaultNamesElseTheDefaultOfItsDimension)
{
    GpuProgramParameters parameters;
    parameters.AddTextureParam(Id("_MainTex"), 0, 0, kTexDim2D, nullptr);
    parameters.AddTextureParam(Id("_BumpMap"), 1, -1, kTexDim2D, nullptr);
    parameters.AddTextureParam(Id("_Cube"), 2, -1, kTexDimCube, nullptr);
    parameters.AddTextureParam(Id("_OwnName"), 3, -1, kTexDim2D, nullptr);
    parameters.MakeReady();

    ShaderPropertySheet material(kMemShader);
    // Adds an entry that has a dimension and a default name but no texture, which is the empty
    // entry under test.
    const auto addDefault = [&material](const char* property, const char* defaultName, int32_t dimension) {
        TexturePropertyDefault texture;
        texture.dimension = dimension;
        texture.defaultName.Init(defaultName);
        material.AddTextureProperty(TexturePropertyKey(FastPropertyName(Id(property))), &texture);
    };
    addDefault("_MainTex", "white", kTexDim2D);
    addDefault("_BumpMap", "bump", kTexDim2D);    // its built-in not made
    addDefault("_Cube", "white", kTexDimCube);    // white is 2D
    addDefault("_OwnName", "_NotBuiltin", kTexDim2D);
    BuiltinShaderParamValues builtins = Builtins();
    // Three conditions let an empty entry bind a built-in: its default names one, that one has a
    // texture ID, and the dimension in word1 fits. _MainTex meets them and gets 30. _BumpMap lacks
    // the ID, _Cube the dimension and _OwnName the name, so they get the defaults 2, 4 and 2.
    builtins.texEnvs[kShaderTexEnvWhite].textureID = 30;
    builtins.texEnvs[kShaderTexEnvWhite].word1 = kTexDim2D; // the texture's dimension
    builtins.texEnvs[kShaderTexEnvBump].textureID = 0;
    SetDefaultTextureIDForDimension(kTexDim2D, 2);
    SetDefaultTextureIDForDimension(kTexDimCube, 4);

    dynamic_array<uint8_t> output;
    ParameterValueStream::ValuePatchLists patches;
    bool usedDefault = false;
    WriteValues(parameters, &material, nullptr, output, 0, &patches, &usedDefault, &builtins);
    const Bytes expected = Bytes().W(kEnd).W(4).W(0).W(0).W(30).W(1).W(0xFFFFFFFF).W(2).W(2).W(0xFFFFFFFF).W(4).W(3).W(0xFFFFFFFF).W(2).W(0xFFFFFFFF).W(0);
    EXPECT_EQ(expected.data, std::vector<uint8_t>(output.begin(), output.end()));
    // The white one is the material's value: nothing to patch at play.
    EXPECT_TRUE(patches.textures.empty());
    EXPECT_TRUE(usedDefault);

    // Only the white one: no default texture was used.
    GpuProgramParameters whiteOnly;
    whiteOnly.AddTextureParam(Id("_MainTex"), 0, 0, kTexDim2D, nullptr);
    whiteOnly.MakeReady();
    output.clear();
    // Cleared by hand because the first write left it true; the false expected below then comes
    // from this write.
    usedDefault = false;
    WriteValues(whiteOnly, &material, nullptr, output, 0, &patches, &usedDefault, &builtins);
    EXPECT_EQ(Bytes().W(kEnd).W(1).W(0).W(0).W(30).W(0xFFFFFFFF).W(0).data, std::vector<uint8_t>(output.begin(), output.end()));
    EXPECT_FALSE(usedDefault);
    SetDefaultTextureIDForDimension(kTexDim2D, 0);
    SetDefaultTextureIDForDimension(kTexDimCube, 0);
}

// Guards the reuse of one output array over repeated writes, where a new allocation for each
// stream would be wasted work.
TEST(GpuProgramParameterWriterTest, StreamsAppendWithoutReallocatingOnceTheOutputHasGrown)
{
    GpuProgramParameters parameters;
    // The sheet has none of these names, so each value is a header and four zero words, 20 bytes.
    // With the end word and the three resource words the stream is 160 + 4 + 12 = 176 bytes.
    for (int i = 0; i < 8; ++i)
        parameters.AddVectorParam(Id(("_Param" + std::to_string(i)).c_str()), i, 0, kGpuValueFloat, 4, -1, nullptr);
    parameters.MakeReady();
    ShaderPropertySheet sheet(kMemShader);
    dynamic_array<uint8_t> output;
    WriteValues(parameters, &sheet, nullptr, output, 0, nullptr, nullptr);
    const size_t one = output.size();
    output.clear();
    WriteValues(parameters, &sheet, nullptr, output, 0, nullptr, nullptr);
    // Taken once the array has already held a full stream and been cleared. The pointer can match
    // after the third write only if clear() keeps the storage and the writer does not replace it.
    const uint8_t* storage = output.data();
    output.clear();
    WriteValues(parameters, &sheet, nullptr, output, 0, nullptr, nullptr);
    EXPECT_EQ(storage, output.data());
    EXPECT_EQ(one, output.size());
}
}
