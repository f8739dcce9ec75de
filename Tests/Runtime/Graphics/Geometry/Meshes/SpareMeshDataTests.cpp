#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SpareMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"

namespace SpareMeshDataTesting
{
class SpareMeshDataTest : public ::testing::Test
{
protected:
    SpareMeshDataTest() { SpareMeshData_ReleaseAll(); }
    ~SpareMeshDataTest() override { SpareMeshData_ReleaseAll(); }
};

SharedMeshData* BlockOfVertices(uint32_t count, MemoryLabel label = kMemVertexData)
{
    SharedMeshData* data = SharedMeshData::Create(label);
    data->m_VertexData.ResizeForOverwrite(count, kShaderChannelMaskVertex, kDefaultStreamChannels, kDefaultChannelFormats);
    return data;
}

// Only a block nobody else holds is kept; one still held loses the caller's
// reference and stays with its holder; one over the size limit is released.
TEST_F(SpareMeshDataTest, OnlyTheLastReferenceToABlockOfModestSizeIsKept)
{
    SharedMeshData* sole = BlockOfVertices(4);
    SpareMeshData_Return(sole);
    EXPECT_EQ(SpareMeshData_Count(), 1);

    SharedMeshData* shared = BlockOfVertices(4);
    shared->AddRef();
    SpareMeshData_Return(shared);
    EXPECT_EQ(SpareMeshData_Count(), 1);
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();

    const uint32_t overLimit = static_cast<uint32_t>(kMaxSpareMeshDataBytes / 12 + 1);
    SpareMeshData_Return(BlockOfVertices(overLimit));
    EXPECT_EQ(SpareMeshData_Count(), 1);
    SpareMeshData_Return(nullptr);
    EXPECT_EQ(SpareMeshData_Count(), 1);
    EXPECT_EQ(SpareMeshData_Take(kMemVertexData), sole);
    sole->Release();
}

// The last one kept under the label comes first; other labels stay; at the
// limit a returned block is released instead of kept.
TEST_F(SpareMeshDataTest, TakingGivesTheLatestOfTheLabelAndTheStoreIsBounded)
{
    SharedMeshData* first = BlockOfVertices(4);
    SharedMeshData* otherLabel = BlockOfVertices(4, kMemTempAlloc);
    SharedMeshData* last = BlockOfVertices(8);
    for (SharedMeshData* data : {first, otherLabel, last})
        SpareMeshData_Return(data);
    EXPECT_EQ(SpareMeshData_Take(kMemVertexData), last);
    EXPECT_EQ(SpareMeshData_Take(kMemVertexData), first);
    EXPECT_EQ(SpareMeshData_Take(kMemVertexData), nullptr);
    EXPECT_EQ(SpareMeshData_Count(), 1);
    EXPECT_EQ(SpareMeshData_Take(kMemTempAlloc), otherLabel);
    for (SharedMeshData* data : {first, otherLabel, last})
        data->Release();

    for (int i = 0; i < kMaxSpareMeshData + 3; ++i)
        SpareMeshData_Return(BlockOfVertices(1));
    EXPECT_EQ(SpareMeshData_Count(), kMaxSpareMeshData);
    EXPECT_EQ(SpareMeshData_ReleaseAll(), kMaxSpareMeshData);
    EXPECT_EQ(SpareMeshData_Count(), 0);
}
} // namespace SpareMeshDataTesting
