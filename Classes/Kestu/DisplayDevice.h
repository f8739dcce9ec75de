#pragma once
#include <cstdint>

class EAGLContext;
struct KestuSurfaceDescription;
struct RenderSurfaceBase;

// What the shell's display code asks of the engine's graphics device: the
// framebuffer bindings it must keep in step, the render surface records over
// its GL objects, the final copy to the screen, the frame capture and the
// waits before displays come and go. The engine's answers drive the real
// device through the shell glue functions; the buffer-plan tests put a
// recording one in. Main thread, or the thread that executes the real device
// for the present path.
class DisplayDevice
{
public:
    // Whether the OpenGL ES device's extension list holds the name.
    virtual bool HasExtension(const char* name) = 0;
    // Binds a framebuffer of the current context for drawing (target 0) or
    // reading (1) the way the device binds, so its binding cache stays true.
    virtual void BindFramebuffer(int32_t target, uint32_t framebuffer) = 0;
    // The context now current on this thread (null: none).
    virtual void CurrentContextChanged(EAGLContext* context) = 0;
    // The colour and depth pair is drawn through the framebuffer of the current context.
    virtual void RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) = 0;
    // The texture (when not 0) or renderbuffer as a record; surface null makes a new one.
    virtual RenderSurfaceBase* WrapSurface(RenderSurfaceBase* surface, bool colorSurface, uint32_t texture, uint32_t renderbuffer,
                                           uint32_t internalFormat, const KestuSurfaceDescription& description) = 0;
    // A record without storage; surface null makes a new one.
    virtual RenderSurfaceBase* SurfaceWithoutStorage(RenderSurfaceBase* surface, bool colorSurface,
                                                     const KestuSurfaceDescription& description) = 0;
    virtual void ReleaseSurface(RenderSurfaceBase* surface) = 0;
    // Copies the source into the screen's pair with the back end's blit.
    virtual void BlitToSystemSurfaces(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth) = 0;
    // Whether a frame-capture module waits for this frame; it reads the bound read framebuffer.
    virtual bool IsFrameCapturePending() = 0;
    virtual void CaptureFrame() = 0;
    // The cameras rendering into the surfaces go back to the back buffer.
    virtual void DetachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // Waits until the device has done the work already submitted to it.
    virtual void FinishSubmittedWork() = 0;

protected:
    ~DisplayDevice() = default;
};

// The one in use: the engine's unless one was set.
DisplayDevice& GetDisplayDevice();
// Null puts the engine's back. Main thread, while nothing renders.
void SetDisplayDevice(DisplayDevice* device);

// The OpenGL ES device's bridges for the shell's surface code, through the
// display device in use.
bool ShellHasGLExtension(const char* name);
void ShellBindFramebuffer(int32_t target, uint32_t framebuffer);
void ShellNotifyCurrentContext(EAGLContext* context);
void ShellRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
