#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowMapDrawing.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/Shadows/ShadowDrawingTestSupport.h"

// The forward loop over the installed shadow code and the camera's cache: a
// shadowed sun over one receiving node, its map set up by a stand-in for the
// caster set-up that hands out hand-laid headers and counts them.
namespace
{
class ForwardShadowCacheTest : public ShadowDrawingTest
{
protected:
    void SetUp() override
    {
        ShadowDrawingTest::SetUp();
        GetGraphicsCaps().hasNativeShadowMap = true;
        // The hooks are global, so the installed ones are saved before the two replacements and
        // put back in TearDown.
        m_SavedHooks = GetForwardShadowHooks();
        // The hook lambdas have no captures and reach the fixture through this pointer. It must be
        // set before a loop runs and is cleared after the hooks are restored.
        s_Test = this;
        GetForwardShadowHooks().renderShadowMaps = [](CullResults&, const ActiveLight& light, const AABB&) -> void* { return s_Test->NewHeader(light); };
        GetForwardShadowHooks().releaseShadowMapJob = [](void* job) { static_cast<ShadowMapJobHeader*>(job)->Release(); };
        SharedLightData& sun = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(0.0f, -1.0f, 1.0f));
        sun.shadowType = 1;
        // This ID is the light's key in the cache; the tests look the map up with Find(4242).
        sun.ownerInstanceID = 4242;
        AppendActiveLight(cullResults.activeLights, sun);  // the list holds the light's reference
        cullResults.activeLights.hasMainLight = true;
        cullResults.activeLights.directionalCount = 1;
        Material* lit = MakeMaterial(MakeShader("Test/LitCaster", {"FORWARDBASE", "SHADOWCASTER"}));
        // The receive bit makes the node a shadow receiver; without one the loop would have no
        // reason to ask for the sun's map.
        queue.GetNode(AddNode(Vector3f(0.0f, 0.0f, 4.0f), {lit})).flags |= kRendererReceiveShadowsBit;
        UseCollectionShader(FullCollectionShader());
    }
    void TearDown() override
    {
        // The cached textures go back to the pool first, while the base fixture's camera still
        // exists.
        camera->GetShadowMapCache().Clear();
        cullResults.activeLights.Clear();
        GetForwardShadowHooks() = m_SavedHooks;
        s_Test = nullptr;
        ShadowDrawingTest::TearDown();
    }

    void* NewHeader(const ActiveLight& light)
    {
        ++headersMade;
        CameraShadowCullInfo info;
        ShadowMapJobHeader* header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, *light.light, &m_Bounds);
        // Dropping this reference leaves the one handed to the loop, which the releaseShadowMapJob
        // hook gives up later.
        header->Release();  // the matrix job's reference: no job runs here
        header->lightType = kLightDirectional;
        header->width = header->height = 512;
        // The tile is as large as the map, 512 x 512, because there is a single cascade and
        // nothing to share the map with.
        header->tileWidth = header->tileHeight = 512;
        header->cascadesComputed = 1;
        header->cascades[0].valid = 1;
        return header;
    }
    // One forward loop of the camera's render over the list.
    void RenderForward(bool opaque)
    {
        RenderLoopContext& loopContext = MakeContext();
        // The context is released at the end of each call, but the cache belongs to the camera.
        // That is what carries a light's map from one loop to the next.
        loopContext.shadowMapCache = &camera->GetShadowMapCache();
        loopContext.renderingPath = 1;
        BuildRenderObjectLists(loopContext, nullptr, 0);
        // The light lists are scheduled before the loop starts, and their fence travels to it in
        // the context.
        ScheduleRenderNodeLightLists(1, queue, cullResults.activeLights, loopContext.lightListFence);
        DoForwardShaderRenderLoop(loopContext, opaque ? loopContext.opaqueObjects : loopContext.transparentObjects, cullResults, opaque, false, opaque, 0);
        ReleaseContext();
    }
    int32_t MapsRendered() const
    {
        int32_t count = 0;
        // Searching backwards from position 0 can match at the start of the line alone, so this is
        // a prefix test.
        for (const std::string& line : events)
            count += line.rfind("Clear(7, (1 1 1 1)", 0) == 0 ? 1 : 0;  // a map's clear to white
        return count;
    }

    int32_t headersMade = 0;

private:
    static inline ForwardShadowCacheTest* s_Test = nullptr;
    ForwardShadowHooks m_SavedHooks;
    MinMaxAABB m_Bounds;
};

TEST_F(ForwardShadowCacheTest, TheLoopsOfOneCameraRenderRenderALightsMapOnce)
{
    RenderForward(true);
    RenderForward(false);
    RenderForward(true);
    EXPECT_EQ(headersMade, 1) << "later loops find the light's map in the camera's cache";
    EXPECT_EQ(MapsRendered(), 1);
    const CachedShadowMap* cached = camera->GetShadowMapCache().Find(4242);
    ASSERT_NE(cached, nullptr);
    Object* mask = Object::IDToPointer(cached->shadowMap);
    ASSERT_NE(mask, nullptr);
    EXPECT_STREQ(static_cast<RenderTexture*>(mask)->GetName(), "Screenspace ShadowMap") << "the mask takes the map's place";

    RenderTexturePool& pool = *GetRenderTexturePool();
    EXPECT_EQ(pool.GetInUseCount(), 1u) << "the map went back when it was collected";
    // Ending the render clears the camera's cache: the mask returns to the pool, and the next loop
    // no longer finds the light.
    camera->CleanupAfterRendering(nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    RenderForward(true);
    EXPECT_EQ(headersMade, 2) << "the next render renders the map again";
}

TEST_F(ForwardShadowCacheTest, BothEyesOfAStereoRenderShareTheMapsReleasedAfterTheSecondEye)
{
    // A stand-in stereo camera: both eyes render with the same cache, and
    // only the end of the second eye clears it.
    RenderTexturePool& pool = *GetRenderTexturePool();
    for (int eye = 0; eye < 2; ++eye)
    {
        SCOPED_TRACE(eye);
        RenderForward(true);
        // The same total is expected for both eyes: the first one makes the map, and the second
        // must not add another.
        EXPECT_EQ(headersMade, 1);
        EXPECT_EQ(pool.GetInUseCount(), 1u) << "the collected mask stays until both eyes are done";
    }
    camera->GetShadowMapCache().Clear();
    EXPECT_EQ(pool.GetInUseCount(), 0u);
}

TEST_F(ForwardShadowCacheTest, WithScreenSpaceShadowsOffTheMapIsReleasedOnceAndNotCached)
{
    // Replaces the shader choice made in SetUp; the 0 is what switches screen-space shadows off
    // for this test.
    UseCollectionShader(FullCollectionShader(), 0);
    RenderTexturePool& pool = *GetRenderTexturePool();
    RenderForward(true);
    EXPECT_EQ(headersMade, 1);
    EXPECT_EQ(camera->GetShadowMapCache().Find(4242), nullptr) << "the map the collection released is not cached";
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    // Taken after the loop has already returned the map. A second return at the end of the render
    // would raise this count.
    const uint64_t freeAfter = pool.GetFreeCount();
    camera->CleanupAfterRendering(nullptr);
    EXPECT_EQ(pool.GetFreeCount(), freeAfter) << "nothing goes back a second time";
}
} // namespace
