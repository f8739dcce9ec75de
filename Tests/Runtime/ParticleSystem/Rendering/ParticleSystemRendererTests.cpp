#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"

namespace particle_system_renderer_tests
{
class ParticleSystemRendererTest : public particle_test::ParticleSystemTest
{
protected:
    // Each call makes a new game object, so renderers made in one test share no component state,
    // even under the same name.
    ParticleSystemRenderer& MakeRenderer(const char* name = "Renderer")
    {
        return *MakeGameObject(name, {"Transform", "ParticleSystemRenderer"}).QueryComponent<ParticleSystemRenderer>();
    }
};

std::vector<int> Streams(const ParticleSystemRenderer& renderer)
{
    std::vector<int> ids;
    const auto& streams = renderer.GetVertexStreams();
    // Stops at the list's length, so comparisons ignore the unused tail of the fixed-size array.
    for (int i = 0; i < GetParticleStreamListLength(streams); ++i)
        ids.push_back(streams[i]);
    return ids;
}

TEST_F(ParticleSystemRendererTest, ANewRendererIsKindSevenWithoutShadowsOrProbes)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetRendererType(), static_cast<uint32_t>(kRendererParticleSystem));
    EXPECT_EQ(renderer.GetShadowCastingMode(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetLightProbeUsage(), 0u);
    EXPECT_EQ(renderer.GetFlag(kRendererReflectionProbeUsageMask, kRendererReflectionProbeUsageShift), 0u);
}

