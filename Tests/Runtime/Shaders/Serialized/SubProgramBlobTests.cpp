/*
 * Feeds hand-assembled little-endian blobs to ReadSubProgramBlob, GetBlobGpuProgramType and
 * ReadBlobString and compares what comes out field by field. BlobBytes appends words and padded
 * strings in the order the reader consumes them, and WithCode supplies everything up to the
 * channels, so a case only has to add its parameter blocks and bindings, each list led by its
 * count. Broken blobs must give null or 0, not a partial result. The last case passes a blob from
 * WriteSubProgramBlob to the same reader, which holds writer and reader to one layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Tools/ShaderWriter/ShaderWriter.h"

namespace
{
// Blob words laid out by hand, little-endian.
struct BlobBytes
{
    std::vector<uint8_t> bytes;
    // Shifts the lowest byte out first, so the layout does not depend on the host: 0x0C044F32 is
    // stored as 32 4F 04 0C. Returning the object lets calls be chained in blob order.
    BlobBytes& Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    // The length word counts the text alone, not the padding. Padding is measured on the whole
    // blob, which works because everything before the text already ends on a multiple of four:
    // "abcde" takes 4 + 5 + 3 = 12 bytes, an empty text only its length word.
    BlobBytes& Text(const std::string& text)
    {
        Word(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // Six words, 24 bytes: the magic, the program type and four zero words that no case here
    // checks.
    BlobBytes& Head(uint32_t programType) { return Word(0x0C044F32).Word(programType).Word(0).Word(0).Word(0).Word(0); }
    const uint8_t* begin() const { return bytes.data(); }
    const uint8_t* end() const { return bytes.data() + bytes.size(); }
};

std::unique_ptr<SerializedSubProgram> Read(const BlobBytes& blob)
{
    return std::unique_ptr<SerializedSubProgram>(ReadSubProgramBlob(blob.begin(), blob.end()));
}

// Head, no keywords, the code, no channels.
BlobBytes WithCode(const std::string& code)
{
    BlobBytes blob;
    // The zero after the head is the keyword count; the two after the code are the source-map word
    // and the channel count. The caller goes on with the parameter-block count.
    blob.Head(4).Word(0).Text(code).Word(0).Word(0);
    return blob;
}
}

TEST(SubProgramBlob, ProgramTypeNeedsEightBytesAndTheMagic)
{
    BlobBytes blob;
    blob.Word(0x0C044F32).Word(7);
    EXPECT_EQ(GetBlobGpuProgramType(blob.begin(), blob.end()), 7);
    // Seven bytes cut the type word short, so the answer is 0 even though the magic is complete.
    EXPECT_EQ(GetBlobGpuProgramType(blob.begin(), blob.begin() + 7), 0);
    EXPECT_EQ(Read(BlobBytes{{blob.bytes.begin(), blob.bytes.begin() + 7}}), nullptr);
    BlobBytes wrong;
    // Differs from the magic in its lowest bit only, with a complete type word behind it.
    wrong.Word(0x0C044F33).Word(7);
    EXPECT_EQ(GetBlobGpuProgramType(wrong.begin(), wrong.end()), 0);
}

TEST(SubProgramBlob, ReadsKeywordsCodeAndChannels)
{
    BlobBytes blob;
    blob.Head(4).Word(2).Text("BLOB_KEY_A").Text("BLOB_KEY_B");
    // Length 5, five code bytes and three padding bytes, spelled out instead of using Text.
    // Word(5) has to run before bytes.end() is taken, because growing the vector invalidates its
    // iterators.
    blob.Word(5).bytes.insert(blob.bytes.end(), {'a', 'b', 'c', 'd', 'e', 0, 0, 0});
    // Source-map word, then (source, target): a -1 target binds nothing, a
    // bound target takes the new source.
    blob.Word(0x100).Word(3).Word(0).Word(12).Word(2).Word(0xFFFFFFFF).Word(5).Word(12);
    // No parameter blocks and no bindings.
    blob.Word(0).Word(0);
    const std::unique_ptr<SerializedSubProgram> program = Read(blob);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->m_GpuProgramType, 4);
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("BLOB_KEY_A")));
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("BLOB_KEY_B")));
    // Code length 5 moved the cursor over 8 bytes: the channels read right.
    EXPECT_EQ(std::string(program->m_Code.begin(), program->m_Code.end()), "abcde");
    ASSERT_EQ(program->m_Channels.m_Channels.size(), 1u);
    EXPECT_EQ(program->m_Channels.m_Channels[0].source, 5);
    EXPECT_EQ(program->m_Channels.m_Channels[0].target, 12);
    // Each source read sets its bit, also source 2, which bound nothing, and source 0, which lost
    // target 12 to source 5: 1 + 4 + 32 on top of the stored 0x100 gives 0x125.
    EXPECT_EQ(program->m_Channels.m_SourceMap, (1 << 0) | (1 << 2) | (1 << 5) | 0x100);
}

TEST(SubProgramBlob, BlockZeroHoldsTheProgramsOwnParameters)
{
    BlobBytes blob = WithCode("");
    blob.Word(2);
    // Block 0: one vector (matrix flag 0) and one matrix.
    blob.Text("").Word(0).Word(2);
    // Of the six words after a name, the third is a vector's m_Dim, the fourth the matrix flag,
    // the fifth the array size and the last the index: 4, 0, 1 and 16 here.
    blob.Text("_Color").Word(1).Word(1).Word(4).Word(0).Word(1).Word(16);
    blob.Text("_World").Word(1).Word(4).Word(4).Word(1).Word(2).Word(32);
    // Block 1: a constant buffer with one vector.
    blob.Text("Globals").Word(64).Word(1);
    blob.Text("_Tint").Word(1).Word(1).Word(3).Word(0).Word(1).Word(0);
    blob.Word(0);
    const std::unique_ptr<SerializedSubProgram> program = Read(blob);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->m_VectorParams.size(), 1u);
    EXPECT_EQ(program->m_VectorParams[0].m_Name, "_Color");
    EXPECT_EQ(program->m_VectorParams[0].m_Index, 16);
    EXPECT_EQ(program->m_VectorParams[0].m_Dim, 4);
    // The reader keeps the name as text and leaves the name index at -1.
    EXPECT_EQ(program->m_VectorParams[0].m_NameIndex, -1);
    ASSERT_EQ(program->m_MatrixParams.size(), 1u);
    EXPECT_EQ(program->m_MatrixParams[0].m_RowCount, 4);
    EXPECT_EQ(program->m_MatrixParams[0].m_ArraySize, 2);
    ASSERT_EQ(program->m_ConstantBuffers.size(), 1u);
    EXPECT_EQ(program->m_ConstantBuffers[0].m_Name, "Globals");
    EXPECT_EQ(program->m_ConstantBuffers[0].m_Size, 64);
    ASSERT_EQ(program->m_ConstantBuffers[0].m_VectorParams.size(), 1u);
    EXPECT_EQ(program->m_ConstantBuffers[0].m_VectorParams[0].m_Dim, 3);

    BlobBytes single = WithCode("");
    // With one block there is no constant buffer to report: block 0 goes into the program's own
    // lists. The closing zero is the binding count.
    single.Word(1).Text("").Word(0).Word(1).Text("_X").Word(0).Word(1).Word(2).Word(0).Word(1).Word(0).Word(0);
    const std::unique_ptr<SerializedSubProgram> own = Read(single);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->m_ConstantBuffers.empty());
    EXPECT_EQ(own->m_VectorParams.size(), 1u);
}

TEST(SubProgramBlob, BindingsByKindAndUnknownKindsSkipped)
{
    BlobBytes blob = WithCode("");
    // No parameter blocks, then seven bindings, each a name, a kind and two words.
    blob.Word(0).Word(7);
    // The second word packs two values: the low byte is the dimension and the rest, read as
    // signed, the sampler index. 0x302 gives dimension 2 and sampler 3; 0xFFFFFF02 gives dimension
    // 2 and sampler -1.
    blob.Text("_MainTex").Word(0).Word(1).Word(0x302);
    blob.Text("_Other").Word(0).Word(2).Word(0xFFFFFF02);
    // An unknown kind still takes up its two words, so the binding after it is read from the right
    // place. Seven are written and six are kept.
    blob.Text("Future").Word(7).Word(9).Word(9);
    blob.Text("Globals").Word(1).Word(3).Word(0);
    blob.Text("_Buf").Word(2).Word(4).Word(0);
    blob.Text("_Uav").Word(3).Word(5).Word(6);
    // For this kind the first word is the bind point and the second the sampler value.
    blob.Text("").Word(4).Word(2).Word(0x1234);
    const std::unique_ptr<SerializedSubProgram> program = Read(blob);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->m_TextureParams.size(), 2u);
    EXPECT_EQ(program->m_TextureParams[0].m_SamplerIndex, 3);
    EXPECT_EQ(program->m_TextureParams[0].m_Dim, 2);
    EXPECT_EQ(program->m_TextureParams[1].m_SamplerIndex, -1);
    EXPECT_EQ(program->m_TextureParams[1].m_Dim, 2);
    ASSERT_EQ(program->m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(program->m_ConstantBufferBindings[0].m_Index, 3);
    ASSERT_EQ(program->m_BufferParams.size(), 1u);
    EXPECT_EQ(program->m_BufferParams[0].m_Index, 4);
    ASSERT_EQ(program->m_UAVParams.size(), 1u);
    EXPECT_EQ(program->m_UAVParams[0].m_OriginalIndex, 6);
    ASSERT_EQ(program->m_Samplers.size(), 1u);
    EXPECT_EQ(program->m_Samplers[0].sampler, 0x1234u);
    EXPECT_EQ(program->m_Samplers[0].bindPoint, 2);
}

TEST(SubProgramBlob, MalformedBlobsGiveNull)
{
    const BlobBytes good = [] {
        BlobBytes blob = WithCode("xy");
        blob.Word(0).Word(1).Text("_T").Word(0).Word(0).Word(0);
        return blob;
    }();
    // Shows that the full 72 bytes are readable, so the failures below come from the cut alone.
    ASSERT_NE(Read(good), nullptr);
    // Every cut short of the whole blob fails.
    for (size_t length = 0; length < good.bytes.size(); ++length)
        EXPECT_EQ(Read(BlobBytes{{good.bytes.begin(), good.bytes.begin() + static_cast<long>(length)}}), nullptr) << length;

    struct Case
    {
        const char* what;
        BlobBytes blob;
    };
    BlobBytes longCode;
    // The code claims 100 bytes where only four follow.
    longCode.Head(4).Word(0).Word(100).Word(0);
    BlobBytes hugeCount;
    hugeCount.Head(4).Word(0x7FFFFFFF);
    BlobBytes negativeString;
    // One keyword whose length word is -1 when read as signed.
    negativeString.Head(4).Word(1).Word(0xFFFFFFFF);
    const Case cases[] = {{"code past the end", longCode}, {"count past the end", hugeCount}, {"negative length", negativeString}};
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.blob), nullptr) << c.what;
}

TEST(SubProgramBlob, BlobStringAdvancesOverItsPadding)
{
    BlobBytes blob;
    blob.Text("abcde").Word(9);
    const uint8_t* cursor = blob.begin();
    core::string text;
    ASSERT_TRUE(ReadBlobString(cursor, blob.end(), text));
    EXPECT_EQ(text, "abcde");
    // Four length bytes, five of text and three of padding: the cursor now stands on the word 9.
    EXPECT_EQ(cursor - blob.begin(), 12);
    const uint8_t* shortCursor = blob.begin();
    // Ten bytes hold the length and the text, which need nine, but not the padding up to twelve.
    // That counts as a failure and leaves the cursor where it was.
    EXPECT_FALSE(ReadBlobString(shortCursor, blob.begin() + 10, text));
    EXPECT_EQ(shortCursor, blob.begin());
}

TEST(SubProgramBlob, WriterBlobsReadBack)
{
    SubProgramBlobSource source;
    source.programType = 4;
    source.keywords = {"BLOB_WRITER_KEY"};
    source.code = "#version 300 es";
    source.channels = {{0, 12}};
    // The first block again becomes the program's own parameters; the values stand in the same
    // order as the hand-laid words, with index 3 last.
    source.constantBuffers = {{"", 0, {{"_Color", 0, 1, 4, 0, 1, 3}}}};
    source.bindings = {{"_MainTex", 0, 1, 0x102}};
    const std::vector<uint8_t> bytes = WriteSubProgramBlob(source);
    EXPECT_EQ(GetBlobGpuProgramType(bytes.data(), bytes.data() + bytes.size()), 4);
    const std::unique_ptr<SerializedSubProgram> program(ReadSubProgramBlob(bytes.data(), bytes.data() + bytes.size()));
    ASSERT_NE(program, nullptr);
    // The text has 15 bytes, so one padding byte follows it in the blob; it must not turn up in
    // the code.
    EXPECT_EQ(std::string(program->m_Code.begin(), program->m_Code.end()), "#version 300 es");
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("BLOB_WRITER_KEY")));
    ASSERT_EQ(program->m_VectorParams.size(), 1u);
    EXPECT_EQ(program->m_VectorParams[0].m_Index, 3);
    ASSERT_EQ(program->m_TextureParams.size(), 1u);
    EXPECT_EQ(program->m_TextureParams[0].m_SamplerIndex, 1);
}
