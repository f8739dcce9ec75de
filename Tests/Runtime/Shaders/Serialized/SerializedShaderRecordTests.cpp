/*
 * Checks how the serialized shader records are laid out as bytes and what their readers do with
 * old, repeated or unnamed data. Expected streams are put together with Bytes, then compared with
 * the output of Write or fed to ReadWith. The result of ReadWith is mostly compared with the
 * stream length, so a record that reads too few or too many bytes fails even when its fields look
 * right. Two local records describe other stored layouts, which ReadUnderStoredLayout reads into
 * the current records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
// Stream bytes laid out by hand, little-endian.
struct Bytes
{
    std::vector<uint8_t> bytes;
    Bytes& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    // Pads with zeros to a multiple of four, counted from the start of this buffer. A fragment
    // therefore matches the real stream only if it begins on a four-byte boundary there. An
    // aligned buffer gains nothing.
    Bytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    Bytes& Word(uint32_t value)
    {
        // Shifting puts the low byte first whatever the host's byte order: Word(3) appends 3, 0,
        // 0, 0.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& Float(float value)
    {
        uint32_t bits;
        // Copies the bit pattern, where a cast would convert the number: 1.0f goes out as
        // 0x3F800000.
        std::memcpy(&bits, &value, 4);
        return Word(bits);
    }
    Bytes& Text(const std::string& text)
    {
        // The length counts the characters without the padding, so "P" takes eight bytes: 1, 0, 0,
        // 0, 'P', 0, 0, 0.
        Word(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
};

// The older state layout: the one blend state as fields of the state.
struct StateVersion1
{
    // The macro is given the name of the current record, not of this struct, because the struct
    // describes an earlier layout of that record.
    DECLARE_SERIALIZE(SerializedShaderState)
    core::string m_Name{"Old"};
    bool rtSeparateBlend = true;
    SerializedShaderFloatValue srcBlend{5.0f}, destBlend{10.0f}, colMask{14.0f};
    SerializedShaderFloatValue zTest{4.0f};
};

template <class TransferFunction>
void StateVersion1::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
    // The flag before this takes one byte, so without the padding srcBlend would start off a
    // four-byte boundary.
    transfer.Align();
    transfer.Transfer(srcBlend, "srcBlend");
    transfer.Transfer(destBlend, "destBlend");
    transfer.Transfer(colMask, "colMask");
    transfer.Transfer(zTest, "zTest");
}

// A sub-program stored without m_BlobIndex.
struct SubProgramWithoutBlobIndex
{
    DECLARE_SERIALIZE(SerializedSubProgram)
    signed char m_GpuProgramType = 9;
};

template <class TransferFunction>
void SubProgramWithoutBlobIndex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The lists are left out along with m_BlobIndex, so a reader finds a value for this one field
    // and has to manage without the rest.
    transfer.Transfer(m_GpuProgramType, "m_GpuProgramType");
}

void ExpectDefaultBlend(const SerializedShaderRTBlendState& blend)
{
    // Runs in parallel with the values array below: source factors 1, destination factors 0, both
    // operations 0, and a colour mask of 15, which has its low four bits set. A change of order
    // has to be made in both arrays.
    const float expected[7] = {1, 0, 1, 0, 0, 0, 15};
    const SerializedShaderFloatValue* values[7] = {&blend.srcBlend,       &blend.destBlend, &blend.srcBlendAlpha, &blend.destBlendAlpha,
                                                   &blend.blendOp,        &blend.blendOpAlpha, &blend.colMask};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(values[i]->val, expected[i]) << i;
        // Index -1 is what a value without a property name carries.
        EXPECT_EQ(values[i]->name.index, -1) << i;
    }
}
}

TEST(SerializedShaderState, NewStateHasTheBlendDefaults)
{
    SerializedShaderState state;
    for (const SerializedShaderRTBlendState& blend : state.rtBlend)
        ExpectDefaultBlend(blend);
    EXPECT_EQ(state.fogMode, 0);
    EXPECT_EQ(state.gpuProgramID, 0);
    EXPECT_EQ(state.m_LOD, 0);
}

TEST(SerializedShaderState, Version1BlendFieldsBecomeTheFirstTarget)
{
    StateVersion1 stored;
    SerializedShaderState read;
    // Both the stored flag and this one are true, so the false expected below can come neither
    // from the stream nor from a field left alone. The conversion itself has to clear it.
    read.rtSeparateBlend = true;
    ReadUnderStoredLayout(stored, read);
    EXPECT_EQ(read.m_Name, "Old");
    EXPECT_EQ(read.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(read.rtBlend[0].destBlend.val, 10.0f);
    EXPECT_EQ(read.rtBlend[0].colMask.val, 14.0f);
    // The old layout has no alpha factors or blend operations, so the first target must keep its
    // defaults for them while the three stored values are replaced.
    EXPECT_EQ(read.rtBlend[0].srcBlendAlpha.val, 1.0f);
    EXPECT_EQ(read.rtBlend[0].blendOp.val, 0.0f);
    // Starts at 1 because target 0 took the stored blend; the others must be untouched.
    for (int i = 1; i < kShaderRenderTargetCount; ++i)
        ExpectDefaultBlend(read.rtBlend[i]);
    EXPECT_FALSE(read.rtSeparateBlend);
    // zTest has the same name in both layouts and is carried over without conversion.
    EXPECT_EQ(read.zTest.val, 4.0f);
}

TEST(SerializedShaderState, ValuesWithoutNamesStoreNoninit)
{
    SerializedShaderState state;
    state.m_Name = "P";
    state.zWrite.val = 1.0f;
    const std::vector<uint8_t> bytes = Write(state);
    Bytes expected;
    // Covers just the front of the record: 8 bytes for the name, 4 for the first value and 16 for
    // the text "<noninit>", 28 in all.
    expected.Text("P").Float(1.0f).Text("<noninit>");
    // Stops the test before the slice below could run past the end of a record that came out too
    // short.
    ASSERT_GE(bytes.size(), expected.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(expected.bytes.size())), expected.bytes);

    SerializedShaderState read;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.m_Name, "P");
    EXPECT_EQ(read.zWrite.val, 1.0f);
    // The text "<noninit>" must turn back into the unnamed state and not be registered as a
    // property of that name.
    EXPECT_EQ(read.zWrite.name.index, -1);
    for (const SerializedShaderRTBlendState& blend : read.rtBlend)
        ExpectDefaultBlend(blend);
}

TEST(SerializedShaderState, NamedValueRegistersItsPropertyName)
{
    Bytes bytes;
    // A value is stored as the number first and its property name after it, here 4 + 4 + 9
    // characters + 3 bytes of padding, 20 bytes.
    bytes.Float(2.0f).Text("_SrcBlend");
    SerializedShaderFloatValue value;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes.bytes, value), bytes.bytes.size());
    FastPropertyName expected;
    expected.Init("_SrcBlend");
    // Two names that both failed to register could compare equal, so the expected one is checked
    // before it is used.
    EXPECT_TRUE(expected.IsValid());
    EXPECT_EQ(value.name, expected);
    EXPECT_EQ(value.val, 2.0f);
    EXPECT_EQ(Write(value), bytes.bytes);
}

TEST(SerializedTagMap, TagsAreWrittenByFirstRegisteredNameInByteOrder)
{
    Bytes stored;
    stored.Word(2).Text("RenderType").Text("Opaque").Text("Queue").Text("Geometry");
    SerializedTagMap tags;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(stored.bytes, tags), stored.bytes.size());
    // The stream spelled the tag "Queue", and the lookup with "QUEUE" finds it, so IDs ignore
    // case.
    EXPECT_EQ(tags.tags.at(Plexform::GetShaderTagID("QUEUE")), Plexform::GetShaderTagID("Geometry"));

    Bytes written;
    // The order differs from the stored one because 'Q' sorts before 'R', and the key comes back
    // as "QUEUE" although "Queue" was read. This relies on "QUEUE" having been registered before
    // this test reads its stream.
    written.Word(2).Text("QUEUE").Text("Geometry").Text("RenderType").Text("Opaque");
    EXPECT_EQ(Write(tags), written.bytes);
    SerializedTagMap again;
    ReadWith<StreamReadTransfer>(written.bytes, again);
    EXPECT_EQ(again.tags, tags.tags);

    Bytes empty;
    empty.Word(1).Text("").Text("");
    SerializedTagMap blank;
    ReadWith<StreamReadTransfer>(empty.bytes, blank);
    // The pair is kept under key 0 with value 0 and must be written back, so ID 0 may not be
    // treated as a missing tag.
    EXPECT_EQ(blank.tags.at(0), 0);
    EXPECT_EQ(Write(blank), empty.bytes);
}

TEST(SerializedPass, RepeatedNameKeepsItsFirstIndex)
{
    // The writer rebuilds the table from the programs' names: _A 0, _B 1.
    SerializedPass pass;
    // Bit 1 of the mask goes with m_Programs[1], which is filled below.
    pass.m_ProgramMask = 1u << 1;
    SerializedSubProgram program;
    program.m_VectorParams.resize(2);
    program.m_VectorParams[0].m_Name = "_A";
    program.m_VectorParams[1].m_Name = "_B";
    pass.m_Programs[1].m_SubPrograms.push_back(program);
    std::vector<uint8_t> bytes = Write(pass);
    Bytes names;
    // Three pairs, with "_A" first at 0 and then at 7. The later pair must be dropped, which
    // leaves 0 for "_A" and two names in the map.
    names.Word(3).Text("_A").Word(0).Text("_A").Word(7).Text("_B").Word(1);
    // Replace the stored table (count 2, two pairs) with one that repeats "_A".
    Bytes old;
    // Serves to measure the table at the front of the pass: 4 bytes for the count and 12 for each
    // pair, 28 in all. If the pass stopped writing its names first, the erase below would cut into
    // other fields. Both tables are multiples of four long, so the fields behind them stay
    // aligned.
    old.Word(2).Text("_A").Word(0).Text("_B").Word(1);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(old.bytes.size()));
    bytes.insert(bytes.begin(), names.bytes.begin(), names.bytes.end());
    SerializedPass read;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.m_NameIndices.at("_A"), 0);
    EXPECT_EQ(read.m_NameIndices.size(), 2u);
}

TEST(SerializedProperty, GammaMarksAndDefaults)
{
    struct Case
    {
        int32_t type;
        uint32_t flags;
        bool gamma, hasDefault;
    };
    // Type 0 is marked with no flag set, while type 1 needs flag 0x20. Types 4 and 5 stay unmarked
    // even with it. The flags 0x1F hold each bit below 0x20, to show that those do not mark type
    // 3. Of the types listed, 5 alone has no default.
    const Case cases[] = {{0, 0, true, true}, {1, 0x20, true, true}, {1, 0, false, true}, {2, 0x20, true, true},
                          {3, 0x1F, false, true}, {4, 0x20, false, true}, {5, 0x20, false, false}};
    for (const Case& c : cases)
    {
        SerializedProperty property;
        property.m_Type = c.type;
        property.m_Flags = c.flags;
        EXPECT_EQ(property.IsGammaMarked(), c.gamma) << c.type << " " << c.flags;
        EXPECT_EQ(property.HasDefault(), c.hasDefault) << c.type;
    }
    EXPECT_EQ(SerializedProperty().m_DefTexture.m_TexDim, 1);
}

TEST(SerializedSubProgram, StreamedBytesAsLaidOut)
{
    Bytes stored;
    stored.Word(3);                                  // m_BlobIndex
    stored.Word(1).Byte(1).Byte(12).Align().Word(2); // one channel, m_SourceMap
    stored.Word(1).Byte(5).Byte(0).Align();          // keyword index 5
    // The tier is read as a signed byte, so 0xFF becomes -1.
    stored.Byte(0xFF).Byte(4).Align();               // tier -1, program type 4
    // One entry: after two words come the array size 2, then type 3 and dimension 4 as single
    // bytes, padded to a full word.
    stored.Word(1).Word(0).Word(1).Word(2).Byte(3).Byte(4).Align(); // a vector parameter
    // The other parameter lists still store a zero count each; leaving one out would shift the
    // rest of the stream.
    for (int list = 0; list < 7; ++list)
        stored.Word(0);
    SerializedSubProgram program;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(stored.bytes, program), stored.bytes.size());
    EXPECT_EQ(program.m_BlobIndex, 3u);
    ASSERT_EQ(program.m_Channels.m_Channels.size(), 1u);
    EXPECT_EQ(program.m_Channels.m_Channels[0].target, 12);
    EXPECT_EQ(program.m_Channels.m_SourceMap, 2);
    ASSERT_EQ(program.m_KeywordIndices.size(), 1u);
    EXPECT_EQ(program.m_KeywordIndices[0], 5);
    EXPECT_EQ(program.m_ShaderHardwareTier, -1);
    EXPECT_EQ(program.m_GpuProgramType, 4);
    ASSERT_EQ(program.m_VectorParams.size(), 1u);
    EXPECT_EQ(program.m_VectorParams[0].m_ArraySize, 2);
    EXPECT_EQ(program.m_VectorParams[0].m_Type, 3);
    EXPECT_EQ(program.m_VectorParams[0].m_Dim, 4);
    // Writing must give back the same bytes, padding included.
    EXPECT_EQ(Write(program), stored.bytes);
}

TEST(SerializedSubProgram, ListsWriteInStoredOrder)
{
    SerializedSubProgram program;
    // Added before the buffer parameter on purpose: the stored order comes from the record's field
    // order, not from the order in which lists are filled.
    program.m_UAVParams.push_back({});
    program.m_UAVParams[0].m_Index = 9;
    program.m_BufferParams.push_back({});
    program.m_BufferParams[0].m_Index = 8;
    Bytes expected;
    // The fields of a new sub-program: blob index with all bits set, no channels, source map 0, no
    // keywords, tier 3 and program type 0.
    expected.Word(0xFFFFFFFF).Word(0).Word(0).Word(0).Byte(3).Byte(0).Align();
    expected.Word(0).Word(0).Word(0);
    expected.Word(1).Word(0xFFFFFFFF).Word(8); // buffers
    expected.Word(0).Word(0);
    expected.Word(1).Word(0xFFFFFFFF).Word(9).Word(0); // UAVs after the bindings
    expected.Word(0);
    EXPECT_EQ(Write(program), expected.bytes);
}

TEST(SerializedSubProgram, TypeTreeReadWithoutBlobIndexKeepsNone)
{
    SubProgramWithoutBlobIndex stored;
    SerializedSubProgram read;
    ReadUnderStoredLayout(stored, read);
    // The stream has no value for this field, so it must end up as the "no blob" mark and not as
    // 0, which is a usable index.
    EXPECT_EQ(read.m_BlobIndex, kSubProgramNoBlob);
    EXPECT_EQ(read.m_GpuProgramType, 9);
}

TEST(SerializedShader, SwappedBytesReadTheSameRecords)
{
    SerializedShader shader;
    shader.m_Name = "Test/Swapped";
    shader.m_FallbackName = "Diffuse";
    SerializedProperty& property = shader.m_PropInfo.m_Props.emplace_back();
    property.m_Name = "_Color";
    property.m_DefValue[2] = 0.5f;
    SerializedPass& pass = shader.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 6;
    pass.m_NameIndices = {{"_Color", 0}};
    SerializedSubProgram& program = pass.m_Programs[1].m_SubPrograms.emplace_back();
    program.m_BlobIndex = 2;
    // The writer turns the keyword set into name-table indices, the reader back.
    program.m_KeywordSet.Enable(5);
    program.m_Channels.m_Channels.push_back({3, 13});
    shader.m_DisableNoSubshadersMessage = true;

    const std::vector<uint8_t> swapped = WriteSwapped(shader);
    SerializedShader read;
    EXPECT_EQ(ReadWith<SwappedStreamReadTransfer>(swapped, read), swapped.size());
    // Both records are written in native order, so a field left with its bytes swapped shows up
    // here without being listed by name.
    EXPECT_EQ(Write(read), Write(shader));
    // Equal writes would not reveal a field that both sides leave out, so a few values are also
    // checked directly.
    EXPECT_EQ(read.m_PropInfo.m_Props[0].m_DefValue[2], 0.5f);
    ASSERT_EQ(read.m_SubShaders[0].m_Passes[0].m_Programs[1].m_SubPrograms[0].m_KeywordIndices.size(), 1u);
    EXPECT_TRUE(read.m_SubShaders[0].m_Passes[0].m_Programs[1].m_SubPrograms[0].m_KeywordSet.IsEnabled(5));
    EXPECT_TRUE(read.m_DisableNoSubshadersMessage);
}