TEST_F(ParticleSystemRendererTest, DefaultSettingsRoundTripThroughTheStreamAndTheTree)
{
    ParticleSystemRenderer& written = MakeRenderer("written");
    const std::vector<uint8_t> bytes = WriteObject(written);
    // The same bytes go through both readers: the direct stream read and the one that follows a
    // type tree.
    for (bool byTree : {false, true})
    {
        SCOPED_TRACE(byTree);
        ParticleSystemRenderer& read = MakeRenderer("read");
        // Values other than the defaults are set first; otherwise a read that stored nothing would
        // pass the checks below.
        read.SetRenderMode(3);
        read.SetLengthScale(9.0f);
        read.SetVertexStreams(std::vector<uint8_t>{0, 10}.data(), 2);
        if (byTree)
        {
            TypeTree tree;
            // The tree is built from the renderer that wrote the bytes, so it describes exactly
            // their layout.
            BuildObjectTree(tree, written);
            ReadObjectByTree(read, tree, bytes);
        }
        else
            ReadObject<StreamReadTransfer>(read, bytes);
        EXPECT_EQ(read.GetRenderMode(), kParticleRenderModeBillboard);
        EXPECT_EQ(read.GetSortMode(), kParticleSortNone);
        EXPECT_EQ(read.GetMinParticleSize(), 0.0f);
        EXPECT_EQ(read.GetMaxParticleSize(), 0.5f);
        EXPECT_EQ(read.GetCameraVelocityScale(), 0.0f);
        EXPECT_EQ(read.GetVelocityScale(), 0.0f);
        EXPECT_EQ(read.GetLengthScale(), 2.0f);
        EXPECT_EQ(read.GetSortingFudge(), 0.0f);
        EXPECT_EQ(read.GetNormalDirection(), 1.0f);
        EXPECT_EQ(read.GetRenderAlignment(), kParticleAlignView);
        EXPECT_EQ(read.GetPivot(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(read.GetUseCustomVertexStreams());
        EXPECT_EQ(Streams(read), (std::vector<int>{0, 1, 3, 4}));
        for (int slot = 0; slot < ParticleSystemRenderer::kMeshSlots; ++slot)
            EXPECT_EQ(read.GetMeshID(slot), kInstanceIDNone);
        EXPECT_EQ(read.GetMaskInteraction(), kParticleMaskNone);
    }
}

TEST_F(ParticleSystemRendererTest, TheTreeHoldsTheSettingsInOrderAfterTheRendererFields)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    TypeTree tree;
    BuildObjectTree(tree, renderer);
    std::vector<std::string> names;
    bool ownFields = false;
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
    {
        // Once the render mode is met this stays true, so the fields of the base renderer before
        // it are skipped and all later ones are collected.
        ownFields |= std::strcmp(child.Name(), "m_RenderMode") == 0;
        if (ownFields)
            names.push_back(child.Name());
        if (std::strcmp(child.Name(), "m_UseCustomVertexStreams") == 0)
            EXPECT_NE(child.GetNode().m_MetaFlags & kMetaFlagRecorded0x800000, 0u);
    }
    // This order is the order of the data in the stream, so moving, adding or removing a field in
    // the transfer changes the format and has to show up here.
    const std::vector<std::string> expected = {"m_RenderMode", "m_SortMode", "m_MinParticleSize", "m_MaxParticleSize", "m_CameraVelocityScale",
                                               "m_VelocityScale", "m_LengthScale", "m_SortingFudge", "m_NormalDirection", "m_RenderAlignment",
                                               "m_Pivot", "m_UseCustomVertexStreams", "m_VertexStreams", "m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3",
                                               "m_MaskInteraction"};
    EXPECT_EQ(names, expected);
    // The version that the upgrade cases below are measured against: records marked 1 to 3 are
    // converted, those marked 4 are taken as they are.
    EXPECT_EQ(tree.Root().GetNode().m_Version, 4);
}

TEST_F(ParticleSystemRendererTest, CheckConsistencyRepairsSizesNormalsAndOutOfRangeChoices)
{
    struct Case
    {
        float minSize, maxSize, normal;
        float readMin, readMax, readNormal;
    };
    // Row one raises a negative minimum to 0 and cuts the normal direction to 1. Row two has a
    // maximum below the minimum, which is raised to 0.3 while the minimum stays. Row three turns a
    // NaN minimum into 0.
    const Case cases[] = {
        {-1.0f, 0.2f, 1.7f, 0.0f, 0.2f, 1.0f},
        {0.3f, 0.2f, -0.2f, 0.3f, 0.3f, 0.0f},
        {NAN, 0.4f, 0.5f, 0.0f, 0.4f, 0.5f},
    };
    ParticleSystemRenderer& renderer = MakeRenderer();
    for (const Case& c : cases)
    {
        renderer.SetMinParticleSize(c.minSize);
        renderer.SetMaxParticleSize(c.maxSize);
        renderer.SetNormalDirection(c.normal);
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetMinParticleSize(), c.readMin);
        EXPECT_EQ(renderer.GetMaxParticleSize(), c.readMax);
        EXPECT_EQ(renderer.GetNormalDirection(), c.readNormal);
    }

    struct Choice
    {
        int renderMode, sortMode, alignment, mask;
        int readRenderMode, readSortMode, readAlignment, readMask;
    };
    // The first row holds the highest accepted value of each choice and is kept. The second is one
    // past each, and the third far outside or negative; these fall back to 0, not to the nearest
    // accepted value.
    const Choice choices[] = {
        {5, 3, 4, 2, 5, 3, 4, 2},
        {6, 4, 5, 3, 0, 0, 0, 0},
        {1000, 65535, -1, 5, 0, 0, 0, 0},
    };
    for (const Choice& c : choices)
    {
        renderer.SetRenderMode(c.renderMode);
        renderer.SetSortMode(c.sortMode);
        renderer.SetRenderAlignment(c.alignment);
        renderer.SetMaskInteraction(c.mask);
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetRenderMode(), c.readRenderMode);
        EXPECT_EQ(renderer.GetSortMode(), c.readSortMode);
        EXPECT_EQ(renderer.GetRenderAlignment(), c.readAlignment);
        EXPECT_EQ(renderer.GetMaskInteraction(), c.readMask);
    }
}

