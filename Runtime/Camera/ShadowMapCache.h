#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/InstanceID.h"

// What the receivers of one light need of its shadow map: the temporary
// render texture holding it (or, once collected, its screen-space mask) and
// the values bound with it.
struct CachedShadowMap
{
    InstanceID shadowMap = kInstanceIDNone;  // a temporary render texture of the pool
    Matrix4x4f worldToShadow[4];             // one per cascade
    float splitDistances[5] = {};            // cascade split distances from the camera
    int32_t cascadeCount = 1;
    Vector4f splitSpheres[4];                // per-cascade culling sphere (centre, squared radius)
    int32_t width = 0;                       // size of the shadow map
    int32_t height = 0;
};

// A camera's shadow maps for one render, by the light's instance ID, so that
// several light loops of one render (and both eyes of a stereo render)
// render a light's map once. Every map in the cache is returned to the
// temporary render-texture pool exactly once, by Clear. Main thread.
class ShadowMapCache
{
public:
    ShadowMapCache();
    ~ShadowMapCache();
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;

    // The light's cached value, or null.
    const CachedShadowMap* Find(int32_t lightInstanceID) const;
    // Keeps a copy; a light already cached keeps its entry. A value without
    // a map is not kept: there is nothing for Clear to return.
    void Add(int32_t lightInstanceID, const CachedShadowMap& value);
    // Returns every cached map to the pool and empties the cache.
    void Clear();

    size_t GetCount() const { return m_Maps.size(); }

private:
    using Map = std::map<int32_t, CachedShadowMap, std::less<int32_t>, LabelledAllocator<std::pair<const int32_t, CachedShadowMap>>>;
    Map m_Maps;
};

// Clears the shadow-map cache of every camera (engine clean-up, before the
// pool goes).
void ReleaseShadowMapCaches();
