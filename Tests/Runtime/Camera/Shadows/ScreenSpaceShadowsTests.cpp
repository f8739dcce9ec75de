/*
 * Drives the screen-space shadow collection and reads back the recorded device events, the shader
 * keywords and the pool's free count. A test that collects first installs a collection shader,
 * then hands a fresh temporary shadow map to Collect. The map goes back to the pool during that
 * call, while the returned mask stays with the test until it calls Release. Recorded events pile
 * up across calls, so the tests that read them clear them before collecting.
 */
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowReceiverValues.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"
#include "Tests/Runtime/Camera/Shadows/ShadowDrawingTestSupport.h"
#include "Tests/Runtime/Camera/CommandBuffers/CommandBufferEncoder.h"
#include "Tests/Support/CapturedLog.h"

// The screen-space collection on the recording device: which pass of the
// collection shader draws the quad, the keywords left for receivers, the
// mask's size, and what becomes of the shadow map.
namespace
{
class ScreenSpaceShadowsTest : public ShadowDrawingTest
{
protected:
    // The map is used up by the call, so each collection needs a new one. The caller owes the
    // returned mask to Release. A projection of 1 leaves the split-sphere keyword on for
    // receivers, and 0 leaves it off.
    ScreenSpaceShadowsResult Collect(int32_t shadowType, RenderTexture* map, int32_t projection = 1, SharedLightData* light = nullptr)
    {
        ScreenSpaceShadowsInput input;
        input.camera = camera;
        input.light = light;
        input.shadowMap = map;
        input.shadowType = shadowType;
        input.shadowProjection = projection;
        return RenderScreenSpaceShadows(input, GetGlobalPassContext());
    }
    // The channel set of the applied pass: pass k has k + 1.
    int32_t DrawnPass() const
    {
        // Exactly one quad must have been drawn since the last events.clear(). None or several
        // give -1, which equals no expected pass and so fails the comparison.
        const std::vector<std::string> begins = EventsStartingWith({"ImmediateBegin"});
        if (begins.size() != 1)
            return -1;
        // The channel set is the number after the first ", ". An event holding ", 3" there gives 3
        // - 1 = pass 2; stoi stops at the first character that is not a digit.
        const size_t comma = begins[0].find(", ");
        return std::stoi(begins[0].substr(comma + 2)) - 1;
    }
    void SetExplicitProjection(const Matrix4x4f& projection) { camera->SetProjectionMatrix(projection); }
    void Release(const ScreenSpaceShadowsResult& result)
    {
        // A collection that was switched off returns no mask, so null is accepted and ignored.
        if (result.mask != nullptr)
            GetRenderTexturePool()->ReleaseTempBuffer(result.mask);
    }

