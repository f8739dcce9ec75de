/*
 * Takes one or two temporary render textures from the pool for stereo drawing and gives them back.
 * Allocate and ReleaseInternal must alternate: either one called out of turn logs an error and
 * changes nothing.
 */
#include "Runtime/Graphics/Textures/StereoRenderTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"

namespace
{
// The description's stereo mode that asks for one texture per eye.
constexpr int32_t kStereoModeTwoTextures = 1;
} // namespace

void StereoRenderTexture::Allocate(const RenderTextureDescriptor& description)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    // Set before the pool is looked up, so without a pool the object counts as allocated with null
    // textures and still has to be released before the next Allocate.
    m_Allocated = true;
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool == nullptr)
        return;
    RenderTextureDescriptor left = description;
    m_Left = pool->GetTempBufferWithDesc(left);
    if (description.vrUsage == kStereoModeTwoTextures)
    {
        RenderTextureDescriptor right = description;
        m_Right = pool->GetTempBufferWithDesc(right);
    }
    else
    {
        m_Right = nullptr;
    }
}

void StereoRenderTexture::ReleaseInternal()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    if (RenderTexturePool* pool = GetRenderTexturePool())
    {
        if (m_Left != nullptr)
            pool->ReleaseTempBuffer(m_Left);
        if (m_Right != nullptr)
            pool->ReleaseTempBuffer(m_Right);
    }
    // Cleared even when the pool has gone, so no pointer outlives the release and the object can
    // be allocated again.
    m_Left = m_Right = nullptr;
    m_Allocated = false;
}

void StereoRenderTexture::Release()
{
    if (m_Allocated)
        ReleaseInternal();
}
