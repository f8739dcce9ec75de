/*
 * These tests put mesh renderers through node preparation and check the render node that comes
 * out. A test makes a renderer, changes its materials, probe settings or property sheet, and then
 * calls Fill, which prepares the fixture's queue and returns its first node. That node lives in
 * the queue and refers to data of the renderer and its materials, so the queue is emptied before
 * those are destroyed. The default material is shared by the whole suite.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

namespace
{
// Mesh renderers with uploaded meshes and materials of their own; the
// default material exists as it does after graphics start-up.
class RendererNodes : public RendererTest
{
protected:
    static void SetUpTestSuite()
    {
        // Made only when it is absent, by running the same callbacks as the graphics start-up.
        if (GetDefaultMaterial() == nullptr)
            GlobalCallbacks::Get().afterEngineGraphicsInit.Invoke();
    }
    // The player's shut-down destroys the default material with every other
    // object; here it goes with the suite, and the class starts over.
    static void TearDownTestSuite()
    {
        if (Material* material = GetDefaultMaterial())
            Object::DestroyObjectImmediately(material);
        // The graphics start-up also made the built-in textures.
        dynamic_array<Object*> textures(kMemTempAlloc);
        // The list is gathered in full before the first texture is destroyed.
        Object::FindObjectsOfType(&NativeType::Texture, textures);
        for (Object* texture : textures)
            Object::DestroyObjectImmediately(texture);
        // Follows the destruction, so that the built-in textures are not looked up through
        // pointers to destroyed objects.
        ForgetBuiltinTextures();
        Material::CleanupClass();
        Material::InitializeClass();
    }
    ~RendererNodes() override
    {
        // The nodes hold references to property sheets and point at material data, so the queue
        // lets go before the materials do, and before the base destructor destroys the renderers.
        queue.Cleanup();
        for (Material* material : m_Materials)
            Object::DestroyObjectImmediately(material);
    }

    Material& NewMaterial(int32_t renderQueue)
    {
        Material* material = Material::CreateEmpty();
        material->SetCustomRenderQueue(renderQueue);
        m_Materials.push_back(material);
        return *material;
    }
    // The mesh's buffers are uploaded before a renderer takes it. UpdateAll then runs so that the
    // renderer is ready for Fill, which turns its scene handle into an index among the dynamic
    // nodes.
    MeshRenderer& MakeDrawn(const char* name)
    {
        Mesh& mesh = NewMesh();
        mesh.UpdateMeshBuffers();
        MeshRenderer& renderer = MakeMeshRenderer(name, &mesh);
        UpdateAll();
        return renderer;
    }
    // One renderer goes in, so one node is expected, at index 0. The reference points into the
    // queue and must not be used after a Cleanup.
    const RenderNode& Fill(MeshRenderer& renderer)
    {
        PrepareNodesFor(queue, {&renderer});
        EXPECT_EQ(queue.GetPreparedCount(), 1);
        return queue.GetNode(0);
    }

    RenderNodeQueue queue{kMemTempJobAlloc};

private:
    std::vector<Material*> m_Materials;
};

TEST_F(RendererNodes, AMissingMaterialTakesTheDefaultMaterialWithoutItsQueue)
{
    ASSERT_NE(GetDefaultMaterial(), nullptr);
    Material& first = NewMaterial(2100);
    Material& third = NewMaterial(3000);
    MeshRenderer& renderer = MakeDrawn("Three");
    renderer.SetMaterialCount(3);
    renderer.SetMaterial(0, first.GetInstanceID());
    // Slot 1 is left unset between two filled ones, which also shows that the nodes keep the slot
    // order.
    renderer.SetMaterial(2, third.GetInstanceID());
    UpdateAll();

    const RenderNode& node = Fill(renderer);
    ASSERT_EQ(node.materialCount, 3);
    ASSERT_NE(node.materials, nullptr);
    EXPECT_EQ(node.materials[0].material, first.PeekSharedMaterialData());
    EXPECT_EQ(node.materials[0].customRenderQueue, 2100);
    EXPECT_EQ(node.materials[1].material, GetDefaultMaterial()->PeekSharedMaterialData());
    EXPECT_NE(node.materials[1].material, nullptr);
    // The node draws with the default material but records -1, where its neighbours record their
    // own 2100 and 3000.
    EXPECT_EQ(node.materials[1].customRenderQueue, -1);
    EXPECT_EQ(node.materials[2].material, third.PeekSharedMaterialData());
    EXPECT_EQ(node.materials[2].customRenderQueue, 3000);
}

TEST_F(RendererNodes, MaterialSlotsAndDrawDataComeFromTheQueuesPages)
{
    MeshRenderer& renderer = MakeDrawn("Paged");
    renderer.SetMaterialCount(2);
    // A new queue owns no pages; the first preparation allocates them.
    EXPECT_EQ(queue.GetPagePool().GetPageCount(), 0);
    const RenderNode& node = Fill(renderer);
    ASSERT_NE(node.materials, nullptr);
    EXPECT_NE(node.customData, nullptr);
    EXPECT_GE(queue.GetPagePool().GetPageCount(), 1);
    // Both sit in one 32 KiB page.
    const intptr_t distance = reinterpret_cast<const uint8_t*>(node.customData) - reinterpret_cast<const uint8_t*>(node.materials);
    // Either block may come first in the page, so the size of the distance counts and not its
    // sign.
    EXPECT_LT(distance < 0 ? -distance : distance, static_cast<intptr_t>(PageAllocator::kDefaultPageSize));
}

TEST_F(RendererNodes, ProxyVolumeProbeUsageWithoutAVolumeBecomesBlendedProbes)
{
    MeshRenderer& renderer = MakeDrawn("Proxied");
    renderer.SetLightProbeUsage(kLightProbeUsageProxyVolume);
    const RenderNode& node = Fill(renderer);
    // The usage is a bit field inside the flags, so it is masked and shifted down before the
    // comparison. Only the node falls back to blended probes; the renderer keeps its own setting,
    // as the last check shows.
    EXPECT_EQ((node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift, static_cast<uint32_t>(kLightProbeUsageBlendProbes));
    EXPECT_EQ(node.proxyVolumeIndex, -1);
    EXPECT_EQ(renderer.GetLightProbeUsage(), static_cast<uint32_t>(kLightProbeUsageProxyVolume));
}

TEST_F(RendererNodes, ACustomSHRendererGetsZeroWeightsAndItsOwnProbeIndex)
{
    MeshRenderer& renderer = MakeDrawn("Custom");
    renderer.m_RendererFlags |= kRendererCustomSHBit;
    // An arbitrary index that must reach the node unchanged and stay on the renderer. The next
    // test shows the opposite for a renderer without custom SH.
    renderer.m_LightProbeIndex = 42;
    const RenderNode& node = Fill(renderer);
    for (float weight : node.probeCell.weights)
        EXPECT_EQ(weight, 0.0f);
    EXPECT_EQ(node.probeCell.extra, 0.0f);
    EXPECT_EQ(node.probeCell.tetrahedronIndex, 42);
    EXPECT_EQ(renderer.m_LightProbeIndex, 42);
}

TEST_F(RendererNodes, WithoutProbesABlendedRendererHasNoTetrahedron)
{
    MeshRenderer& renderer = MakeDrawn("Unlit");
    // A stale index from an earlier lookup: preparation has to reset it to -1 on the renderer as
    // well as on the node.
    renderer.m_LightProbeIndex = 17;
    const RenderNode& node = Fill(renderer);
    EXPECT_EQ(node.probeCell.tetrahedronIndex, -1);
    EXPECT_EQ(renderer.m_LightProbeIndex, -1);
    ExpectBoxEq(renderer.GetTransformInfo().worldAABB, node.probeSampleBounds);
}

TEST_F(RendererNodes, ACustomSheetIsSharedWithTheNodeUntilTheQueueGoes)
{
    MeshRenderer& renderer = MakeDrawn("Sheet");
    ShaderPropertySheet& sheet = renderer.GetWritableCustomProperties();
    // The hash is brought up to date before the fill, because the node's copy is compared with it
    // below.
    sheet.ComputeHash();
    const RenderNode& node = Fill(renderer);
    EXPECT_EQ(node.customProperties, &sheet);
    // The node refers to the same sheet and does not copy it, so there is a second reference until
    // Cleanup releases it.
    EXPECT_FALSE(sheet.IsSoleReference());
    EXPECT_EQ(node.propertySheetContentHash, sheet.GetContentHash());
    queue.Cleanup();
    EXPECT_TRUE(sheet.IsSoleReference());
}

TEST_F(RendererNodes, ARendererOutsideTheListsVisibleNodesIsNotFilled)
{
    MeshRenderer& shown = MakeDrawn("Shown");
    // This one is in the scene too but is not passed to Fill, so a preparation that took every
    // scene renderer would give two nodes.
    MakeDrawn("Hidden");
    const RenderNode& node = Fill(shown);
    EXPECT_EQ(node.renderer, &shown);
}
} // namespace
