/*
 * Checks how mesh renderers and mesh filters are stored and read back. A fixture with its fields
 * moved off their defaults is written to bytes, read into a fresh object and written again, so
 * that equal bytes prove the fields survived. The same bytes are read directly in stored order, by
 * way of a type tree, and in the other byte order. Further tests cover a stored layout that lacks
 * the renderer fields, the field order itself, and batch ranges that do not fit the mesh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Renderers/RendererTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// A stored component of no renderer field at all: only its game object link.
struct StoredComponentOnly
{
    PPtr<GameObject> gameObject;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Uses the name and meta flags of the real component link, so that this field matches and
        // the renderer's own fields are the ones found absent.
        transfer.Transfer(gameObject, "m_GameObject", kComponentLinkMetaFlags);
    }
};

// The names of the tree's top-level fields, in order.
std::vector<std::string> FieldNames(TypeTree& tree)
{
    std::vector<std::string> names;
    for (const NodeDescription& node : Describe(tree))
    {
        // Depth 0 is the object itself and depth 1 its direct fields. Deeper nodes, such as the
        // parts of a vector or the elements of an array, are skipped.
        if (node.depth == 1)
            names.push_back(node.name);
    }
    return names;
}

// A reference as the stream writer lays it out: the instance ID and 8 zero bytes.
void PutReference(std::vector<uint8_t>& bytes, int32_t instanceID)
{
    // Makes 12 bytes in all: 4 for the instance ID, then 8 for the zeros.
    Put(bytes, instanceID);
    Put(bytes, int64_t(0));
}

// Objects made outside any game object, destroyed with the test.
class RendererTransfer : public RendererTest
{
protected:
    ~RendererTransfer() override
    {
        // Runs before the base fixture's destructor, so these objects go while the device and the
        // meshes still exist.
        for (Object* object : m_Made)
            Object::DestroyObjectImmediately(object);
    }
    template <class T>
    T& Make()
    {
        T* object = NewTestObject<T>();
        m_Made.push_back(object);
        return *object;
    }

    // Every stored field away from its default.
    MeshRenderer& MakeWriterFixture()
    {
        // The numbers differ from field to field, so two fields read in the wrong order show up as
        // a difference.
        MeshRenderer& renderer = Make<MeshRenderer>();
        renderer.SetEnabled(false);
        renderer.SetCastShadows(kShadowCastingTwoSided);
        // Receiving shadows is on by default, so 0 is the value that proves the field was stored.
        renderer.SetFlag(kRendererReceiveShadowsBit, kRendererReceiveShadowsShift, 0);
        renderer.SetFlag(kRendererMotionVectorsMask, kRendererMotionVectorsShift, 2);
        renderer.SetLightProbeUsage(kLightProbeUsageProxyVolume);
        renderer.SetFlag(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift, 3);
        renderer.m_LightmapIndex = 3;
        renderer.m_LightmapIndexDynamic = 7;
        renderer.m_LightmapTilingOffset = Vector4f(0.5f, 0.25f, 0.125f, 2.0f);
        renderer.m_LightmapTilingOffsetDynamic = Vector4f(2.0f, 3.0f, -1.0f, 4.0f);
        // The count comes first because it makes the slots that SetMaterial fills, and because
        // lowering it later could cut the batch range set below. Slot 1 is left unset to store an
        // empty reference between two filled ones.
        renderer.SetMaterialCount(3);
        renderer.SetMaterial(0, 101);
        renderer.SetMaterial(2, 103);
        renderer.m_StaticBatchInfo = StaticBatchInfo{1, 2};
        renderer.SetStaticBatchRoot(205);
        renderer.m_ProbeAnchor = 207;
        renderer.m_LightProbeVolumeOverride = 209;
        // A negative layer shows that the sign survives the 16-bit field.
        renderer.SetSortingLayer(-2);
        renderer.SetSortingOrder(1234);
        renderer.SetAdditionalVertexStreams(211);
        return renderer;
    }

private:
    std::vector<Object*> m_Made;
};

TEST_F(RendererTransfer, ARendererWithEveryFieldAbsentKeepsItsDefaults)
{
    MeshRenderer& renderer = Make<MeshRenderer>();
    StoredComponentOnly stored;
    // Reads bytes laid out as the stored type describes them. A field that layout lacks must leave
    // the value the renderer was constructed with.
    ReadObjectUnderStoredLayout(renderer, stored);

    EXPECT_TRUE(renderer.GetEnabled());
    EXPECT_EQ(renderer.GetShadowCastingMode(), kShadowCastingOn);
    EXPECT_EQ(renderer.GetFlag(kRendererReceiveShadowsBit, kRendererReceiveShadowsShift), 1u);
    EXPECT_EQ(renderer.GetFlag(kRendererMotionVectorsMask, kRendererMotionVectorsShift), 1u);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 1u);
    EXPECT_EQ(renderer.GetFlag(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift), 1u);
    EXPECT_EQ(renderer.m_LightmapIndex, 0xFFFF);
    EXPECT_EQ(renderer.m_LightmapIndexDynamic, 0xFFFF);
    for (const Vector4f& tiling : {renderer.m_LightmapTilingOffset, renderer.m_LightmapTilingOffsetDynamic})
    {
        // Scale 1 and offset 0, which leaves lightmap coordinates unchanged.
        EXPECT_EQ(tiling.x, 1.0f);
        EXPECT_EQ(tiling.y, 1.0f);
        EXPECT_EQ(tiling.z, 0.0f);
        EXPECT_EQ(tiling.w, 0.0f);
    }
    EXPECT_TRUE(renderer.GetMaterials().empty());
    // The key for layer 0 and order 0, not a plain zero, since both halves are biased by 0x8000.
    EXPECT_EQ(renderer.m_RendererSortKey, 0x80008000u);
    EXPECT_EQ(renderer.m_StaticBatchInfo.subMeshCount, 0);
    EXPECT_EQ(renderer.GetRendererType(), static_cast<uint32_t>(kRendererMesh));
}

TEST_F(RendererTransfer, TheTypeTreeListsTheStoredFieldsInOrder)
{
    MeshRenderer& renderer = Make<MeshRenderer>();
    TypeTree tree;
    BuildObjectTree(tree, renderer);
    // This order is also the order of the bytes. A direct stream read goes by position and not by
    // name, so moving a field would break data already written.
    EXPECT_EQ(FieldNames(tree), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_CastShadows", "m_ReceiveShadows", "m_MotionVectors",
                                               "m_LightProbeUsage", "m_ReflectionProbeUsage", "m_LightmapIndex", "m_LightmapIndexDynamic",
                                               "m_LightmapTilingOffset", "m_LightmapTilingOffsetDynamic", "m_Materials", "m_StaticBatchInfo",
                                               "m_StaticBatchRoot", "m_ProbeAnchor", "m_LightProbeVolumeOverride", "m_SortingLayerID",
                                               "m_SortingLayer", "m_SortingOrder", "m_AdditionalVertexStreams"}));

    MeshFilter& filter = Make<MeshFilter>();
    TypeTree filterTree;
    BuildObjectTree(filterTree, filter);
    EXPECT_EQ(FieldNames(filterTree), (std::vector<std::string>{"m_GameObject", "m_Mesh"}));
}

TEST_F(RendererTransfer, TheWriterFixtureReadsBackAndRewritesByteForByte)
{
    MeshRenderer& written = MakeWriterFixture();
    const std::vector<uint8_t> bytes = WriteObject(written);

    MeshRenderer& read = Make<MeshRenderer>();
    // The returned byte count must equal the size, which shows that the reader neither stopped
    // early nor ran past the end.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    // Writing again compares the stored fields in one step, including those that have no check of
    // their own below.
    EXPECT_EQ(WriteObject(read), bytes);
    EXPECT_FALSE(read.GetEnabled());
    EXPECT_EQ(read.GetShadowCastingMode(), kShadowCastingTwoSided);
    EXPECT_EQ(read.GetLightProbeUsage(), static_cast<uint32_t>(kLightProbeUsageProxyVolume));
    ASSERT_EQ(read.GetMaterials().size(), 3u);
    EXPECT_EQ(read.GetMaterialInstanceID(0), 101);
    // The slot the fixture left unset comes back as no reference, and it is not dropped from the
    // list.
    EXPECT_EQ(read.GetMaterialInstanceID(1), kInstanceIDNone);
    EXPECT_EQ(read.GetMaterialInstanceID(2), 103);
    EXPECT_EQ(read.m_StaticBatchInfo.firstSubMesh, 1);
    EXPECT_EQ(read.m_StaticBatchInfo.subMeshCount, 2);
    EXPECT_EQ(read.m_ProbeAnchor, 207);
    EXPECT_EQ(read.m_LightProbeVolumeOverride, 209);
    EXPECT_EQ(read.GetSortingLayer(), -2);
    EXPECT_EQ(read.GetSortingOrder(), 1234);
    EXPECT_EQ(read.GetAdditionalVertexStreamsID(), 211);
    EXPECT_EQ(read.m_LightmapTilingOffsetDynamic.z, -1.0f);

    TypeTree tree;
    BuildObjectTree(tree, written);
    MeshRenderer& byTree = Make<MeshRenderer>();
    // Same bytes, but this time the tree describes where the fields lie.
    EXPECT_EQ(ReadObjectByTree(byTree, tree, bytes), bytes.size());
    EXPECT_EQ(WriteObject(byTree), bytes);

    MeshFilter& filter = Make<MeshFilter>();
    filter.SetMesh(301);
    const std::vector<uint8_t> filterBytes = WriteObject(filter);
    MeshFilter& filterRead = Make<MeshFilter>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(filterRead, filterBytes), filterBytes.size());
    EXPECT_EQ(filterRead.GetMeshID(), 301);
}

TEST_F(RendererTransfer, TheFixtureOfTheOtherByteOrderReadsTheSameFields)
{
    MeshRenderer& written = MakeWriterFixture();
    // Calls Transfer with a writer that swaps each value, which gives the bytes a machine of the
    // other byte order would store.
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&written](SwappingWriteTransfer& writer) { written.Transfer(writer); });
    MeshRenderer& read = Make<MeshRenderer>();
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(read, swapped, kTransferSwapEndianness), swapped.size());
    // Both sides are written in native order here, so the compare covers the values and not the
    // swapped layout.
    EXPECT_EQ(WriteObject(read), WriteObject(written));

    TypeTree tree;
    BuildObjectTree(tree, written);
    MeshRenderer& byTree = Make<MeshRenderer>();
    ReadObjectByTree(byTree, tree, swapped, kTransferSwapEndianness);
    EXPECT_EQ(WriteObject(byTree), WriteObject(written));

    MeshFilter& filter = Make<MeshFilter>();
    // Four different bytes: without the swap the ID would read back as 0x04030201, so a missed
    // swap cannot pass.
    filter.SetMesh(0x01020304);
    const std::vector<uint8_t> filterSwapped = WriteSwappedThrough([&filter](SwappingWriteTransfer& writer) { filter.Transfer(writer); });
    MeshFilter& filterRead = Make<MeshFilter>();
    ReadObject<SwappedStreamReadTransfer>(filterRead, filterSwapped, kTransferSwapEndianness);
    EXPECT_EQ(filterRead.GetMeshID(), 0x01020304);
}

TEST_F(RendererTransfer, HandLaidFilterBytesNameTheMesh)
{
    std::vector<uint8_t> bytes;
    // The first reference is the game object link, here none, and the second is the mesh. Built by
    // hand, these 24 bytes check the layout without relying on the writer, which could otherwise
    // share a mistake with the reader.
    PutReference(bytes, 0);
    PutReference(bytes, 4321);
    MeshFilter& filter = Make<MeshFilter>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(filter, bytes), bytes.size());
    EXPECT_EQ(filter.GetMeshID(), 4321);
    EXPECT_EQ(WriteObject(filter), bytes);
}

TEST_F(RendererTransfer, AStaticBatchRangeFromTheFileIsClampedToTheMesh)
{
    Mesh& mesh = NewMesh(3);
    MeshRenderer& renderer = MakeMeshRenderer("Batched", &mesh);
    renderer.SetMaterialCount(4);
    // The range is set directly on the renderer. Starting at 2 with a count of 4 would end at 6,
    // but the mesh has 3 sub-meshes, so only 3 - 2 = 1 remains.
    renderer.m_StaticBatchInfo = StaticBatchInfo{2, 4};
    const StaticBatchInfo clamped = renderer.GetClampedStaticBatchInfo();
    EXPECT_EQ(clamped.firstSubMesh, 2);
    EXPECT_EQ(clamped.subMeshCount, 1);
    // The local box covers just the clamped range. Here that is sub-mesh 2, whose triangle spans
    // (4, 0, 0) to (5, 1, 1).
    renderer.UpdateLocalAABB();
    ExpectBoxEq(mesh.GetSubMesh(2).localAABB, renderer.GetTransformInfo().localAABB);

    // Starting past the last sub-mesh adds nothing.
    renderer.m_StaticBatchInfo = StaticBatchInfo{9, 2};
    EXPECT_EQ(renderer.GetClampedStaticBatchInfo().subMeshCount, 0);
    renderer.UpdateLocalAABB();
    // With no sub-mesh left to cover, the box must be the zero box and not the one from the
    // earlier range.
    ExpectBoxEq(AABB::zero, renderer.GetTransformInfo().localAABB);
    // Even with a first sub-mesh of 9, the index for material 0 must stay below the mesh's count
    // of 3.
    EXPECT_LT(renderer.GetSubMeshIndex(0), mesh.GetSubMeshCount());
}
} // namespace
