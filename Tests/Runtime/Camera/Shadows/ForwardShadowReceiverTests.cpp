#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/Camera/Shadows/ShadowMapDrawing.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/Shadows/ShadowDrawingTestSupport.h"

// The forward loop's shadow receivers against the cull's receiver volume: a
// shadowed sun over receivers in and out of a hand-laid cull sphere (centre
// at the camera, radius 10, shadow distance 20), its map from a stand-in for
// the caster set-up. The lit pass has a "SHADOWS_SCREEN" variant reporting
// channel set 2, so a draw line tells whether the node got the keyword.
namespace
{
class ForwardShadowReceiverTest : public ShadowDrawingTest
{
protected:
    void SetUp() override
    {
        ShadowDrawingTest::SetUp();
        GetGraphicsCaps().hasNativeShadowMap = true;
        m_SavedHooks = GetForwardShadowHooks();
        s_Test = this;
        GetForwardShadowHooks().renderShadowMaps = [](CullResults&, const ActiveLight& light, const AABB& receivers) -> void* {
            // Keeping the bounds of each request lets a test see both how often a map was set up
            // and which nodes were counted as receivers.
            s_Test->receiverBounds.push_back(receivers);
            return s_Test->NewHeader(light);
        };
        GetForwardShadowHooks().releaseShadowMapJob = [](void* job) { static_cast<ShadowMapJobHeader*>(job)->Release(); };
        SharedLightData& sun = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(0.0f, -1.0f, 1.0f));
        sun.shadowType = 1;
        // Reappears in the shader values as 1 - 0.75 = 0.25.
        sun.shadowStrength = 0.75f;
        sun.ownerInstanceID = 4343;
        AppendActiveLight(cullResults.activeLights, sun);  // the list holds the light's reference
        cullResults.activeLights.hasMainLight = true;
        cullResults.activeLights.directionalCount = 1;
        UseCollectionShader(FullCollectionShader());

        // The record is merely filled in here. A test that wants the volume applied must point
        // cullResults.shadowCullInfo at it; otherwise the pointer stays null and every receiver
        // counts.
        record.useCullSphere = true;
        record.cullSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
        record.cullSphereRadius = 10.0f;
        // Stored apart from the radius and read by the volume test's centre check, so the two must
        // be changed together: 10 * 10 = 100.
        record.cullSphereRadiusSq = 100.0f;
        record.shadowDistance = 20.0f;
        record.farClip = 300.0f;
    }
    void TearDown() override
    {
        camera->GetShadowMapCache().Clear();
        cullResults.activeLights.Clear();
        // The pointer refers to a member of this fixture, so it is taken out before the base
        // fixture tears down.
        cullResults.shadowCullInfo = nullptr;
        GetForwardShadowHooks() = m_SavedHooks;
        s_Test = nullptr;
        ShadowDrawingTest::TearDown();
    }

    // "Test/LitReceiver": the base pass's plain variant reports channels 1,
    // its "SHADOWS_SCREEN" variant channels 2; a caster pass.
    Material* ReceiverMaterial()
    {
        // Both variants sit in the same pass, so the keyword state at the time of the draw is what
        // decides between channel sets 1 and 2.
        const std::string base = "{\"name\": \"Base\", \"tags\": {\"LightMode\": \"FORWARDBASE\"}, \"variants\": [{\"glsl\": \"channels1.glsl\"}, "
                                 "{\"keywords\": [\"SHADOWS_SCREEN\"], \"glsl\": \"channels2.glsl\"}]}";
        const std::string caster = NormalPass("Caster", "channels3.glsl", ", \"tags\": {\"LightMode\": \"SHADOWCASTER\"}");
        return MakeMaterial(Load("{\"name\": \"Test/LitReceiver\", \"subShaders\": [{\"passes\": [" + base + ", " + caster + "]}]}"));
    }
    // The returned index is also the number in the node's draw lines, so a test passes it on to
    // DrawsOf.
    int32_t AddReceiver(const Vector3f& center, Material* material)
    {
        const int32_t index = AddNode(center, {material});
        queue.GetNode(index).flags |= kRendererReceiveShadowsBit;
        return index;
    }

