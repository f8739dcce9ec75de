/*
 * Keeps shadow maps for reuse, keyed by light instance ID, and hands their textures back to the
 * render texture pool when cleared or destroyed.
 */
#include "Runtime/Camera/ShadowMapCache.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"

ShadowMapCache::ShadowMapCache() : m_Maps(std::less<int32_t>(), Map::allocator_type(kMemShadow)) {}

ShadowMapCache::~ShadowMapCache()
{
    Clear();
}

// The result points into the map, so it must not be used after Clear.
const CachedShadowMap* ShadowMapCache::Find(int32_t lightInstanceID) const
{
    const Map::const_iterator found = m_Maps.find(lightInstanceID);
    return found != m_Maps.end() ? &found->second : nullptr;
}

void ShadowMapCache::Add(int32_t lightInstanceID, const CachedShadowMap& value)
{
    if (value.shadowMap == kInstanceIDNone)
        return;
    // An ID already present keeps its first entry; emplace does not replace it.
    m_Maps.emplace(lightInstanceID, value);
}

void ShadowMapCache::Clear()
{
    // The texture is looked up by ID: a pool torn down first has destroyed
    // it, and there is then nothing to return.
    RenderTexturePool* pool = GetRenderTexturePool();
    for (const Map::value_type& entry : m_Maps)
    {
        Object* object = Object::IDToPointer(entry.second.shadowMap);
        if (pool != nullptr && object != nullptr && object->IsDerivedFrom(&NativeType::RenderTexture))
            pool->ReleaseTempBuffer(static_cast<RenderTexture*>(object));
    }
    // Emptied after the textures are returned, so a second Clear, such as the destructor's,
    // releases nothing twice.
    m_Maps.clear();
}

void ReleaseShadowMapCaches()
{
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    Camera::GetCameraList(cameras);
    for (Camera* camera : cameras)
        camera->GetShadowMapCache().Clear();
}