TEST_F(ParticleSystemRendererTest, AwakeGivesTwoMaterialSlotsAndTheMaskProperty)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    // Starts below two so that the count checked after the awake has to come from the awake
    // itself.
    renderer.SetMaterialCount(1);
    renderer.SetMaskInteraction(kParticleMaskVisibleOutside);
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    const FastPropertyName name = FastPropertyName::FromName("_MaskInteractionEnabled");
    const auto maskProperty = [&renderer, &name] {
        const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
        // A missing sheet or property gives -1, which neither expected value equals, so an unset
        // property cannot pass for a 0.
        const int32_t index = sheet ? sheet->FindPropertyIndex(name, PropertyKind::Float) : -1;
        return index >= 0 ? sheet->GetFloat(index) : -1.0f;
    };
    EXPECT_EQ(maskProperty(), 1.0f);
    // The property already holds 1, so the second awake has to write the 0 and not merely skip the
    // property when masking is off.
    renderer.SetMaskInteraction(kParticleMaskNone);
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(maskProperty(), 0.0f);
}

// A record whose stream list is longer than the renderer keeps.
struct StoredStreams
{
    // Carries the renderer's type name, so the record stands in for a stored renderer.
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    PPtr<GameObject> owner;
    dynamic_array<uint8_t> streams{kMemTempAlloc};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The current version, so no upgrade step touches the list.
        transfer.SetVersion(4);
        transfer.Transfer(owner, "m_GameObject");
        transfer.Transfer(streams, "m_VertexStreams");
        // The byte array can end off a four-byte boundary, so the stream is padded after it.
        transfer.Align();
    }
};

TEST_F(ParticleSystemRendererTest, ALongStoredStreamListKeepsItsFirst45Entries)
{
    StoredStreams stored;
    // The modulo keeps every identifier within 0 to 44. Entries 45 to 59 repeat 0 to 14 and are
    // the ones that have to be dropped.
    for (int i = 0; i < 60; ++i)
        stored.streams.push_back(static_cast<uint8_t>(i % 45));
    ParticleSystemRenderer& read = MakeRenderer();
    ReadObjectUnderStoredLayout(read, stored);
    ASSERT_EQ(Streams(read).size(), 45u);
    EXPECT_EQ(Streams(read)[44], 44);
    // The array has room for the end marker after 45 entries, so a full list is still terminated.
    EXPECT_EQ(read.GetVertexStreams()[45], kParticleStreamEnd);
}

// An older record: the render mode, the pivot, and the former stream mask.
struct StoredOldRenderer
{
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // Set for each case; it selects which upgrade steps run on reading.
    int version = 3;
    PPtr<GameObject> owner;
    uint16_t renderMode = 0;
    Vector3f pivot{0.5f, 1.0f, -2.0f};
    bool hasMask = false;
    int32_t mask = 27;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(owner, "m_GameObject");
        transfer.Transfer(renderMode, "m_RenderMode");
        // The render mode takes two bytes, so padding is needed before the pivot's floats.
        transfer.Align();
        transfer.Transfer(pivot, "m_Pivot");
        // Without this the field is absent from the stored layout, not zero, and the reader has to
        // fall back to a default list.
        if (hasMask)
            transfer.Transfer(mask, "m_VertexStreamMask");
    }
};