    void* NewHeader(const ActiveLight& light)
    {
        CameraShadowCullInfo info;
        ShadowMapJobHeader* header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, *light.light, &m_Bounds);
        // What remains is the reference that the loop receives and drops through the
        // releaseShadowMapJob hook.
        header->Release();  // the matrix job's reference: no job runs here
        header->lightType = kLightDirectional;
        header->width = header->height = 512;
        header->tileWidth = header->tileHeight = 512;
        header->cascadesComputed = 1;
        header->cascades[0].valid = 1;
        header->worldToShadow[0] = Matrix4x4f::identity;
        // Element 12 starts the fourth column of the column-major matrix. It is 0 in the identity,
        // so a 7 in the shader parameters shows that this header's matrix arrived.
        header->worldToShadow[0].m_Data[12] = 7.0f;  // a translation x the receivers must get
        return header;
    }
    void RenderOpaque()
    {
        RenderLoopContext& loopContext = MakeContext();
        // The loop stores and looks up the light's map here; TearDown clears the cache so that
        // nothing carries over to the next test.
        loopContext.shadowMapCache = &camera->GetShadowMapCache();
        loopContext.renderingPath = 1;
        BuildRenderObjectLists(loopContext, nullptr, 0);
        ScheduleRenderNodeLightLists(1, queue, cullResults.activeLights, loopContext.lightListFence);
        DoForwardShaderRenderLoop(loopContext, loopContext.opaqueObjects, cullResults, true, false, true, 0);
        ReleaseContext();
    }
    // The channel set of each draw of the node.
    std::vector<std::string> DrawsOf(int32_t node) const
    {
        std::vector<std::string> out;
        // The space at the end keeps node 1 from also matching the lines of node 10.
        const std::string prefix = "draw node " + std::to_string(node) + " ";
        for (const std::string& line : events)
        {
            // Keeps the text from "channels" onward, so a draw that reported set 2 comes out as
            // "channels 2".
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(line.find("channels")));
        }
        return out;
    }

    CameraShadowCullInfo record;
    std::vector<AABB> receiverBounds;

private:
    static inline ForwardShadowReceiverTest* s_Test = nullptr;
    ForwardShadowHooks m_SavedHooks;
    MinMaxAABB m_Bounds;
};

TEST_F(ForwardShadowReceiverTest, AReceiverOutsideTheCullSphereDrawsWithoutTheShadowKeyword)
{
    Material* material = ReceiverMaterial();
    const int32_t inside = AddReceiver(Vector3f(0.0f, 0.0f, 4.0f), material);
    // The node's half size is 0.5, so its box starts at z = 14.5, well past the sphere's radius of
    // 10. The other receiver at z = 4 lies fully inside.
    const int32_t outside = AddReceiver(Vector3f(0.0f, 0.0f, 15.0f), material);
    cullResults.shadowCullInfo = &record;
    RenderOpaque();
    EXPECT_EQ(DrawsOf(inside), std::vector<std::string>{"channels 2"}) << "inside the sphere: the screen-space shadow variant";
    EXPECT_EQ(DrawsOf(outside), std::vector<std::string>{"channels 1"}) << "outside: no shadow keyword";
    // Only the receiver inside set the map up (its bounds padded by 0.01).
    ASSERT_EQ(receiverBounds.size(), 1u);
    // Had the outside receiver been counted too, the bounds would run from about 3.5 to 15.5 and
    // their centre would be at 9.5.
    EXPECT_EQ(receiverBounds[0].GetCenter(), Vector3f(0.0f, 0.0f, 4.0f));
    EXPECT_NEAR(receiverBounds[0].GetExtent().z, 0.51f, 1e-5f);
}

TEST_F(ForwardShadowReceiverTest, WithoutTheCullsCameraValuesEveryReceiverCounts)
{
    Material* material = ReceiverMaterial();
    const int32_t near = AddReceiver(Vector3f(0.0f, 0.0f, 4.0f), material);
    const int32_t far = AddReceiver(Vector3f(0.0f, 0.0f, 15.0f), material);
    // shadowCullInfo is still null here, so the receiver at 15, which the sphere rejects in the
    // test above, gets the keyword as well.
    RenderOpaque();
    EXPECT_EQ(DrawsOf(near), std::vector<std::string>{"channels 2"});
    EXPECT_EQ(DrawsOf(far), std::vector<std::string>{"channels 2"});
}

