#pragma once

#include "Runtime/Graphics/Textures/RenderTextureDescriptor.h"

class RenderTexture;

// The textures of the two eyes of stereo rendering, taken from the
// temporary render-texture pool: one per eye for a description of stereo
// mode 1, else one texture serving both. A value the camera code owns; the
// destructor gives the textures back. Main thread only.
class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    ~StereoRenderTexture() { Release(); }
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    // An allocated pair logs and keeps its textures.
    void Allocate(const RenderTextureDescriptor& description);
    // Gives the textures back to the pool; logs when nothing is allocated.
    void ReleaseInternal();
    // ReleaseInternal when allocated, silent otherwise.
    void Release();

    bool IsNull() const { return m_Left == nullptr; }
    bool IsAllocated() const { return m_Allocated; }
    // The right texture for eye 1 when there is one, else the left.
    RenderTexture* GetEyeTexture(int eye) const { return m_Right == nullptr || eye == 0 ? m_Left : m_Right; }
    RenderTexture* GetLeft() const { return m_Left; }
    RenderTexture* GetRight() const { return m_Right; }

private:
    RenderTexture* m_Left = nullptr;
    RenderTexture* m_Right = nullptr;
    bool m_Allocated = false;
};