TEST_F(ParticleSystemRendererTest, OlderRecordsAreUpgraded)
{
    struct Case
    {
        int version;
        uint16_t renderMode;
        bool hasMask;
        int32_t mask;
        int alignment;
        Vector3f pivot;
        std::vector<int> streams;
        bool custom;
    };
    // Version 3 turns mesh mode to local alignment and halves the pivot in stretch mode: (0.5, 1,
    // -2) becomes (0.25, 0.5, -1). The same mesh record at version 4 is left alone. Below version
    // 3 the stream list comes from the mask, and a record without one reads like mask 27. Only
    // version 1 with a mask other than 27 turns custom streams on among these cases.
    const Case cases[] = {
        {3, kParticleRenderModeMesh, false, 0, kParticleAlignLocal, {0.5f, 1.0f, -2.0f}, {0, 1, 3, 4}, false},
        {3, kParticleRenderModeStretch, false, 0, kParticleAlignView, {0.25f, 0.5f, -1.0f}, {0, 1, 3, 4}, false},
        {4, kParticleRenderModeMesh, false, 0, kParticleAlignView, {0.5f, 1.0f, -2.0f}, {0, 1, 3, 4}, false},
        {2, kParticleRenderModeBillboard, false, 0, kParticleAlignView, {0.5f, 1.0f, -2.0f}, {0, 1, 3, 4, 5}, false},
        {2, kParticleRenderModeBillboard, true, 27, kParticleAlignView, {0.5f, 1.0f, -2.0f}, {0, 1, 3, 4, 5}, false},
        {1, kParticleRenderModeBillboard, true, 27, kParticleAlignView, {0.5f, 1.0f, -2.0f}, {0, 1, 3, 4, 5}, false},
        {1, kParticleRenderModeBillboard, true, 0x0209, kParticleAlignView, {0.5f, 1.0f, -2.0f}, {0, 3, 19, 31}, true},
        {2, kParticleRenderModeBillboard, true, 0x0209, kParticleAlignView, {0.5f, 1.0f, -2.0f}, {0, 3, 19, 31}, false},
        {2, kParticleRenderModeBillboard, true, 0x3FE0, kParticleAlignView, {0.5f, 1.0f, -2.0f},
         {5, 8, 9, 10, 11, 14, 12, 16, 15, 19, 31, 21, 22, 34, 38, 25, 27}, false},
    };
    for (const Case& c : cases)
    {
        // Puts version and mask into one number for the failure message: version 2 with mask 27
        // shows as 200027.
        SCOPED_TRACE(c.version * 100000 + c.mask);
        StoredOldRenderer stored;
        stored.version = c.version;
        stored.renderMode = c.renderMode;
        stored.hasMask = c.hasMask;
        // A mask bit can stand for more than one stream: 0x0209 has the three bits 0, 3 and 9 set
        // but gives the four streams 0, 3, 19 and 31. The nine bits of 0x3FE0 give seventeen, and
        // their order is not purely ascending.
        stored.mask = c.mask;
        ParticleSystemRenderer& read = MakeRenderer();
        ReadObjectUnderStoredLayout(read, stored);
        EXPECT_EQ(read.GetRenderAlignment(), c.alignment);
        EXPECT_EQ(read.GetPivot(), c.pivot);
        // The order matters as well as the content, since it decides where each stream lies in a
        // vertex.
        EXPECT_EQ(Streams(read), c.streams);
        EXPECT_EQ(read.GetUseCustomVertexStreams(), c.custom);
    }
}

TEST_F(ParticleSystemRendererTest, AChangedRenderModeOnLoadRebuildsTheLayout)
{
    ParticleSystemRenderer& written = MakeRenderer("written");
    written.SetRenderMode(kParticleRenderModeStretch);
    const std::vector<uint8_t> bytes = WriteObject(written);
    ParticleSystemRenderer& read = MakeRenderer("read");
    // Building the layout first records that it was made without custom streams; only then can the
    // flipped value below be put down to the read.
    read.UpdateVertexLayout();
    ASSERT_EQ(read.GetVertexLayout().stride, 36);
    ASSERT_FALSE(read.GetVertexLayout().builtUseCustomStreams);
    ReadObject<StreamReadTransfer>(read, bytes);
    // The layout remembers the custom flag it was built with. Storing the opposite makes that
    // record disagree with the renderer, which marks the layout as out of date.
    EXPECT_TRUE(read.GetVertexLayout().builtUseCustomStreams) << "forced opposite to the custom flag";
    // Reading the same mode again forces nothing.
    read.UpdateVertexLayout();
    // The update above has set the record back to false and the mode is already stretch, so this
    // read finds no change and leaves it.
    ReadObject<StreamReadTransfer>(read, bytes);
    EXPECT_FALSE(read.GetVertexLayout().builtUseCustomStreams);
}

TEST_F(ParticleSystemRendererTest, TheRemapVisitsTheFourMeshReferences)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    const auto visits = RemapObject(renderer);
    size_t meshVisits = 0;
    // In a new renderer the four mesh references are empty, so visits with no instance ID are
    // counted. Other empty references may be visited too, hence the lower bound below.
    for (const auto& visit : visits)
        meshVisits += visit.first == kInstanceIDNone ? 1 : 0;
    EXPECT_GE(meshVisits, 4u);
}
}

