/*
 * Checks how CreateSubProgram makes a variant out of a stored record, the binary program data and
 * the limits of the device. The helpers feed one path: EntrySource describes an entry,
 * WriteSubProgramBlob and WriteProgramData turn it into bytes, and SourceOf points at them. A
 * record names its parameter "_StoredColor" and an entry "_EntryTint", so the name found in a
 * finished variant tells which of the two it was made from. The last tests cover the name table of
 * a pass, built and then resolved again, and the lookup from renderer type to compiler platform.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderProgramData.h"
#include "Tests/Runtime/Shaders/RuntimeShaders/RuntimeShaderTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/ShaderWriter/ShaderWriter.h"

namespace
{
struct VariantDeleter
{
    // Variants come from the engine's allocator under kMemShader, so they have to go back through
    // KESTU_DELETE with the same label and not through the default delete of unique_ptr.
    void operator()(ShaderSubProgram* variant) const { KESTU_DELETE(variant, kMemShader); }
};
using VariantPtr = std::unique_ptr<ShaderSubProgram, VariantDeleter>;

// Finished variants hold property names as indices, so expected names are turned into an index the
// same way before they are compared.
int32_t PropertyID(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

// The defaults give a record that suits every tier and has no entry in the program data, so it is
// complete by itself. Tests that want an entry pass its index as the second argument.
SerializedSubProgram StoredRecord(int32_t tier = 3, uint32_t blobIndex = kSubProgramNoBlob)
{
    SerializedSubProgram record;
    record.m_ShaderHardwareTier = tier;
    record.m_GpuProgramType = kGpuProgramGLES3;
    record.m_BlobIndex = blobIndex;
    VectorParameter color;
    color.m_Name = "_StoredColor";
    color.m_Dim = 4;
    record.m_VectorParams.push_back(color);
    return record;
}

// Each value here is picked to be recognised in the finished variant: a source map with two bits
// set, one channel that binds a slot and one that does not, a buffer size that needs rounding, and
// a binding with two packed fields.
SubProgramBlobSource EntrySource()
{
    SubProgramBlobSource source;
    source.programType = kGpuProgramGLES3;
    source.keywords = {"ENTRY_ON"};
    source.code = "void main() {}";
    source.sourceMap = 0x5;
    // Each pair is a source channel and its target. Target 12 ends up as vertex slot 0, while
    // target 5 binds none, yet both sources count in the channel mask.
    source.channels = {{3, 12}, {1, 5}};
    SubProgramBlobConstantBuffer loose;
    // A buffer without a name carries the parameters that belong to no constant buffer; they come
    // out among the variant's plain value parameters.
    loose.parameters.push_back({"_EntryTint", 0, 1, 4, 0, 0, 0});
    SubProgramBlobConstantBuffer perMaterial;
    perMaterial.name = "PerMaterial";
    // 20 is not a multiple of 16, so the variant has to show 32.
    perMaterial.size = 20;
    perMaterial.parameters.push_back({"_InBuffer", 0, 1, 4, 0, 0, 0});
    source.constantBuffers = {loose, perMaterial};
    // The last field packs two values: the low byte is the texture dimension, 2, and the next byte
    // the sampler index, 1. The 2 before it is the texture index.
    source.bindings = {{"_MainTex", 0, 2, (1u << 8) | 2u}};
    return source;
}

// The source only points into programData, so the vector has to outlive its use. A temporary, as
// in SourceOf({}), lasts until the end of the full expression and so covers a CreateSubProgram
// call made in it. The shader name and the ID 77 come back in the expected log entries.
SubProgramSource SourceOf(const std::vector<uint8_t>& programData)
{
    SubProgramSource source;
    source.shaderName = "Test/Variants";
    source.instanceID = 77;
    source.programData = programData.data();
    source.programDataSize = programData.size();
    return source;
}

class ShaderProgramDataTest : public RecordingDeviceTest
{
};

TEST_F(ShaderProgramDataTest, AnyTierRecordIsMadeOnEveryTierAndASingleTierOneOnlyOnItsOwn)
{
    struct TierCase
    {
        int32_t recordTier;
        GraphicsTier activeTier;
        bool made;
    };
    // Record tiers count from 0 while the enumerators are named from 1, so record tier 1 goes with
    // kGraphicsTier2. Record tier 3 goes with each of the three.
    const TierCase cases[] = {
        {3, kGraphicsTier1, true}, {3, kGraphicsTier2, true}, {3, kGraphicsTier3, true},
        {1, kGraphicsTier1, false}, {1, kGraphicsTier2, true}, {1, kGraphicsTier3, false},
    };
    for (const TierCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "record tier " << c.recordTier << ", active " << c.activeTier);
        GetGraphicsCaps().activeTier = c.activeTier;
        // The record has no blob index, so an empty source is enough here, and the set that
        // collects names may be null.
        VariantPtr variant(CreateSubProgram(StoredRecord(c.recordTier), nullptr, SubProgramSource()));
        EXPECT_EQ(c.made, variant != nullptr);
    }
}

TEST_F(ShaderProgramDataTest, ARecordWithoutBlobIndexIsMadeFromItselfWithoutLookingAtTheData)
{
    CapturedLog log;
    // Three bytes cannot even hold the four-byte entry count. An attempt to read them would be
    // logged as a failed load, so the empty log shows that they were left alone.
    const std::vector<uint8_t> garbage = {1, 2, 3};
    PropertyNameSet names;
    VariantPtr variant(CreateSubProgram(StoredRecord(), &names, SourceOf(garbage)));
    ASSERT_NE(nullptr, variant);
    EXPECT_TRUE(log.Entries().empty());
    ASSERT_EQ(1u, variant->GetParameters().GetValueParams().params.size());
    EXPECT_EQ(PropertyID("_StoredColor"), variant->GetParameters().GetValueParams().params[0].name);
    EXPECT_TRUE(variant->GetParameters().IsReady());
    // The set passed in collects the names of the record's parameters, here just "_StoredColor".
    EXPECT_EQ(1u, names.size());
    EXPECT_EQ(1, variant->GetChannelMask()); // masks 0 and 0 give 1
    // Creating a variant does not create its GPU program; that waits until the variant is first
    // needed.
    EXPECT_EQ(nullptr, variant->GetGpuProgram());
}

TEST_F(ShaderProgramDataTest, StoredArraySizesOutsideAnyConstantBufferAreLeftOut)
{
    struct Case
    {
        int32_t arraySize;
        bool kept;
    };
    // The limit itself is still accepted and the next value is not. A negative size is refused
    // like one that is too large, and 0 is a valid size.
    const Case cases[] = {{0, true}, {kMaxStoredParameterArraySize, true}, {kMaxStoredParameterArraySize + 1, false}, {-1, false},
                          {690563369, false}};
    for (const Case& c : cases)
    {
        ShaderVector<VectorParameter> vectors(1);
        vectors[0].m_Name = "_Stored";
        vectors[0].m_Dim = 4;
        vectors[0].m_ArraySize = c.arraySize;
        ShaderVector<MatrixParameter> matrices(1);
        matrices[0].m_Name = "_StoredMatrix";
        matrices[0].m_RowCount = 4;
        matrices[0].m_ArraySize = c.arraySize;
        CapturedLog log;
        GpuProgramParameters parameters;
        // The index -1 stands for parameters outside any constant buffer.
        AddSubProgramParameters(parameters, vectors, matrices, -1, nullptr);
        parameters.MakeReady();
        // One vector and one matrix share the same size, so either both are kept or both are
        // dropped, with one message for each of them.
        EXPECT_EQ(parameters.GetValueParams().params.size(), c.kept ? 2u : 0u) << c.arraySize;
        EXPECT_EQ(log.CountContaining("has an invalid array size"), c.kept ? 0u : 2u) << c.arraySize;
        // The stream's size stays that of what was kept.
        EXPECT_GT(parameters.GetStreamSize(), 0) << c.arraySize;
        // With a size such as 690563369 counted in, the stream would be far beyond this bound, so
        // it shows that a refused parameter adds nothing to the size.
        EXPECT_LT(parameters.GetStreamSize(), 1 << 20) << c.arraySize;
    }
}

TEST_F(ShaderProgramDataTest, AVariantFromAnEntryTakesItsCodeKeywordsChannelsAndParameters)
{
    const std::vector<uint8_t> blob = WriteSubProgramBlob(EntrySource());
    // A record read from an entry has no entry of its own: creation from it ends there.
    const std::unique_ptr<SerializedSubProgram> read(ReadSubProgramBlob(blob.data(), blob.data() + blob.size()));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(kSubProgramNoBlob, read->m_BlobIndex);
    const std::vector<uint8_t> data = WriteProgramData({blob});
    CapturedLog log;
    // The record asks for entry 0, the only one in the data. From here on the variant should show
    // the entry's contents and nothing of the record's own "_StoredColor".
    VariantPtr variant(CreateSubProgram(StoredRecord(3, 0), nullptr, SourceOf(data)));
    ASSERT_NE(nullptr, variant);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ("void main() {}", std::string(variant->GetProgramData().begin(), variant->GetProgramData().end()));
    EXPECT_TRUE(variant->GetKeywords() == Keywords({"ENTRY_ON"}));
    EXPECT_EQ(0, variant->GetVertexInput(3)); // (3, 12): slot 0
    EXPECT_EQ(-1, variant->GetVertexInput(1)); // target 5 binds no slot
    // The source map 0x5 gives bits 0 and 2, and the channels 3 and 1 add their own bits, so the
    // mask is 15. Channel 1 counts although it binds no slot.
    EXPECT_EQ(0x5 | (1 << 3) | (1 << 1), variant->GetChannelMask());

    const GpuProgramParameters& parameters = variant->GetParameters();
    // Just one value parameter is expected: "_InBuffer" belongs to PerMaterial and is not listed
    // among the loose ones.
    ASSERT_EQ(1u, parameters.GetValueParams().params.size());
    EXPECT_EQ(PropertyID("_EntryTint"), parameters.GetValueParams().params[0].name);
    ASSERT_EQ(1u, parameters.GetConstantBuffers().size());
    // 20 bytes are rounded up to the next multiple of 16.
    EXPECT_EQ(32, parameters.GetConstantBuffers()[0].size);
    ASSERT_EQ(1u, parameters.GetTextureParams().size());
    EXPECT_EQ(2, parameters.GetTextureParams()[0].index);
    EXPECT_EQ(1, parameters.GetTextureParams()[0].samplerIndex);
    EXPECT_EQ(2, parameters.GetTextureParams()[0].dimension);
    // The buffer is sized on the device without data.
    const std::vector<std::string> registered = m_Device.LogOf({"UpdateConstantBuffer"});
    ASSERT_EQ(1u, registered.size());
    // The device is given the rounded size, not the stored 20, under the property index of the
    // buffer's name.
    EXPECT_EQ("UpdateConstantBuffer(" + std::to_string(PropertyID("PerMaterial")) + ", 32, null)", registered[0]);
}

TEST_F(ShaderProgramDataTest, AMissingEntryIsReportedExceptOnTheNullDeviceAndTheRecordIsUsed)
{
    const std::vector<uint8_t> data = WriteProgramData({WriteSubProgramBlob(EntrySource())});
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES3x, kGfxRendererNull})
    {
        SCOPED_TRACE(renderer);
        RecordingGfxDevice device(renderer);
        // The global device pointer now refers to a local of this loop pass. It is replaced on the
        // next pass and has to be put back after the loop, before anything else uses the device.
        SetRealGfxDevice(&device);
        CapturedLog log;
        // The error count runs on across tests, so only its growth is compared.
        const uint32_t damagedBefore = GetLoadedDataErrorCount();
        // The data holds one entry, at index 0, so index 1 finds nothing and the variant is made
        // from the record. The null device takes the same path but stays silent.
        VariantPtr variant(CreateSubProgram(StoredRecord(3, 1), nullptr, SourceOf(data)));
        ASSERT_NE(nullptr, variant);
        EXPECT_EQ(PropertyID("_StoredColor"), variant->GetParameters().GetValueParams().params[0].name);
        const size_t expected = renderer == kGfxRendererNull ? 0u : 1u;
        // The warning stands for damaged data: the run reports it.
        EXPECT_EQ(GetLoadedDataErrorCount(), damagedBefore + expected);
        ASSERT_EQ(expected, log.Entries().size());
        if (expected != 0)
        {
            EXPECT_EQ("Failed to find expected binary shader data in 'Test/Variants'.", log.Entries()[0].message);
            EXPECT_EQ(kLogTypeWarning, log.Entries()[0].type);
            EXPECT_EQ(77, log.Entries()[0].instanceID);
        }
    }
    // The devices made in the loop are gone by now, so the fixture's own device has to be current
    // again.
    SetRealGfxDevice(&m_Device);
}

// Stores value in little-endian order, lowest byte first. The data is taken by value, so the
// caller's bytes stay intact and calls can be nested to change two words. All four bytes from at
// on have to lie inside the data.
std::vector<uint8_t> SetWord(std::vector<uint8_t> data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return data;
}

TEST_F(ShaderProgramDataTest, AnEntryOutsideTheDataCannotBeReadAndTheRecordIsUsed)
{
    const std::vector<uint8_t> good = WriteProgramData({WriteSubProgramBlob(EntrySource())});
    // With one entry the data starts with the count at 0, the entry's offset at 4 and its length
    // at 8. The entry itself begins at 12 and runs to the end, which gives this length.
    const uint32_t length = static_cast<uint32_t>(good.size() - 12);
    struct RangeCase
    {
        const char* what;
        std::vector<uint8_t> data;
    };
    // The wrapping case adds up to 0xFFFFFFF0 + 0x20 = 0x10 in 32 bits, which would pass for an
    // end inside the data if the sum were checked that way. The table slot case keeps just the
    // first 8 bytes, so a count of 1 promises a slot that is cut off. The last case overwrites the
    // first word of an entry whose range is valid.
    const RangeCase cases[] = {
        {"length one past the end", SetWord(good, 8, length + 1)},
        {"offset past the end", SetWord(good, 4, static_cast<uint32_t>(good.size()) + 4)},
        {"offset and length wrapping", SetWord(SetWord(good, 4, 0xFFFFFFF0u), 8, 0x20)},
        {"a table slot past the data", SetWord(std::vector<uint8_t>(good.begin(), good.begin() + 8), 0, 1)},
        {"a damaged entry", SetWord(good, 12, 0x12345678)},
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CapturedLog log;
        const uint32_t damagedBefore = GetLoadedDataErrorCount();
        VariantPtr variant(CreateSubProgram(StoredRecord(3, 0), nullptr, SourceOf(c.data)));
        ASSERT_NE(nullptr, variant);
        // A failed read does not cost the variant: it is built from the record, with one message
        // and one counted error.
        EXPECT_EQ(PropertyID("_StoredColor"), variant->GetParameters().GetValueParams().params[0].name);
        EXPECT_EQ(1u, log.CountContaining("Failed to load GpuProgram from binary shader data in 'Test/Variants'."));
        EXPECT_EQ(GetLoadedDataErrorCount(), damagedBefore + 1);
    }
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    // The undamaged data gives the exact range of the entry, from the end of the 12-byte table to
    // the end of the data. Index 1 is past the count and is refused.
    EXPECT_TRUE(GetProgramDataEntry(good.data(), good.size(), 0, begin, end));
    EXPECT_EQ(good.data() + 12, begin);
    EXPECT_EQ(good.data() + good.size(), end);
    EXPECT_FALSE(GetProgramDataEntry(good.data(), good.size(), 1, begin, end));
}

TEST_F(ShaderProgramDataTest, TypesTheDeviceCannotRunGiveNoVariantAndNoMessage)
{
    SubProgramBlobSource metal = EntrySource();
    metal.programType = kGpuProgramMetalVS;
    const std::vector<uint8_t> data = WriteProgramData({WriteSubProgramBlob(metal)});
    CapturedLog log;
    SerializedSubProgram stored = StoredRecord(3, 0);
    // The record's own type is kGpuProgramGLES3, so it is the type found in the entry that rules
    // the variant out. Unlike a damaged entry, this does not fall back to the record.
    VariantPtr fromEntry(CreateSubProgram(stored, nullptr, SourceOf(data)));
    EXPECT_EQ(nullptr, fromEntry);
    // Now the record's type is unsupported as well, and the result is the same silent null.
    stored.m_GpuProgramType = kGpuProgramGLES;
    VariantPtr fromRecord(CreateSubProgram(stored, nullptr, SourceOf(data)));
    EXPECT_EQ(nullptr, fromRecord);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ShaderProgramDataTest, ConstantBuffersAreRoundedKindedAndBoundByTheirLastBinding)
{
    SerializedSubProgram record = StoredRecord();
    const struct
    {
        const char* name;
        int32_t size;
    } buffers[] = {{"Odd", 20}, {"Even", 16}, {"KestuInstancingProps", 64}};
    for (const auto& b : buffers)
    {
        ConstantBuffer buffer;
        buffer.m_Name = b.name;
        buffer.m_Size = b.size;
        record.m_ConstantBuffers.push_back(buffer);
    }
    BufferBinding first;
    first.m_Name = "Even";
    first.m_Index = 1;
    BufferBinding second = first;
    second.m_Index = 4;
    // Both bindings name "Even"; the later one, with index 4, has to win over index 1. "Odd" has
    // no binding and keeps the bind index -1.
    record.m_ConstantBufferBindings = {first, second};

    VariantPtr variant(CreateSubProgram(record, nullptr, SubProgramSource()));
    ASSERT_NE(nullptr, variant);
    const auto& made = variant->GetParameters().GetConstantBuffers();
    ASSERT_EQ(3u, made.size());
    EXPECT_EQ(32, made[0].size);
    EXPECT_EQ(-1, made[0].bindIndex);
    EXPECT_EQ(16, made[1].size);
    EXPECT_EQ(4, made[1].bindIndex);
    EXPECT_EQ(kConstantBufferOrdinary, made[1].kind);
    EXPECT_EQ(kConstantBufferInstancing, made[2].kind);
}

TEST_F(ShaderProgramDataTest, ADamagedConstantBufferSizeGivesNoVariantAndOneError)
{
    // Sizes just past the largest bindable buffer, negative, and the
    // gigabyte a damaged file gave: none may size the device's copy.
    for (const int32_t size : {4096 * 16 + 1, -16, 0x456c6187})
    {
        SerializedSubProgram record = StoredRecord();
        ConstantBuffer buffer;
        buffer.m_Name = "Damaged";
        buffer.m_Size = size;
        record.m_ConstantBuffers.push_back(buffer);
        CapturedLog log;
        // A null result leaves nothing to free, so the raw pointer can be compared directly. The
        // second call repeats the same damage to show that it is reported once.
        EXPECT_EQ(nullptr, CreateSubProgram(record, nullptr, SourceOf({}))) << size;
        EXPECT_EQ(nullptr, CreateSubProgram(record, nullptr, SourceOf({}))) << size;
        const std::string expected = "Shader 'Test/Variants' has constant buffer 'Damaged' of " + std::to_string(size) + " bytes";
        // Shader and buffer names are the same on each pass of the loop, yet each size gets a
        // message of its own.
        EXPECT_EQ(1u, log.CountContaining(expected.c_str())) << size;
    }
    // The largest bindable size itself is kept.
    SerializedSubProgram record = StoredRecord();
    ConstantBuffer largest;
    largest.m_Name = "Largest";
    largest.m_Size = 4096 * 16;
    record.m_ConstantBuffers.push_back(largest);
    VariantPtr variant(CreateSubProgram(record, nullptr, SourceOf({})));
    EXPECT_NE(nullptr, variant);
}

TEST_F(ShaderProgramDataTest, TooManyTexturesOrRandomWriteTargetsGiveNoVariantAndOneMessage)
{
    SerializedSubProgram record = StoredRecord();
    // Nine textures are one more than the 8 that the fixture's device supports.
    for (int i = 0; i < 9; ++i)
    {
        TextureParameter texture;
        texture.m_Name = "_Tex" + core::string(std::to_string(i).c_str());
        texture.m_Dim = 2;
        record.m_TextureParams.push_back(texture);
    }
    CapturedLog log;
    // The variant is refused as a whole, not cut down to 8 textures, and the second attempt adds
    // no further message.
    EXPECT_EQ(nullptr, CreateSubProgram(record, nullptr, SourceOf({})));
    EXPECT_EQ(nullptr, CreateSubProgram(record, nullptr, SourceOf({})));
    EXPECT_EQ(1u, log.CountContaining("Shader 'Test/Variants' uses 9 texture parameters, more than the 8 supported by the current graphics device."));

    SerializedSubProgram writes = StoredRecord();
    // The device supports no random write targets, so a single one is already too many.
    writes.m_UAVParams.emplace_back();
    writes.m_UAVParams.back().m_Name = "_Output";
    EXPECT_EQ(nullptr, CreateSubProgram(writes, nullptr, SourceOf({})));
    EXPECT_EQ(1u, log.CountContaining("Shader 'Test/Variants' uses 1 random write textures, more than the 0 supported by the current graphics device."));
}

// "_Shared" is used three times: as a vector and a texture of the vertex program, and as a vector
// inside the fragment program's buffer. All three have to end up with the same index, across
// parameter kinds and across programs.
SerializedPass PassWithPrograms()
{
    SerializedPass pass;
    // Bits 1 and 2 match the two slots of m_Programs that are filled below.
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    SerializedSubProgram vertex;
    VectorParameter shared;
    shared.m_Name = "_Shared";
    vertex.m_VectorParams.push_back(shared);
    MatrixParameter matrix;
    matrix.m_Name = "_Matrix";
    vertex.m_MatrixParams.push_back(matrix);
    TextureParameter texture;
    texture.m_Name = "_Shared";
    vertex.m_TextureParams.push_back(texture);
    vertex.m_KeywordSet.Enable(2);
    vertex.m_KeywordSet.Enable(40);
    pass.m_Programs[1].m_SubPrograms.push_back(vertex);
    SerializedSubProgram fragment;
    ConstantBuffer buffer;
    buffer.m_Name = "PerDraw";
    buffer.m_VectorParams.push_back(shared);
    fragment.m_ConstantBuffers.push_back(buffer);
    pass.m_Programs[2].m_SubPrograms.push_back(fragment);
    return pass;
}

TEST_F(ShaderProgramDataTest, PassNameTablesGiveEachNameOneIndexInTheOrderFirstMet)
{
    // Keyword indices 2 and 40 need names.
    while (ShaderKeywordMap::GetCount() <= 40)
        ShaderKeywordMap::Create(("NAME_TABLE_KEYWORD_" + std::to_string(ShaderKeywordMap::GetCount())).c_str());
    SerializedPass pass = PassWithPrograms();
    BuildPassNameTable(pass);
    const SerializedSubProgram& vertex = pass.m_Programs[1].m_SubPrograms[0];
    const SerializedSubProgram& fragment = pass.m_Programs[2].m_SubPrograms[0];
    // Indices follow the walk through the pass: "_Shared" 0, "_Matrix" 1, the keywords 2 and 3,
    // then "PerDraw" 4. Names met again, such as the texture's "_Shared", reuse their index.
    EXPECT_EQ(0, vertex.m_VectorParams[0].m_NameIndex);
    EXPECT_EQ(1, vertex.m_MatrixParams[0].m_NameIndex);
    EXPECT_EQ(0, vertex.m_TextureParams[0].m_NameIndex);
    ASSERT_EQ(2u, vertex.m_KeywordIndices.size());
    EXPECT_EQ(2, vertex.m_KeywordIndices[0]);
    EXPECT_EQ(3, vertex.m_KeywordIndices[1]);
    EXPECT_EQ(4, fragment.m_ConstantBuffers[0].m_NameIndex);
    EXPECT_EQ(0, fragment.m_ConstantBuffers[0].m_VectorParams[0].m_NameIndex);
    // Seven uses of names come down to five table entries.
    EXPECT_EQ(5u, pass.m_NameIndices.size());
    EXPECT_EQ(2, pass.m_NameIndices.at(ShaderKeywordMap::GetName(2)));
    EXPECT_EQ(3, pass.m_NameIndices.at(ShaderKeywordMap::GetName(40)));

    // Read back without names: the table restores them and the keyword set.
    SerializedPass read = pass;
    // Only the copy is stripped below; vertex still refers to the untouched pass and serves as the
    // expected result.
    SerializedSubProgram& readVertex = read.m_Programs[1].m_SubPrograms[0];
    readVertex.m_VectorParams[0].m_Name = "";
    readVertex.m_TextureParams[0].m_Name = "";
    readVertex.m_KeywordSet.Reset();
    // The table ends at index 4, so 7 finds no name and the parameter's name stays empty.
    readVertex.m_MatrixParams[0].m_NameIndex = 7; // not in the table
    readVertex.m_MatrixParams[0].m_Name = "";
    readVertex.m_KeywordIndices.push_back(9);     // unknown: skipped
    ResolvePassNameTable(read);
    EXPECT_EQ("_Shared", readVertex.m_VectorParams[0].m_Name);
    EXPECT_EQ("_Shared", readVertex.m_TextureParams[0].m_Name);
    EXPECT_EQ("", readVertex.m_MatrixParams[0].m_Name);
    // The set was emptied above, so it can only have come back through the indices 2 and 3, which
    // lead to keywords 2 and 40. The unknown index 9 adds nothing.
    EXPECT_TRUE(readVertex.m_KeywordSet == vertex.m_KeywordSet);
}

TEST(ShaderCompilerPlatformTest, RendererTypesMapThroughTheTable)
{
    EXPECT_EQ(kRendererToShaderCompilerPlatform[kGfxRendererOpenGLES3x], GetShaderCompilerPlatform(kGfxRendererOpenGLES3x));
    // A renderer type below the table or one past its last row gives 0 instead of reading outside
    // it.
    EXPECT_EQ(0u, GetShaderCompilerPlatform(-1));
    EXPECT_EQ(0u, GetShaderCompilerPlatform(kShaderRendererTypeCount));
}
}
