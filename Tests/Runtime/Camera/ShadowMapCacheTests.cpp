/*
 * Exercises the shadow-map cache against the temporary texture pool, first alone and then through
 * the cameras that own one. Entries carry a map's instance ID rather than a pointer, and the
 * pool's in-use and free counts reveal whether a map was handed back.
 */
#include "Runtime/Camera/ShadowMapCache.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

// The camera's shadow-map cache over the temporary pool: a light's map is
// kept once, found by the light, and goes back to the pool exactly once.
namespace
{
class ShadowMapCacheTest : public CameraTest
{
protected:
    RenderTexture* TempShadowMap()
    {
        return GetRenderTexturePool()->GetTempBuffer(256, 256, 1, 3, 0, 1, 1, 0);
    }
    static CachedShadowMap Entry(RenderTexture* map, int32_t cascades)
    {
        CachedShadowMap value;
        // A null map becomes kInstanceIDNone, which is how a test offers the cache a value without
        // a map.
        value.shadowMap = map != nullptr ? map->GetInstanceID() : kInstanceIDNone;
        value.cascadeCount = cascades;
        value.width = value.height = 256;
        return value;
    }
};

TEST_F(ShadowMapCacheTest, KeepsTheFirstEntryOfALightAndFindsItByTheLight)
{
    ShadowMapCache cache;
    RenderTexture* first = TempShadowMap();
    RenderTexture* second = TempShadowMap();
    cache.Add(7, Entry(first, 4));
    cache.Add(7, Entry(second, 2));
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(7)->shadowMap, first->GetInstanceID()) << "an existing entry stays";
    EXPECT_EQ(cache.Find(7)->cascadeCount, 4);
    EXPECT_EQ(cache.Find(8), nullptr);
    cache.Add(9, Entry(nullptr, 1));
    EXPECT_EQ(cache.Find(9), nullptr) << "a value without a map is not kept";
    // The cache refused this map and so never took charge of it. Clear will not return it, and the
    // test has to.
    GetRenderTexturePool()->ReleaseTempBuffer(second);
    cache.Clear();
}

TEST_F(ShadowMapCacheTest, ClearReturnsEveryMapToThePoolOnceAndEmptiesTheCache)
{
    RenderTexturePool& pool = *GetRenderTexturePool();
    ShadowMapCache cache;
    cache.Add(1, Entry(TempShadowMap(), 1));
    cache.Add(2, Entry(TempShadowMap(), 1));
    ASSERT_EQ(pool.GetInUseCount(), 2u);
    const uint64_t freeBefore = pool.GetFreeCount();
    cache.Clear();
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 2);
    EXPECT_EQ(cache.GetCount(), 0u);
    cache.Clear();
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 2) << "a second clear has nothing to return";
}

TEST_F(ShadowMapCacheTest, AMapDestroyedBeforeTheClearIsSkipped)
{
    ShadowMapCache cache;
    RenderTexture* map = TempShadowMap();
    cache.Add(3, Entry(map, 1));
    // Takes the map away while the cache still holds its ID. Clear then meets an entry with
    // nothing left to return and must still empty itself.
    GetRenderTexturePool()->ReleaseAll();
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(ShadowMapCacheTest, ReleaseShadowMapCachesClearsEveryCameraAndAMonoRenderEndClearsItsOwn)
{
    Camera& a = MakeCamera("A");
    Camera& b = MakeCamera("B");
    a.GetShadowMapCache().Add(1, Entry(TempShadowMap(), 1));
    // Both cameras use the same light key, 1, with different maps, which works because each camera
    // has a cache of its own.
    b.GetShadowMapCache().Add(1, Entry(TempShadowMap(), 1));
    ReleaseShadowMapCaches();
    EXPECT_EQ(a.GetShadowMapCache().GetCount(), 0u);
    EXPECT_EQ(b.GetShadowMapCache().GetCount(), 0u);
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 0u);

    a.GetShadowMapCache().Add(2, Entry(TempShadowMap(), 1));
    a.CleanupAfterRendering(nullptr);
    EXPECT_EQ(a.GetShadowMapCache().GetCount(), 0u) << "a camera that is not stereo clears after every render";
}
} // namespace
