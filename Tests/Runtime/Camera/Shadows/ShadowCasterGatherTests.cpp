/*
 * Runs GatherShadowCasters over hand-made nodes and checks the casters, their draw ranges and the
 * bounds it leaves in the header. A test adds its nodes to the fixture's queue first, because
 * MakeHeader copies the queue as it is at that moment. The copies still point at the fixture's
 * materials, so TearDown detaches them before the header is released and the fixture goes last.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMatrices.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

namespace
{
// The matrix job's first half over writer-made shaders: which material
// slots of the prepared nodes become caster draws, and which bounds the
// cascades are placed by.
class ShadowCasterGather : public ForwardRenderTest
{
protected:
    void TearDown() override
    {
        if (header != nullptr)
        {
            // The nodes borrow the fixture's material references.
            for (int32_t i = 0; i < header->renderNodes.GetNodeCount(); ++i)
            {
                // With the pointers, the count and the release hook cleared, destroying the
                // header's nodes leaves alone what the fixture still owns.
                RenderNode& node = header->renderNodes.GetNodes()[i];
                node.materials = nullptr;
                node.materialCount = 0;
                node.release = nullptr;
                node.customProperties = nullptr;
            }
            header->Release();
            header->Release();
        }
        ForwardRenderTest::TearDown();
    }

    // A header of the light type whose nodes are the fixture's, seen by a
    // camera at the origin looking down +z to 100.
    ShadowMapJobHeader& MakeHeader(int32_t type)
    {
        // Set before the header is built, since the constructor is given the light.
        light.type = type;
        CameraShadowCullInfo info;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        Matrix4x4f worldToClip = projection;
        // Turns the view from -z to +z by negating the third column, so nodes at positive z are in
        // front of the camera.
        for (int r = 0; r < 4; ++r)
            worldToClip.Get(r, 2) = -projection.Get(r, 2);
        ExtractProjectionPlanes(worldToClip, info.cameraPlanes);
        header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, light, nullptr);
        header->lightType = type;
        const int32_t count = queue.GetNodeCount();
        header->renderNodes.AppendNodes(count);
        // Each node is copied by value, so later changes to the queue, such as batch info, would
        // not reach the header.
        for (int32_t i = 0; i < count; ++i)
            header->renderNodes.GetNodes()[i] = queue.GetNode(i);
        return *header;
    }

    SharedLightData light{kMemTempJobAlloc};
    ShadowMapJobHeader* header = nullptr;
};

TEST_F(ShadowCasterGather, OnlySlotsWithACasterPassDrawAndNodesWithoutOneAreLeftOut)
{
    Material* caster = MakeMaterial(MakeShader("Test/Caster", {"FORWARDBASE", "SHADOWCASTER"}));
    Material* lit = MakeMaterial(MakeShader("Test/LitOnly", {"FORWARDBASE"}));
    // Slots 1 and 3 of this node have a caster pass, so it gives two draws. The node after it has
    // none and gets no caster entry, which is why the second caster has node index 2.
    AddNode(Vector3f(0.0f, 0.0f, 10.0f), {lit, caster, lit, caster});
    AddNode(Vector3f(0.0f, 0.0f, 12.0f), {lit});
    AddNode(Vector3f(0.0f, 0.0f, 14.0f), {caster});
    ShadowMapJobHeader& h = MakeHeader(kLightSpot);
    GatherShadowCasters(h);
    ASSERT_EQ(h.casters.size(), 2u);
    EXPECT_EQ(h.casters[0].nodeIndex, 0);
    EXPECT_EQ(h.casters[1].nodeIndex, 2);
    ASSERT_EQ(h.casterDraws.size(), 3u);
    EXPECT_EQ(h.casterDraws[0].subMeshIndex, 1);
    EXPECT_EQ(h.casterDraws[1].subMeshIndex, 3);
    EXPECT_EQ(h.casterDraws[2].subMeshIndex, 0);
    // Draw ranges are half open and follow each other: [0, 2) for the first caster and [2, 3) for
    // the second.
    EXPECT_EQ(h.casters[0].firstDraw, 0);
    EXPECT_EQ(h.casters[0].endDraw, 2);
    EXPECT_EQ(h.casters[1].firstDraw, 2);
    EXPECT_EQ(h.casters[1].endDraw, 3);
    for (const ShadowCaster& c : h.casters)
        EXPECT_EQ(c.cascadeMask, 1u);
    // A spot light places its map by every caster.
    EXPECT_FLOAT_EQ(h.usedCasterBounds.m_Min.z, 9.5f);
    // The boxes reach 0.5 around their centers: 10 - 0.5 = 9.5 and 14 + 0.5 = 14.5. The node at 12
    // lies between them and could not show up in these numbers.
    EXPECT_FLOAT_EQ(h.usedCasterBounds.m_Max.z, 14.5f);
}

TEST_F(ShadowCasterGather, AStaticBatchDrawsItsOwnSubMeshesAndRepeatsTheLast)
{
    Material* caster = MakeMaterial(MakeShader("Test/Caster", {"SHADOWCASTER"}));
    const int32_t index = AddNode(Vector3f(0.0f, 0.0f, 10.0f), {caster, caster, caster});
    // The batch owns sub-meshes 7 and 8, but the node has three materials. Slots 0 and 1 map to 7
    // and 8, and slot 2 is held at the last one, 8.
    queue.GetNode(index).staticBatchInfo.firstSubMesh = 7;
    queue.GetNode(index).staticBatchInfo.subMeshCount = 2;
    ShadowMapJobHeader& h = MakeHeader(kLightPoint);
    GatherShadowCasters(h);
    ASSERT_EQ(h.casterDraws.size(), 3u);
    EXPECT_EQ(h.casterDraws[0].subMeshIndex, 7);
    EXPECT_EQ(h.casterDraws[1].subMeshIndex, 8);
    EXPECT_EQ(h.casterDraws[2].subMeshIndex, 8);
}

TEST_F(ShadowCasterGather, ADirectionalLightPlacesItsMapByTheCastersInView)
{
    Material* caster = MakeMaterial(MakeShader("Test/Caster", {"SHADOWCASTER"}));
    AddNode(Vector3f(0.0f, 0.0f, 10.0f), {caster});
    AddNode(Vector3f(0.0f, 0.0f, -40.0f), {caster});  // behind the camera
    ShadowMapJobHeader& h = MakeHeader(kLightDirectional);
    GatherShadowCasters(h);
    EXPECT_EQ(h.casters.size(), 2u) << "both still cast";
    // If the box at -40 counted, the minimum would be -40.5.
    EXPECT_FLOAT_EQ(h.usedCasterBounds.m_Min.z, 9.5f) << "only the one in view places the map";
    EXPECT_FLOAT_EQ(h.usedCasterBounds.m_Max.z, 10.5f);
}

TEST_F(ShadowCasterGather, ADirectionalLightWithEveryCasterOutsideTheViewUsesThemAll)
{
    Material* caster = MakeMaterial(MakeShader("Test/Caster", {"SHADOWCASTER"}));
    AddNode(Vector3f(0.0f, 0.0f, -40.0f), {caster});
    AddNode(Vector3f(5.0f, 0.0f, -60.0f), {caster});
    ShadowMapJobHeader& h = MakeHeader(kLightDirectional);
    GatherShadowCasters(h);
    // With no caster in view the bounds would stay empty, so all casters are taken instead: -60 -
    // 0.5 = -60.5 up to -40 + 0.5 = -39.5. Validity is checked first because empty bounds have no
    // meaningful corners.
    ASSERT_TRUE(h.usedCasterBounds.IsValid());
    EXPECT_FLOAT_EQ(h.usedCasterBounds.m_Min.z, -60.5f);
    EXPECT_FLOAT_EQ(h.usedCasterBounds.m_Max.z, -39.5f);
}
} // namespace