TEST_F(ForwardShadowReceiverTest, TheLoopWritesTheCullsFadeValues)
{
    AddReceiver(Vector3f(0.0f, 0.0f, 4.0f), ReceiverMaterial());
    cullResults.shadowCullInfo = &record;
    RenderOpaque();
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    EXPECT_EQ(builtins.Vector(kShaderVecShadowFadeCenterAndType), Vector4f(0.0f, 0.0f, 0.0f, 1.0f)) << "the sphere's centre and type";
    // (1 - strength, far / distance, 5 / distance, 1 - 5 radius / distance).
    const Vector4f expected(0.25f, 300.0f / 20.0f, 0.25f, -1.5f);
    // With strength 0.75, far clip 300, distance 20 and radius 10 the values are 1 - 0.75 = 0.25,
    // 300 / 20 = 15, 5 / 20 = 0.25 and 1 - 50 / 20 = -1.5. Both parameters must carry the same
    // four numbers.
    for (BuiltinShaderVectorParam which : {kShaderVecLightShadowData, kShaderVecLightmapFade})
    {
        const Vector4f& f = builtins.Vector(which);
        EXPECT_FLOAT_EQ(f.x, expected.x) << which;
        EXPECT_FLOAT_EQ(f.y, expected.y) << which;
        EXPECT_FLOAT_EQ(f.z, expected.z) << which;
        EXPECT_FLOAT_EQ(f.w, expected.w) << which;
    }
}

