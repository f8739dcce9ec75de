/*
 * Adds what blits into render textures need on top of the content fixture, whose set-up must come
 * first because Ready depends on it. Tear-down runs the other way, with the base last.
 */
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"

void GlesBlitTargetsTest::SetUp()
{
    GlesContentTest::SetUp();
    if (!Ready())
        return;
    device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    RenderTexture::CreateSurfaceMap();
    if (GetRenderTexturePool() == nullptr)
    {
        CreateRenderTexturePool();
        m_OwnsPool = true;
    }
}

void GlesBlitTargetsTest::TearDown()
{
    // A pool that existed before the test stays for its owner.
    if (m_OwnsPool)
        DestroyRenderTexturePool();
    if (Ready())
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        RenderTexture::DestroySurfaceMap();
    }
    GlesContentTest::TearDown();
}