    CapturedLog log;
};

TEST_F(ScreenSpaceShadowsTest, ThePassFollowsSoftnessAndTheCamerasProjection)
{
    UseCollectionShader(FullCollectionShader());
    // This is a plain symmetric perspective. What selects the inverse passes is that it is set
    // explicitly and that its last row is not (0, 0, 0, 1).
    Matrix4x4f oblique;
    oblique.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    Matrix4x4f ortho;
    ortho.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
    struct PassCase
    {
        const char* why;
        int32_t shadowType;
        bool softCapability;
        const Matrix4x4f* projection;  // null: implicit
        int32_t pass;
    };
    const PassCase cases[] = {
        {"hard, implicit projection: no filter looked up, pass 0", 1, true, nullptr, 0},
        {"hard, explicit perspective: the inverse-projection hard pass", 1, true, &oblique, 1},
        {"hard, explicit orthographic: last row (0, 0, 0, 1) needs no inverse", 1, true, &ortho, 0},
        {"soft with the capability: PCF_SOFT", 2, true, nullptr, 2},
        {"soft, explicit perspective: the inverse-projection soft pass", 2, true, &oblique, 3},
        {"soft without the capability bit behaves hard", 2, false, nullptr, 0},
        {"soft without the capability bit, explicit perspective: the hard inverse pass", 2, false, &oblique, 1},
    };
    for (const PassCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The capability is global state that the previous case leaves behind, so it is set for
        // every case, before the collection reads it.
        GetGraphicsCaps().hasSoftShadowSampling = c.softCapability;
        // The explicit projection of one case would stay on the camera for the next, so a null
        // entry has to reset it.
        if (c.projection != nullptr)
            SetExplicitProjection(*c.projection);
        else
            camera->ResetProjectionMatrix();
        // True for the explicit perspective alone: null and &ortho both differ from &oblique.
        // Softness has no part in this answer, it only picks between passes 0 and 2 or 1 and 3.
        EXPECT_EQ(ScreenSpaceShadowsForceInverseProjection(*camera), c.projection == &oblique);
        events.clear();
        const ScreenSpaceShadowsResult result = Collect(c.shadowType, TempShadowMap());
        EXPECT_EQ(DrawnPass(), c.pass);
        ASSERT_NE(result.mask, nullptr);
        EXPECT_EQ(result.keptShadowMap, nullptr);
        Release(result);
    }
}

TEST_F(ScreenSpaceShadowsTest, AMissingSoftFilterFallsBackAndAnUntaggedShaderUsesPassZero)
{
    GetGraphicsCaps().hasSoftShadowSampling = true;
    Matrix4x4f oblique;
    oblique.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    SetExplicitProjection(oblique);
    // In this shader index 1 is PCF_SOFT, while in the full shader index 1 is the hard inverse
    // pass. The expected 1 below therefore means that softness was kept and the inverse projection
    // was given up.
    UseCollectionShader(CollectionShader({"HardShadow", "PCF_SOFT"}));
    events.clear();
    Release(Collect(2, TempShadowMap()));
    EXPECT_EQ(DrawnPass(), 1) << "no inverse-projection soft pass: PCF_SOFT";
    UseCollectionShader(CollectionShader({"", ""}));
    events.clear();
    Release(Collect(2, TempShadowMap()));
    EXPECT_EQ(DrawnPass(), 0);
}

TEST_F(ScreenSpaceShadowsTest, ReceiversGetTheScreenKeywordAndSoftFromTheLightsShadowType)
{
    UseCollectionShader(FullCollectionShader());
    // With the capability off the collection itself draws hard, so a soft keyword afterwards can
    // come only from the light's shadow type 2.
    GetGraphicsCaps().hasSoftShadowSampling = false;
    ShaderPassContext& context = GetGlobalPassContext();
    // Switched on beforehand so that the later check shows the collection clearing it, not merely
    // leaving it unset.
    context.keywords.Enable(kShadowKeywordDepth);
    Release(Collect(2, TempShadowMap(), 1));
    EXPECT_TRUE(context.keywords.IsEnabled(kShadowKeywordSoft)) << "set from the shadow type even where the collection was hard";
    EXPECT_TRUE(context.keywords.IsEnabled(kShadowKeywordScreen));
    EXPECT_TRUE(context.keywords.IsEnabled(kShadowKeywordSplitSpheres));
    EXPECT_FALSE(context.keywords.IsEnabled(kShadowKeywordDepth));
    EXPECT_FALSE(context.keywords.IsEnabled(kShadowKeywordCube));
    // The context still has the soft and split-sphere keywords from the first collection. Type 1
    // and projection 0 must switch them off again.
    Release(Collect(1, TempShadowMap(), 0));
    EXPECT_FALSE(context.keywords.IsEnabled(kShadowKeywordSoft));
    EXPECT_FALSE(context.keywords.IsEnabled(kShadowKeywordSplitSpheres));
}

TEST_F(ScreenSpaceShadowsTest, TheMaskIsTheScreenSizedTemporaryAndTheMapGoesBackToThePool)
{
    UseCollectionShader(FullCollectionShader());
    RenderTexturePool& pool = *GetRenderTexturePool();
    RenderTexture* map = TempShadowMap();
    // Counted after the map was taken out, so giving it back shows as one more free buffer. The
    // mask is still held when the count is compared.
    const uint64_t freeBefore = pool.GetFreeCount();
    events.clear();
    const ScreenSpaceShadowsResult result = Collect(1, map);
    ASSERT_NE(result.mask, nullptr);
    EXPECT_STREQ(result.mask->GetName(), "Screenspace ShadowMap");
    EXPECT_EQ(result.mask->GetColorFormat(), 0);
    EXPECT_EQ(result.mask->GetDepthFormat(), 0);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1) << "the shadow map went back";
    const std::vector<std::string> clears = EventsStartingWith({"Clear("});
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].find("Clear(1, "), std::string::npos) << clears[0];
    Release(result);
}

