/*
 * Follows shadows through a camera cull, from the shadow distance and fade values to the casters
 * found for a sun in the renderer scene. The installed hooks make a cull attach a shadow record;
 * without them it still fills the camera values that light culling reads. Light and renderer
 * changes are queued, so the scene test applies them before culling, and it syncs the light's
 * record before reading the caster lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <limits>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowInstall.h"
#include "Tests/Runtime/Camera/Shadows/ShadowTestSupport.h"

namespace
{
class ShadowCulling : public ShadowTest
{
protected:
    // The hooks outlast a single object, so the constructor and destructor pair them around each
    // test.
    ShadowCulling() { InstallShadowHooks(); }
    ~ShadowCulling() override { RemoveShadowHooks(); }
};

TEST_F(ShadowCulling, TheShadowDistanceIsTheNearerOfFarAndTheQualityLevels)
{
    Camera& camera = MakeCamera();
    Quality().shadowDistance = 150.0f;
    Quality().shadowProjection = 1;
    // Far is 1000 and the quality level allows 150, so 150 wins. Further down far drops to 100 and
    // becomes the nearer of the two.
    camera.SetFar(1000.0f);
    {
        CullResults results;
        camera.Cull(results);
        ASSERT_NE(results.shadowCullData, nullptr);
        ASSERT_NE(results.shadowCullInfo, nullptr);
        EXPECT_FLOAT_EQ(results.shadowCullData->shadowDistance, 150.0f);
        EXPECT_FLOAT_EQ(results.shadowCullInfo->shadowDistance, 150.0f);
        EXPECT_FLOAT_EQ(results.shadowCullData->cameraInfo.shadowDistance, 150.0f) << "the record copies the cull's camera values";
        EXPECT_EQ(results.shadowCullData->cameraInfo.cullSphereCenter, results.shadowCullInfo->cullSphereCenter);
        EXPECT_EQ(results.shadowCullData->shadowProjection, 1);
        EXPECT_EQ(results.shadowCullData->cascadeCount, 4);
    }
    camera.SetFar(100.0f);
    CullResults results;
    camera.Cull(results);
    ASSERT_NE(results.shadowCullData, nullptr);
    EXPECT_FLOAT_EQ(results.shadowCullData->shadowDistance, 100.0f);
}

TEST_F(ShadowCulling, WithoutTheShadowCodeACullHasNoShadowRecordButItsCameraValues)
{
    RemoveShadowHooks();
    Camera& camera = MakeCamera();
    CullResults results;
    camera.Cull(results);
    EXPECT_TRUE(results.isCulled);
    EXPECT_EQ(results.shadowCullData, nullptr);
    ASSERT_NE(results.shadowCullInfo, nullptr) << "light culling still reads them";
    EXPECT_FLOAT_EQ(results.shadowCullInfo->shadowDistance, 150.0f);
    // Puts back what the fixture's constructor installed, so that its destructor has hooks to
    // remove.
    InstallShadowHooks();
}

TEST_F(ShadowCulling, FadeRunsOverTheLastFifthOfTheShadowRange)
{
    // The expected vector is (1 - strength, far / distance, 1 / (0.2 * distance), -start / (0.2 *
    // distance)). Depth * z + w is then 0 at the start of the fade and 1 at its end.
    struct Case
    {
        float strength, distance, fade;
        Vector4f expected;
    };
    // In the second case 0.2 * 150 = 30 and the start is 110 - 30 = 80, which gives 1/30 and
    // -80/30. In the third, a fade distance of 0 gives z = 0 and w = 1, a value of 1 at any depth.
    const float inf = std::numeric_limits<float>::infinity();
    // far 1000; start = fade - 0.2 distance.
    const Case cases[] = {
        {1.0f, 100.0f, 100.0f, Vector4f(0.0f, 10.0f, 1.0f / 20.0f, -80.0f / 20.0f)},
        {0.25f, 150.0f, 110.0f, Vector4f(0.75f, 1000.0f / 150.0f, 1.0f / 30.0f, -80.0f / 30.0f)},
        {0.5f, 100.0f, 0.0f, Vector4f(0.5f, inf, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        const Vector4f fade = CalculateShadowFade(1000.0f, c.strength, c.distance, c.fade);
        EXPECT_FLOAT_EQ(fade.x, c.expected.x);
        EXPECT_FLOAT_EQ(fade.y, c.expected.y);
        EXPECT_FLOAT_EQ(fade.z, c.expected.z);
        EXPECT_FLOAT_EQ(fade.w, c.expected.w);
    }
    CameraShadowCullInfo info;
    info.shadowDistance = 70.0f;
    // The nines make sure that the zeros checked below were written by the call and not left over.
    Vector4f centerAndType(9.0f, 9.0f, 9.0f, 9.0f);
    float distance = 0.0f;
    float fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(info, centerAndType, distance, fadeDistance);
    EXPECT_EQ(centerAndType.x + centerAndType.y + centerAndType.z + centerAndType.w, 0.0f);
    EXPECT_EQ(fadeDistance, 70.0f);
}
} // namespace

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"
#include "Runtime/Core/Math/QuaternionMath.h"

namespace
{
// A renderer of the renderer scene with fixed world bounds and no node.
class SceneBox : public BaseRenderer
{
public:
    // Culling reads the scene's node arrays, so the bounds and the casting mode are written there
    // as well as on the renderer itself.
    explicit SceneBox(const AABB& box) : BaseRenderer(0)
    {
        m_TransformInfo.worldAABB = box;
        SetFlag(kRendererCastShadowsMask, kRendererCastShadowsShift, kShadowCastingOn);
        RendererScene& scene = GetRendererScene();
        m_SceneHandle = scene.AddRenderer(*this);
        scene.GetNodeBounds(m_SceneHandle) = box;
        scene.GetNode(m_SceneHandle).SetShadowCastingMode(kShadowCastingOn);
    }
    ~SceneBox() override
    {
        // The handle is checked because a renderer that is not in the scene has nothing to remove.
        if (m_SceneHandle != kInvalidSceneHandle)
            GetRendererScene().RemoveRenderer(m_SceneHandle);
    }
    int32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillRequest&) override { return -1; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    void RefreshSceneState() override {}
};

TEST_F(ShadowCulling, ACameraCullFindsTheCastersOfItsShadowedSun)
{
    MakeGraphicsSettings().GetTierSettings(GetGraphicsCaps().activeTier).renderingPath = kRenderPathForward;
    Camera& camera = MakeCamera();
    GameObject* sunObject = CreateGameObject("Sun", true, 0, {"Transform", "Light"});
    // Turns the light's forward axis, +z, to point down and a little ahead, in the direction (0,
    // -1, 0.5).
    sunObject->QueryComponent<Transform>()->SetRotation(FromToQuaternion(Vector3f(0, 0, 1), Normalize(Vector3f(0.0f, -1.0f, 0.5f))));
    Light& sun = *sunObject->QueryComponent<Light>();
    sun.SetType(kLightDirectional);
    sun.SetShadowType(1);
    // The type and shadow settings have to reach the light manager before the cull looks for
    // active lights.
    UpdateChangedLights();
    {
        SceneBox inView(AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1)));
        // Along the light, the box at height 60 reaches y = 0 at z = 60 * 0.5 = 30, in front of
        // the camera, so its shadow falls into the view.
        SceneBox aboveView(AABB(Vector3f(0, 60, 0), Vector3f(1, 1, 1)));  // casts along the light into the view
        // From z = -50 the light's path gets to z = 0 only at y = -100, far below the view, so
        // this box must be left out.
        SceneBox behind(AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1)));
        GetRendererScene().ApplyPendingChanges();
        CullResults results;
        camera.Cull(results);
        ASSERT_NE(results.shadowCullData, nullptr);
        ASSERT_EQ(results.activeLights.lights.size(), 1u);
        EXPECT_TRUE(results.activeLights.lights[0].shadowsVisible);
        ASSERT_EQ(results.shadowCullData->lights.size(), 1u);
        LightShadowCullRecord& record = results.shadowCullData->lights[0];
        SyncLightShadowCull(record);
        std::vector<const BaseRenderer*> casters;
        // The lists hold indices into the nodes of their own source. Both sources are gathered, so
        // the test does not depend on which one holds the boxes.
        for (int source = 0; source < kCullingSourceCount; ++source)
        {
            const IndexList& list = record.visible.visible[source];
            for (int32_t i = 0; i < list.size; ++i)
                casters.push_back(results.sceneCullParameters.renderers[source].nodes[list[i]].renderer);
        }
        EXPECT_NE(std::find(casters.begin(), casters.end(), &inView), casters.end());
        EXPECT_NE(std::find(casters.begin(), casters.end(), &aboveView), casters.end());
        EXPECT_EQ(std::find(casters.begin(), casters.end(), &behind), casters.end());
        EXPECT_TRUE(record.casterBounds.IsValid());
        // Neither box gives a render node: there is nothing to draw.
        const ActiveLight& light = results.activeLights.lights[record.lightIndex];
        // The cull did find casters, but FillRenderNode returns -1 for each box, so no shadow map
        // is made.
        EXPECT_EQ(RenderShadowMapsForLight(results, light), nullptr);
    }
    // The boxes left the scene at the end of the block above. Applying that now, and the light's
    // removal after it, leaves no pending change for the next test.
    GetRendererScene().ApplyPendingChanges();
    DestroyObjectChecked(sunObject);
    UpdateChangedLights();
}
} // namespace
