/*
 * Tests how the parameters of a shader program are collected, ordered and measured, and how the
 * packed value stream is read. Parameters are added one at a time, loose or into a constant
 * buffer; MakeReady then sorts them and works out the counts and the stream size. Built-in
 * matrices also go to slots of their own, and names meant for materials go to an optional sorted
 * set. The last tests feed hand-made word streams to the block readers and check the position
 * returned, since each block starts where the previous one ended.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Needs the property name table to be running. Before that Init leaves -1, and different names
// would compare equal.
int32_t NameID(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id.index;
}

using Value = GpuProgramParameters::ValueParameter;

// Added in the order matrix, vector, scalar, vector, so the sorted list cannot match by chance.
// The two-component vector comes before the four-component one although it was added later.
TEST(GpuProgramParametersTest, MakeReadyOrdersScalarsVectorsMatricesAndCountsThem)
{
    GpuProgramParameters parameters;
    parameters.AddMatrixParam(NameID("_Matrix"), 0, 0, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
    parameters.AddVectorParam(NameID("_Vector"), 1, 0, kGpuValueFloat, 4, -1, nullptr);
    parameters.AddVectorParam(NameID("_Scalar"), 2, 0, kGpuValueFloat, 1, -1, nullptr);
    parameters.AddVectorParam(NameID("_Vector2"), 3, 0, kGpuValueFloat, 2, -1, nullptr);
    parameters.MakeReady();

    const auto& list = parameters.GetValueParams();
    ASSERT_EQ(4u, list.params.size());
    EXPECT_EQ(NameID("_Scalar"), list.params[0].name);
    EXPECT_EQ(NameID("_Vector2"), list.params[1].name);
    EXPECT_EQ(NameID("_Vector"), list.params[2].name);
    EXPECT_EQ(NameID("_Matrix"), list.params[3].name);
    EXPECT_EQ(1, parameters.GetScalarCount());
    EXPECT_EQ(2, parameters.GetVectorCount());
    EXPECT_EQ(1, parameters.GetMatrixCount());
    // End word 4, scalar 8, two vectors 20 each, matrix 68, and 12.
    EXPECT_EQ(4 + 8 + 20 + 20 + 68 + 12, parameters.GetStreamSize());
}

struct StreamSizeCase
{
    int32_t dimension; // 0 for a matrix
    int32_t arraySize;
    int32_t listBytes; // without the end word
};

TEST(GpuProgramParametersTest, StreamSizeCountsEveryArrayElementAndTheOtherBlocks)
{
    // An array size of 0 counts as one element. Four scalars take 4 + 4 * 4 = 20 bytes, three
    // vectors 4 + 3 * 16 = 52, and two matrices 4 + 2 * 64 = 132.
    const StreamSizeCase cases[] = {
        {1, 0, 8}, {1, 4, 20}, {3, 0, 20}, {4, 3, 52}, {0, 0, 68}, {0, 2, 132},
    };
    for (const StreamSizeCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "dimension " << c.dimension << " array " << c.arraySize);
        GpuProgramParameters parameters;
        if (c.dimension == 0)
            parameters.AddMatrixParam(NameID("_M"), 0, c.arraySize, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
        else
            parameters.AddVectorParam(NameID("_V"), 0, c.arraySize, kGpuValueFloat, c.dimension, -1, nullptr);
        parameters.MakeReady();
        EXPECT_EQ(4 + c.listBytes + 12, parameters.GetStreamSize());
    }

    GpuProgramParameters blocks;
    blocks.AddTextureParam(NameID("_MainTex"), 0, -1, kTexDim2D, nullptr);
    blocks.AddBufferParam(NameID("_Buffer"), 0, nullptr, -1, -1);
    blocks.AddSampler(0, 1);
    // The buffer has to exist before it is named and before a parameter refers to it by index 0.
    blocks.ResizeConstantBuffers(1);
    blocks.GetConstantBuffer(0).name = NameID("_CB");
    // Goes into constant buffer 0, so the loose list keeps only its end word and the 20 bytes
    // count in the buffer's list.
    blocks.AddVectorParam(NameID("_InBuffer"), 0, 0, kGpuValueFloat, 4, 0, nullptr);
    blocks.MakeReady();
    // Loose end 4, buffer list (20 + 4), texture 12, buffer 20, sampler 8, 12.
    EXPECT_EQ(4 + 24 + 12 + 20 + 8 + 12, blocks.GetStreamSize());
    EXPECT_EQ(1, blocks.GetConstantBuffers()[0].values.vectorCount);
}

TEST(GpuProgramParametersTest, BuiltinMatricesFillTheirSlotsAndOnlyTheFirstTwoStayOutOfTheValues)
{
    GpuProgramParameters parameters;
    parameters.ResizeConstantBuffers(1);
    parameters.GetConstantBuffer(0).name = NameID("_PerDraw");
    // Does not fit in 16 bits, so the key check below fails if the size is cut to a half word.
    parameters.GetConstantBuffer(0).size = 0x10040;
    parameters.AddMatrixParam(NameID("kestu_ObjectToWorld"), 16, 0, kGpuValueFloat, 4, 4, 0,
                              GpuProgramParameters::kValueIsMatrix | GpuProgramParameters::kValueBackEndMatrix, nullptr);
    parameters.AddMatrixParam(NameID("kestu_WorldToObject"), 80, 0, kGpuValueFloat, 4, 4, 0, GpuProgramParameters::kValueIsMatrix, nullptr);
    // Index -1 for the constant buffer makes this matrix loose, and its slot then reports a buffer
    // name of -1.
    parameters.AddMatrixParam(NameID("kestu_MatrixVP"), 3, 0, kGpuValueFloat, 4, 3, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
    parameters.MakeReady();

    const auto& objectToWorld = parameters.GetBuiltinMatrix(kBuiltinSlotObjectToWorld);
    EXPECT_EQ(16, objectToWorld.index);
    EXPECT_EQ(4, objectToWorld.rows);
    EXPECT_EQ(4, objectToWorld.columns);
    // The slot keeps the back-end flag but not kValueIsMatrix.
    EXPECT_EQ(GpuProgramParameters::kValueBackEndMatrix, objectToWorld.flags);
    EXPECT_EQ((ConstantBufferKey{NameID("_PerDraw"), 0x10040}), objectToWorld.constantBuffer);
    EXPECT_EQ(80, parameters.GetBuiltinMatrix(kBuiltinSlotWorldToObject).index);

    const auto& viewProjection = parameters.GetBuiltinMatrix(kBuiltinSlotMatrixVP);
    EXPECT_EQ(3, viewProjection.index);
    EXPECT_EQ(3, viewProjection.columns);
    EXPECT_EQ(-1, viewProjection.constantBuffer.nameID);
    // A slot that no parameter filled has index -1.
    EXPECT_EQ(-1, parameters.GetBuiltinMatrix(kBuiltinSlotMatrixV).index);

    // The first two matrices live in their slots alone, while the view-projection matrix is in its
    // slot and in the value list.
    EXPECT_TRUE(parameters.GetConstantBuffers()[0].values.params.empty());
    ASSERT_EQ(1u, parameters.GetValueParams().params.size());
    EXPECT_EQ(NameID("kestu_MatrixVP"), parameters.GetValueParams().params[0].name);
}

// The set takes each id once, whichever kind of parameter brings it, and skips tagged built-ins.
// The unnamed id -1 is kept and sorts first.
TEST(GpuProgramParametersTest, TheNameSetKeepsMaterialIdsSortedOnceAndLeavesBuiltinsOut)
{
    PropertyNameSet names;
    GpuProgramParameters parameters;
    const int32_t color = NameID("_SetColor");
    const int32_t texture = NameID("_SetTex");
    parameters.AddVectorParam(texture, 0, 0, kGpuValueFloat, 4, -1, &names);
    parameters.AddVectorParam(color, 1, 0, kGpuValueFloat, 4, -1, &names);
    parameters.AddTextureParam(texture, 0, -1, kTexDim2D, &names);
    parameters.AddVectorParam(NameID("kestu_LightColor0"), 2, 0, kGpuValueFloat, 4, -1, &names); // a tagged built-in
    parameters.AddUAVParam(-1, 0, 0, &names);
    parameters.AddBufferParam(color, 0, &names, -1, -1);

    // The order of the two ids depends on which name was registered first in the process, hence
    // min and max.
    const std::vector<int32_t> expected = {-1, std::min(color, texture), std::max(color, texture)};
    ASSERT_TRUE(FastPropertyName(NameID("kestu_LightColor0")).IsBuiltin());
    EXPECT_EQ(expected, std::vector<int32_t>(names.begin(), names.end()));

    PropertyNameSet merged;
    AddToPropertyNameSet(merged, 7000);
    // Merges into the first argument: 7000 joins -1 and the two material ids, which makes four as
    // long as neither of those is 7000 itself.
    MergePropertyNameSets(merged, names);
    EXPECT_EQ(4u, merged.size());
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()));
}

// In such a 32-bit word {65536, 0} and {0, 1} would both be 0x10000. {1, 16} and {1, 65536 + 16}
// would both be 0x100001, because the upper half of the size is shifted out. Equality and Packed()
// must agree on every combination.
TEST(ConstantBufferKeyTest, NoNameIdOrSizeCollidesWithAnotherPair)
{
    // Pairs that one 32-bit word of name | size << 16 would confuse.
    const ConstantBufferKey pairs[] = {
        {0x40000001, 16}, {0x40000001, 32}, {1, 16}, {65536, 0}, {0, 1}, {1, 65536 + 16}, {1, 16 + 65536 * 2}, {-1, 0},
    };
    for (size_t i = 0; i < std::size(pairs); ++i)
    {
        for (size_t j = 0; j < std::size(pairs); ++j)
        {
            EXPECT_EQ(i == j, pairs[i] == pairs[j]) << i << " " << j;
            EXPECT_EQ(i == j, pairs[i].Packed() == pairs[j].Packed()) << i << " " << j;
        }
    }
}

// Copies the words in the machine's own byte order, which is how a stream held in memory is read
// back.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

TEST(ParameterValueStreamTest, TextureAndSamplerBlocksReachTheDeviceAndReturnThePositionAfterThem)
{
    RecordingGfxDevice device;
    // Two textures, then a sampler block of one, then an empty texture block.
    const std::vector<uint8_t> stream = Words({2, 0, 0xFFFFFFFF, 7, 1, 3, 9, 1, 4, 5, 0});
    const uint8_t* position = ParameterValueStream::ApplyTextureBlock(stream.data(), device, kShaderFragment);
    EXPECT_EQ(stream.data() + 28, position);
    position = ParameterValueStream::ApplySamplerBlock(position, device, kShaderFragment);
    EXPECT_EQ(stream.data() + 40, position);
    position = ParameterValueStream::ApplyTextureBlock(position, device, kShaderVertex);
    EXPECT_EQ(stream.data() + 44, position);

    const std::vector<std::string> log = device.LogOf({"SetTextures", "SetStageResourceArray"});
    // Two calls, not three: the empty texture block sends nothing to the device.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("SetTextures(2, 2, #1)", log[0]);
    EXPECT_EQ("SetStageResourceArray(2, 1, #2)", log[1]);
}

// Entries are pairs of words up to a 0xFFFFFFFF. In a program the end is that single word, so 2 *
// 2 + 1 words are 20 bytes. In a sheet the end is a full pair, so 2 + 2 words are 16. The 99
// stands for whatever follows the block.
TEST(ParameterValueStreamTest, BufferBlocksEndInAWordOrInAPairFromASheet)
{
    const std::vector<uint8_t> program = Words({0, 12, 1, 13, 0xFFFFFFFF, 99});
    EXPECT_EQ(program.data() + 20, ParameterValueStream::SkipBufferBlock(program.data(), false));
    const std::vector<uint8_t> sheet = Words({0, 12, 0xFFFFFFFF, 0, 99});
    EXPECT_EQ(sheet.data() + 16, ParameterValueStream::SkipBufferBlock(sheet.data(), true));
    // The element count is in the high 16 bits and the parameter index in the low 16.
    EXPECT_EQ(0x00040003u, ParameterValueStream::MakeValueHeader(4, 3));
    EXPECT_EQ(4u, ParameterValueStream::HeaderElementCount(0x00040003u));
    EXPECT_EQ(3u, ParameterValueStream::HeaderParameterIndex(0x00040003u));
}
}