TEST_F(ScreenSpaceShadowsTest, AVREyeMaskTakesTheCamerasShareOfTheEye)
{
    // The camera covers half the eye's width and all of its height: 1280 * 0.5 = 640 and 720 * 1 =
    // 720.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    ScreenSpaceShadowsInput input;
    input.camera = camera;
    input.vrEye = true;
    input.eyeWidth = 1280;
    input.eyeHeight = 720;
    int32_t width = 0;
    int32_t height = 0;
    ScreenSpaceShadowMaskSize(input, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 720);
    // The eye sizes stay in the input but no longer count: without the VR eye both sizes come back
    // as -1 instead of a pixel count.
    input.vrEye = false;
    ScreenSpaceShadowMaskSize(input, width, height);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

TEST_F(ScreenSpaceShadowsTest, TheFeatureOffIsReportedOnceAndReleasesTheMapOnce)
{
    // A message already in the once set would not be logged again, so the set is emptied first to
    // make the count at the end independent of earlier tests.
    ClearLogMessageOnceSet();
    UseCollectionShader(FullCollectionShader(), 0);
    RenderTexturePool& pool = *GetRenderTexturePool();
    ShadowMapCache cache;
    for (int frame = 0; frame < 3; ++frame)
    {
        // The previous frame's map has gone back to the pool, so each frame takes its own and the
        // free count is read anew.
        RenderTexture* map = TempShadowMap();
        const uint64_t freeBefore = pool.GetFreeCount();
        const ScreenSpaceShadowsResult result = Collect(1, map);
        EXPECT_EQ(result.mask, nullptr);
        EXPECT_EQ(result.keptShadowMap, nullptr);
        EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1);
        // What the light loop caches in the mask's place: nothing.
        CachedShadowMap value;
        // With no mask the entry holds kInstanceIDNone, and Clear finds nothing to give back.
        // Caching the map's ID here would return the same buffer twice.
        value.shadowMap = result.mask != nullptr ? result.mask->GetInstanceID() : kInstanceIDNone;
        cache.Add(1, value);
        cache.Clear();
        EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1) << "the released map is not returned a second time";
    }
    EXPECT_EQ(log.CountContaining("Screenspace cascaded shadow map support is disabled in graphics settings"), 1u);
}

} // namespace

namespace
{
// Light events 2 and 3 run around the mask's quad with every buffer whose
// mask is not 0.
TEST_F(ScreenSpaceShadowsTest, LightEventsTwoAndThreeRunAroundTheMask)
{
    UseCollectionShader(FullCollectionShader());
    SharedLightData* light = KESTU_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
    struct Attachment
    {
        int32_t event;
        int32_t mask;
        int32_t viewport;
    };
    // The viewport number marks each buffer in the event log. Buffers 2 and 3 have a nonzero mask
    // and must run; buffer 4 is on event 2 but has mask 0, and buffer 5 has every mask bit but
    // sits on event 0.
    for (const Attachment& attachment : {Attachment{2, 1, 2}, Attachment{3, 1024, 3}, Attachment{2, 0, 4}, Attachment{0, -1, 5}})
    {
        RenderingCommandBuffer* buffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
        CommandBufferEncoder encoder;
        const int32_t v = attachment.viewport;
        encoder.Add(CommandSetViewport{.x = v, .y = v, .width = v, .height = v});
        encoder.WriteTo(*buffer);
        light->commandBuffers.Add(attachment.event, buffer, attachment.mask);
        // Drops the creating reference; from here the light's list keeps the buffer alive until
        // ClearAll.
        buffer->Release();
    }
    events.clear();
    Release(Collect(1, TempShadowMap(), 1, light));
    const std::vector<std::string> order = EventsStartingWith({"SetViewport((2", "SetViewport((3", "SetViewport((4", "SetViewport((5", "ImmediateBegin"});
    // A failed EXPECT lets the test go on, so the light is still cleaned up below. An ASSERT would
    // return at once, and the size check then guards the indexing.
    EXPECT_EQ(order.size(), 3u);
    if (order.size() == 3u)
    {
        EXPECT_EQ(order[0], "SetViewport((2 2 2 2))");
        EXPECT_EQ(order[1].rfind("ImmediateBegin", 0), 0u);
        EXPECT_EQ(order[2], "SetViewport((3 3 3 3))");
    }
    light->commandBuffers.ClearAll();
    light->Release();
}
} // namespace
