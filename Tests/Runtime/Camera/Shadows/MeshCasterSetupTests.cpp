/*
 * Hands one mesh renderer and hand-written culling results to RenderShadowMapsForLight and checks
 * the caster draws in the header that comes back. MakeCaster has to run before CullForSun, which
 * copies the renderer's world box into the scene node's bounds and the caster bounds. The culling
 * results point at the fixture's own node, bounds and light, so these live as long as the fixture.
 * The header is filled by a job, and the test waits on its fence before reading it.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowInstall.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Tests/Runtime/Camera/Shadows/ShadowDrawingTestSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"

namespace
{
// A mesh renderer the sun's caster culling kept, set up for the sun's map
// as the light loop does it: its render node is prepared through the mesh
// renderers' own node fill and the matrix job turns its material slots into
// caster draws.
class MeshCasterSetup : public ShadowDrawingTest
{
protected:
    void SetUp() override
    {
        ShadowDrawingTest::SetUp();
        InstallShadowHooks();
        // The capabilities are written by hand, so the outcome doesn't hang on what the current
        // device reports.
        GetGraphicsCaps().hasNativeShadowMap = true;
        GetGraphicsCaps().hasShadows = GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().videoMemoryMB = 1024.0f;
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so sun goes before results. The
        // list is emptied here, while the light it points to still exists.
        results.activeLights.Clear();
        if (record != nullptr)
            FreeCullingOutput(record->visible);
        // The pointers are still null when a test stops before MakeCaster or CullForSun. The
        // renderer's object goes before the mesh it was given.
        if (caster != nullptr)
            DestroyObjectChecked(caster);
        if (mesh != nullptr)
            Object::DestroyObjectImmediately(mesh);
        RemoveShadowHooks();
        ShadowDrawingTest::TearDown();
    }

    // The renderer over a small strip at the origin with one material slot.
    MeshRenderer& MakeCaster(Material* material)
    {
        mesh = NewTestObject<Mesh>();
        FillTriangleStrip(*mesh, 4);
        mesh->UpdateMeshBuffers();
        caster = CreateGameObject("Caster", true, 0, {"Transform", "MeshRenderer"});
        MeshRenderer& renderer = *caster->QueryComponent<MeshRenderer>();
        renderer.SetMesh(mesh->GetInstanceID());
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, material->GetInstanceID());
        renderer.m_TransformInfo.worldMatrix.SetIdentity();
        // The box is set directly and not worked out from the mesh. Centre z 5 and half-size 1
        // give z from 4 to 6, within the 0.3 to 100 clip range and the shadow distance of 50 used
        // below.
        renderer.m_TransformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f));
        return renderer;
    }

    // The culled scene: one node of the renderer, kept as the sun's caster.
    ActiveLight& CullForSun(MeshRenderer& renderer)
    {
        node.renderer = &renderer;
        node.SetShadowCastingMode(kShadowCastingOn);
        bounds = renderer.m_TransformInfo.worldAABB;
        results.sceneCullParameters.renderers[0] = CullingSource{&node, &bounds, 1};
        auto* data = KESTU_NEW(ShadowCullData, kMemTempJobAlloc)();
        data->cameraInfo.viewportWidth = data->cameraInfo.viewportHeight = 64.0f;
        data->cameraInfo.nearClip = 0.3f;
        data->cameraInfo.farClip = 100.0f;
        data->cameraInfo.shadowDistance = 50.0f;
        data->cascadeCount = 1;
        results.shadowCullData = data;
        // This points into the same allocation as shadowCullData, so the two are valid for the
        // same time.
        results.shadowCullInfo = &data->cameraInfo;
        sun.type = kLightDirectional;
        sun.shadowType = 1;
        ActiveLight& light = results.activeLights.lights.emplace_back();
        sun.Retain();  // the active light's reference
        light.light = &sun;
        light.type = kLightDirectional;
        // Index 0 matches the record added below as the first entry of data->lights.
        light.shadowedLightIndex = 0;
        light.screenRects[0] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        record = &data->lights.emplace_back();
        // The call takes the scene cull parameters, so renderers[0] must be filled in by now.
        AllocateCullingOutput(record->visible, results.sceneCullParameters);
        // This is the list culling would leave: one visible entry, naming node 0 of the
        // single-node source above.
        record->visible.visible[0].indices[0] = 0;
        record->visible.visible[0].size = 1;
        record->casterBounds = MinMaxAABB(bounds.GetMin(), bounds.GetMax());
        record->boundsFinal = true;
        return light;
    }

    CullResults results;
    SharedLightData sun{kMemTempJobAlloc};
    SceneNode node;
    AABB bounds;
    LightShadowCullRecord* record = nullptr;
    GameObject* caster = nullptr;
    Mesh* mesh = nullptr;
};

TEST_F(MeshCasterSetup, ACulledMeshRendererWithShadowCastingOnGetsCasterDraws)
{
    Material* material = MakeMaterial(MakeShader("Test/MeshCaster", {"FORWARDBASE", "SHADOWCASTER"}));
    MeshRenderer& renderer = MakeCaster(material);
    const ActiveLight& light = CullForSun(renderer);

    ShadowMapJobHeader* header = static_cast<ShadowMapJobHeader*>(RenderShadowMapsForLight(results, light));
    ASSERT_NE(header, nullptr) << "the renderer's node was prepared";
    // The draws may only be read once the job that writes them has finished.
    SyncFence(header->jobFence);
    ASSERT_EQ(header->renderNodes.GetNodeCount(), 1);
    EXPECT_EQ(header->renderNodes.GetNodes()[0].meshKey, static_cast<int32_t>(mesh->GetMeshID()));
    // One material slot on a shader with a SHADOWCASTER pass gives one draw.
    ASSERT_EQ(header->casterDraws.size(), 1u);
    EXPECT_EQ(header->casterDraws[0].subMeshIndex, 0);
    EXPECT_EQ(header->casterDraws[0].shader, material->GetShader());
    header->Release();
}
} // namespace
