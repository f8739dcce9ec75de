#pragma once
#include <cstdint>

class GfxDevice;
class GfxDeviceGLES;
struct RenderSurfaceBase;
struct KestuSurfaceDescription;

// The graphics device's operations on the shell's display surfaces. The
// surfaces are render surface records of the real device, wrapping the
// shell's GL objects (which stay the shell's: no operation here deletes
// one). On the thread that executes the real device: the main thread
// without a render thread.

// The real device when it is the OpenGL ES back end with a current context
// (any context at all when that is not asked for); null otherwise.
GfxDeviceGLES* GetRealGlesDevice(bool withCurrentContext = true);

// The optional present-hook module: none registers one, so the query
// answers false and the run does nothing.
bool QueryPresentHook();
void RunPresentHook();

// The GL texture (when not 0) or renderbuffer as a colour or depth surface
// of the OpenGL ES device, of the engine format that corresponds to the GL
// internal format: a new record when surface is null, else the record
// re-initialised over the new storage. A texture is entered in the texture
// identifier map (under a new identifier when the record has none). Null
// without an OpenGL ES device.
RenderSurfaceBase* CreateRenderSurfaceGLES(RenderSurfaceBase* surface, bool colorSurface, uint32_t texture, uint32_t renderbuffer,
                                           uint32_t internalFormat, const KestuSurfaceDescription& description);
// A surface without storage of the described size: a new one from the
// OpenGL ES device (none on any other device) when surface is null, else
// the record reset to one, its texture identifier given up.
RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool colorSurface, const KestuSurfaceDescription& description);
// Gives up the record's texture identifier and frees the record; the device
// first forgets every framebuffer and binding that holds it.
void DestroyRenderSurface(RenderSurfaceBase* surface);
// Before a display's surfaces go away: on OpenGL ES the GPU work is finished
// first; then every camera rendering into either surface goes back to the
// back buffer.
void ReleaseCameraTargetsOnSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The active render targets: the one colour surface (none when null) and
// the depth surface, mip level 0, no cube face.
void SetRenderTargetsToSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The main display's engine pair becomes the device's back buffer (on
// OpenGL ES the framebuffer registered for the pair becomes the default
// one), the screen manager learns the colour record's size, and the pair is
// the active render target. Holds the real device's thread ownership for the
// while unless the calling thread owns the device already. Main thread.
void AdoptMainDisplayBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Holds the graphics device's thread ownership for the shell's own work on
// the rendering context (unless this thread owns the real device already):
// behind a client with a render thread, that thread holds the context
// between the client's hand-overs.
class ShellDeviceOwnershipScope
{
public:
    ShellDeviceOwnershipScope();
    ~ShellDeviceOwnershipScope();
    ShellDeviceOwnershipScope(const ShellDeviceOwnershipScope&) = delete;
    ShellDeviceOwnershipScope& operator=(const ShellDeviceOwnershipScope&) = delete;

private:
    GfxDevice* m_Device;
};
// Copies the display's rendering surface into the system surfaces with the
// back end's final blit, through the screen manager's lower-resolution blit
// texture. Nothing without an OpenGL ES device or a source texture.
void FinalBlitToSystemSurfaces(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
