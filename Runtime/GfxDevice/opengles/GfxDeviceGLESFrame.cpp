/*
 * Opens and closes a frame: rendering starts on the back buffer without loading its old contents,
 * and at the end the framebuffer state does its discards and the buffer pool closes its frame.
 * Presenting is left to a callback of the shell, and render surfaces can be given debug labels.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"

void GfxDeviceGLES::BeginFrame()
{
    SetInsideFrame(true);
    MarkStateChanged();
    FramebufferGLES& framebuffer = GetFramebufferState();
    // Nothing of the last frame is kept in the back buffer.
    framebuffer.SetBackBufferLoadDontCare();
    framebuffer.SetRenderTargets(framebuffer.GetBackBufferSetup());
}

void GfxDeviceGLES::EndFrame()
{
    GetFramebufferState().EndFrameDiscard();
    GlesBufferPool::Get().EndFrame();
    SetInsideFrame(false);
    MarkStateChanged();
}

void GfxDeviceGLES::PresentFrame()
{
    // The callback is optional; when it is null, nothing happens here.
    const GlesShellGlue& glue = GetGlesShellGlue();
    if (glue.presentWithFrameStats != nullptr)
        glue.presentWithFrameStats();
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    if (!GetGraphicsCaps().gles.hasDebugLabels || base == nullptr || name == nullptr || (base->flags & kSurfaceCreateFailed) != 0)
        return;
    const RenderSurfaceGLES& surface = *static_cast<const RenderSurfaceGLES*>(base);
    // A surface with a texture record has the texture labelled, even if it owns a renderbuffer
    // too. The renderbuffer is labelled only when no record is found.
    if (const GlesTexture* record = GlesDeviceTextures::Find(surface.textureID))
        m_Layer.ObjectLabel(kGlesLabelTexture, record->name, -1, name);
    else if (surface.renderbuffer != 0)
        m_Layer.ObjectLabel(kGlesLabelRenderbuffer, surface.renderbuffer, -1, name);
}