namespace particle_system_renderer_tests
{
TEST_F(ParticleSystemRendererTest, BecomingVisibleEndsTheSystemsCullingAndSetsTheVisibleFlag)
{
    GameObject& go = MakeGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    // Puts the system in the culled state by hand, so that the change checked below has to come
    // from the renderer's notification.
    system.GetState().culled = true;
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInAnyCamera());
    EXPECT_FALSE(system.GetState().culled);
    renderer.RendererBecameInvisible();
    EXPECT_FALSE(renderer.IsVisibleInAnyCamera());

    // Without a system only the flag changes.
    ParticleSystemRenderer& alone = MakeRenderer("alone");
    alone.RendererBecameVisible();
    EXPECT_TRUE(alone.IsVisibleInAnyCamera());
}

// A mesh destroyed with the test unless the test destroys it first.
Mesh& MakeMesh(std::vector<InstanceID>& made)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreated);
    // The ID is kept instead of the pointer, so the cleanup can find out whether the mesh still
    // exists.
    made.push_back(mesh->GetInstanceID());
    return *mesh;
}

TEST_F(ParticleSystemRendererTest, UsableMeshesArePackedFromTheFirstSlotAndStripsBecomeTriangleLists)
{
    std::vector<InstanceID> made;
    // A mesh with two submeshes is not usable here, so its slot is skipped when the cache is
    // packed.
    Mesh& twoSubMeshes = MakeMesh(made);
    SetPositions(twoSubMeshes, {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    SetIndices(twoSubMeshes, 0, kPrimitiveTriangles, {0, 1, 2});
    SetIndices(twoSubMeshes, 1, kPrimitiveTriangles, {0, 2, 1});
    Mesh& strip = MakeMesh(made);
    FillTriangleStrip(strip, 5); // three triangles
    Mesh& list = MakeMesh(made);
    // The bounds are 4 by 3 by 0, so half the diagonal is the root of 2 * 2 + 1.5 * 1.5, which is
    // 2.5.
    SetPositions(list, {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0)});
    SetIndices(list, 0, kPrimitiveTriangles, {0, 1, 2});

    ParticleSystemRenderer& renderer = MakeRenderer();
    // Slot 0 stays empty and slot 1 gets the unusable mesh, so the meshes of slots 2 and 3 have to
    // move to cached slots 0 and 1.
    renderer.SetMesh(1, twoSubMeshes.GetInstanceID());
    renderer.SetMesh(2, strip.GetInstanceID());
    renderer.SetMesh(3, list.GetInstanceID());
    renderer.UpdateCachedMeshes();
    EXPECT_EQ(renderer.GetCachedMesh(0), &strip);
    EXPECT_EQ(renderer.GetCachedMesh(1), &list);
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(3), nullptr);
    // The strip 0 1 2 3 4 as triangles, every second one turned back.
    const dynamic_array<uint16_t>& triangles = renderer.GetMeshTriangleList(0);
    // The strip's second triangle 1 2 3 is stored as 2 1 3. Its winding alternates along a strip,
    // and without the swap it would face away from its neighbours.
    EXPECT_EQ(std::vector<uint16_t>(triangles.begin(), triangles.end()), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4}));
    EXPECT_TRUE(renderer.GetMeshTriangleList(1).empty()) << "a list mesh draws from its own indices";
    EXPECT_GT(renderer.GetMaxMeshExtent(), 2.4f) << "the list mesh's half diagonal, 2.5";

    // Updating again keeps one user node per mesh.
    renderer.UpdateCachedMeshes();
    // The strip is cached again in the same place, so the packing does not depend on what an
    // earlier update left behind.
    EXPECT_EQ(renderer.GetCachedMesh(0), &strip);

    // Deleting a cached mesh clears its slot at once.
    DestroyObjectChecked(&strip);
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
    // The list mesh keeps slot 1: a deletion empties a slot but does not repack the others.
    EXPECT_EQ(renderer.GetCachedMesh(1), &list);
    // The strip is already gone, so its ID finds no object and is passed over. The others are
    // destroyed in reverse order of creation.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
}
}
