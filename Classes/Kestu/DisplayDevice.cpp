/*
 * Routes the shell's display requests to a replaceable DisplayDevice. The Shell functions ask
 * GetDisplayDevice for the current object at every call; it is the engine's own unless
 * SetDisplayDevice has put another in place. The engine's version translates each request for the
 * OpenGL ES device or the render surface functions. Where it needs a device and there is none, it
 * does nothing or answers false.
 */
#include "Classes/Kestu/DisplayDevice.h"

#include "Classes/Kestu/GlesHelper.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Platform/ShellGlue/ShellSurfaceGlue.h"

namespace
{
// The engine's answers: the real OpenGL ES device through the glue functions.
class EngineDisplayDevice final : public DisplayDevice
{
public:
    bool HasExtension(const char* name) override
    {
        GfxDeviceGLES* device = GetRealGlesDevice(false);
        return device != nullptr && device->GetLayer().QueryExtension(name);
    }

    void BindFramebuffer(int32_t target, uint32_t framebuffer) override
    {
        GfxDeviceGLES* device = GetRealGlesDevice();
        if (device == nullptr)
            return;
        GlesLayer& layer = device->GetLayer();
        // Framebuffer names belong to one OpenGL ES context, so the number is paired with the
        // layer's current context.
        layer.BindFramebuffer(target, GlesObjectName{framebuffer, layer.GetCurrentContext()});
        // What the device had applied is no longer bound.
        device->GetFramebufferState().MarkDirty();
    }

    void CurrentContextChanged(EAGLContext* context) override
    {
        // A null context leaves the device's active context as it was.
        GfxDeviceGLES* device = GetRealGlesDevice(false);
        if (device == nullptr || context == nullptr)
            return;
        // The device's master is the context that was current when it was
        // made: the main display's, or the selection context before there is one.
        EAGLContext* main = ShellMainGLContext();
        // With a main context, only that one counts as master, even if the device was made on
        // another. The master is passed as kCurrentThreadContext and any other context by its own
        // handle.
        const bool master = main != nullptr ? context == main : context == GetGlesDeviceContext();
        device->SetActiveContext(master ? GfxContextMapGLES::kCurrentThreadContext : context->GetHandle());
    }

    void RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override
    {
        GfxDeviceGLES* device = GetRealGlesDevice();
        // With neither a color nor a depth surface there is nothing to register the framebuffer
        // under.
        if (device == nullptr || (color == nullptr && depth == nullptr))
            return;
        RenderTargetSetup setup = MakeSingleSurfaceSetup(color, depth);
        setup.mipLevel = 0;
        setup.cubemapFace = -1;
        // From here the framebuffer state knows the shell's framebuffer as the one for this pair
        // of surfaces, in the current context.
        device->GetFramebufferState().RegisterFramebuffer(setup, GlesObjectName{framebuffer, device->GetLayer().GetCurrentContext()});
    }

    RenderSurfaceBase* WrapSurface(RenderSurfaceBase* surface, bool colorSurface, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t internalFormat, const KestuSurfaceDescription& description) override
    {
        return CreateRenderSurfaceGLES(surface, colorSurface, texture, renderbuffer, internalFormat, description);
    }

    RenderSurfaceBase* SurfaceWithoutStorage(RenderSurfaceBase* surface, bool colorSurface, const KestuSurfaceDescription& description) override
    {
        return CreateDummyRenderSurface(surface, colorSurface, description);
    }

    void ReleaseSurface(RenderSurfaceBase* surface) override { DestroyRenderSurface(surface); }

    void BlitToSystemSurfaces(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth) override
    {
        FinalBlitToSystemSurfaces(source, systemColor, systemDepth);
    }

    // No frame-capture module is registered on this platform.
    bool IsFrameCapturePending() override { return false; }
    void CaptureFrame() override {}

    void DetachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override { ReleaseCameraTargetsOnSurfaces(color, depth); }

    void FinishSubmittedWork() override
    {
        // This asks the general graphics device, not the OpenGL ES one, so it does not depend on
        // the latter being there.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->FinishRendering();
    }
};

EngineDisplayDevice s_Engine;
// Not owned: whoever sets a device keeps it alive until it is replaced. Null stands for s_Engine.
DisplayDevice* s_Current = nullptr;
} // namespace

DisplayDevice& GetDisplayDevice()
{
    // A reference kept from an earlier call still names the old device after a change, so callers
    // should fetch it anew.
    return s_Current != nullptr ? *s_Current : s_Engine;
}

void SetDisplayDevice(DisplayDevice* device)
{
    s_Current = device;
}

bool ShellHasGLExtension(const char* name)
{
    // A null name is answered here and does not reach the device.
    return name != nullptr && GetDisplayDevice().HasExtension(name);
}

void ShellBindFramebuffer(int32_t target, uint32_t framebuffer)
{
    GetDisplayDevice().BindFramebuffer(target, framebuffer);
}

void ShellNotifyCurrentContext(EAGLContext* context)
{
    // Null is passed on as well; the engine's device ignores it, but a replacement has to expect
    // it.
    GetDisplayDevice().CurrentContextChanged(context);
}

void ShellRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    GetDisplayDevice().RegisterFramebuffer(color, depth, framebuffer);
}