// Without cascaded shadow maps on the tier nothing is collected: the
// receivers sample the map itself (the depth variant, channels 4) with the
// map's own values, not as if it were a screen-space mask.
TEST_F(ForwardShadowReceiverTest, OnATierWithoutCascadedShadowMapsTheReceiversSampleTheMapItself)
{
    // The setting is changed on every tier, so the result does not depend on which one is active.
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        graphics->GetTierSettings(tier).useCascadedShadowMaps = false;
    // Three variants of one pass, each with its own channel set, so the draw line names the path
    // taken: 1 without shadows, 2 for the screen-space mask, 4 for sampling the map.
    const std::string base = "{\"name\": \"Base\", \"tags\": {\"LightMode\": \"FORWARDBASE\"}, \"variants\": [{\"glsl\": \"channels1.glsl\"}, "
                             "{\"keywords\": [\"SHADOWS_SCREEN\"], \"glsl\": \"channels2.glsl\"}, "
                             "{\"keywords\": [\"SHADOWS_DEPTH\"], \"glsl\": \"channels4.glsl\"}]}";
    const std::string caster = NormalPass("Caster", "channels3.glsl", ", \"tags\": {\"LightMode\": \"SHADOWCASTER\"}");
    Material* material = MakeMaterial(Load("{\"name\": \"Test/DepthReceiver\", \"subShaders\": [{\"passes\": [" + base + ", " + caster + "]}]}"));
    const int32_t node = AddReceiver(Vector3f(0.0f, 0.0f, 4.0f), material);
    RenderOpaque();
    EXPECT_EQ(DrawsOf(node), std::vector<std::string>{"channels 4"});
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    EXPECT_EQ(builtins.Matrix(kShaderMatWorldToShadow0).m_Data[12], 7.0f) << "the map's world-to-shadow matrix";
    // Half a texel of the 512 x 512 map each way.
    const float t = 0.5f / 512.0f;
    // With t = 0.5 / 512 = 0.0009765625, the four offsets go through the sign pairs in turn and
    // form a square one texel wide around the sample point.
    EXPECT_EQ(builtins.Vector(kShaderVecShadowOffsets0), Vector4f(-t, -t, 0.0f, 0.0f));
    EXPECT_EQ(builtins.Vector(kShaderVecShadowOffsets1), Vector4f(t, -t, 0.0f, 0.0f));
    EXPECT_EQ(builtins.Vector(kShaderVecShadowOffsets2), Vector4f(-t, t, 0.0f, 0.0f));
    EXPECT_EQ(builtins.Vector(kShaderVecShadowOffsets3), Vector4f(t, t, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(builtins.Vector(kShaderVecLightShadowData).x, 0.25f) << "1 - the light's strength";
}

// The loop's own tests, on a loop laid out by hand.
class ForwardShadowReceiverUnitTest : public ShadowDrawingTest
{
protected:
    void SetUp() override
    {
        ShadowDrawingTest::SetUp();
        loopContext.cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
        // The loop holds a pointer to the context. loopContext is declared before loop, so it is
        // destroyed after it.
        loop.context = &loopContext;
        // The camera's record of the volume tests: sphere centre z 26.67, radius 73.33, distance 100.
        sphere.useCullSphere = true;
        sphere.shadowDistance = 100.0f;
        sphere.cullSphereCenter = Vector3f(0.0f, 0.0f, 0.4f * (2.0f / 3.0f) * 100.0f);
        // The radius makes the sphere end exactly at the shadow distance: 26.67 + 73.33 = 100.
        sphere.cullSphereRadius = 100.0f - sphere.cullSphereCenter.z;
        sphere.cullSphereRadiusSq = sphere.cullSphereRadius * sphere.cullSphereRadius;
        // Only the distance is filled in. useCullSphere keeps its default, and the fade test
        // relies on this record taking the camera-based path.
        planes.shadowDistance = 100.0f;
    }
    // Switches the loop to another record. Call it before a decision function that depends on the
    // volume or the fade.
    void Use(const CameraShadowCullInfo& info)
    {
        CullResults results;
        results.shadowCullInfo = &info;
        ForwardLoopSetShadowCullInfo(loop, results);
        // The record belongs to the fixture, so the pointer is removed before the local results
        // are destroyed.
        results.shadowCullInfo = nullptr;
    }
    RenderNode Node(const Vector3f& center, bool receives = true) const
    {
        RenderNode node;
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.flags = receives ? kRendererReceiveShadowsBit : 0u;
        return node;
    }

    RenderLoopContext loopContext;
    ForwardShaderRenderLoop loop;
    CameraShadowCullInfo sphere;
    CameraShadowCullInfo planes;
};

TEST_F(ForwardShadowReceiverUnitTest, TheReceiveShadowsBitNeedsShadowsTheNodesFlagAndTheVolume)
{
    Use(sphere);
    struct Case
    {
        bool loopShadows;
        Vector3f center;
        bool receives;
        bool expected;
        const char* what;
    };
    // A node at z = 60 is 33.33 from the sphere's centre and one at 120 is 93.33 away, against a
    // radius of 73.33. Each failing row breaks a single condition, so it shows that this condition
    // alone is enough to refuse shadows.
    const Case cases[] = {
        {true, Vector3f(0, 0, 60), true, true, "inside the sphere"},
        {true, Vector3f(0, 0, 120), true, false, "outside it"},
        {true, Vector3f(0, 0, 60), false, false, "the node does not receive"},
        {false, Vector3f(0, 0, 60), true, false, "the loop renders no shadows"},
    };
    for (const Case& c : cases)
    {
        // The flags are assigned as a whole, so nothing from the previous case is left in them.
        loop.flags = c.loopShadows ? kForwardLoopRenderShadows : 0;
        EXPECT_EQ(ForwardRecordReceivesShadows(loop, Node(c.center, c.receives)), c.expected) << c.what;
    }
}

TEST_F(ForwardShadowReceiverUnitTest, TheObjectFadeRunsFromTheSphereCentreOrTheCamera)
{
    // The fade depends on two switches: the loop must use the shadow mask, and the quality setting
    // must be in mode 1.
    loop.useShadowmask = true;
    quality->m_QualitySettings[0].shadowmaskMode = 1;
    struct Case
    {
        bool useSphere;
        float z;
        float fade;
    };
    // Scale 5 / 100, bias 1 - 5 b / 100: the sphere (b = 73.33) from its
    // centre, the planes (b = 100) from the camera.
    const Case cases[] = {
        {true, 60.0f, 1.0f},   // 33.3 from the centre: well inside (from the camera it would be 0.67)
        {true, 95.0f, 0.25f},  // 68.3 from the centre: three quarters through the fade
        {true, 120.0f, 0.0f},
        {false, 50.0f, 1.0f},
        {false, 90.0f, 0.5f},
        {false, 100.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Use(c.useSphere ? sphere : planes);
        // For the sphere at z = 95, the distance 68.33 * 0.05 - 2.667 gives 0.75, and the fade is
        // 1 - 0.75 = 0.25. For the planes at 90, 90 * 0.05 - 4 gives 0.5 and a fade of 0.5. Values
        // outside 0 to 1 are clamped: the sphere at 60 gives -1 and so a fade of 1, at 120 it
        // gives 2 and so 0.
        EXPECT_NEAR(ForwardObjectShadowFade(loop, Node(Vector3f(0.0f, 0.0f, c.z))), c.fade, 1e-4f) << c.useSphere << " " << c.z;
    }
    // The planes record of the last case is still in use. In mode 1 a node at 60 would give 60 *
    // 0.05 - 4 = -1 and a fade of 1, so the 0 expected below comes from the mode.
    quality->m_QualitySettings[0].shadowmaskMode = 0;
    EXPECT_EQ(ForwardObjectShadowFade(loop, Node(Vector3f(0.0f, 0.0f, 60.0f))), 0.0f) << "only shadow mask mode 1 fades";
}
} // namespace
