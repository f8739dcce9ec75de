/*
 * Ends a texture handle by releasing the updater it was given.
 */
#include "Runtime/GI/Enlighten/KestuGPUTexture.h"

KestuGPUTexture::~KestuGPUTexture()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
}
