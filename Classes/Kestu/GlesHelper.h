#pragma once
#include <cstdint>

class EAGLContext;
struct KestuDisplaySurfaceBase;
struct KestuDisplaySurfaceGLES;

// The OpenGL ES side of the display surfaces: the extension probe, the
// context scope, the screen, render (target and multisample), depth and
// engine buffers of a display surface record, its resolve, copy and
// discards before present, the present, and the OpenGL ES device's context
// operations on this platform. GL calls go through the shell's table
// (GLESCalls), the device through the display device. Buffers are built on
// the main thread while the engine is not rendering; present preparation and
// present run on the thread that executes the device.

// What InitRenderingGLES found; all false before it runs.
struct GlesRenderingFlags
{
    bool discardSupported;
    bool msaaSupported;
    bool packedDepthStencilSupported;
};
const GlesRenderingFlags& GetGlesRenderingFlags();
// For tests and for a re-selection of the API.
void ResetGlesRenderingFlags();

// The selected API must be 2 or 3 (anything else stops the process). API 2
// asks the device's extension list; API 3 has all three.
void InitRenderingGLES();

// Makes the wanted context current for its life, telling the device, and
// the previous one again afterwards; nothing when it is current already. A
// Metal surface gives no context at all.
class GlesContextScope
{
public:
    explicit GlesContextScope(EAGLContext* wanted);
    explicit GlesContextScope(KestuDisplaySurfaceBase* surface);
    ~GlesContextScope();
    GlesContextScope(const GlesContextScope&) = delete;
    GlesContextScope& operator=(const GlesContextScope&) = delete;

private:
    EAGLContext* m_Previous;
    EAGLContext* m_Wanted;
};

// Each build releases first; the releases set every name they delete to 0.
void BuildScreenBuffersGLES(KestuDisplaySurfaceGLES& surface);
void ReleaseScreenBuffersGLES(KestuDisplaySurfaceGLES& surface);
void BuildRenderBuffersGLES(KestuDisplaySurfaceGLES& surface);
void ReleaseRenderBuffersGLES(KestuDisplaySurfaceGLES& surface);
void BuildDepthBufferGLES(KestuDisplaySurfaceGLES& surface);
void ReleaseDepthBufferGLES(KestuDisplaySurfaceGLES& surface);
// The engine's records of the buffers, and the framebuffers they are drawn through.
void BuildEngineSurfacesGLES(KestuDisplaySurfaceGLES& surface);
void ReleaseEngineSurfacesGLES(KestuDisplaySurfaceGLES& surface);

// The resolve, the frame capture, the copy to the screen and the discards.
void PreparePresentGLES(KestuDisplaySurfaceGLES& surface);
// Hands the screen renderbuffer to the layer.
void PresentGLES(KestuDisplaySurfaceGLES& surface);

// A context of the other's API in its share group; API 2 of a group of its
// own when the other is null. Null when none can be made.
EAGLContext* CreateSharedContext(EAGLContext* other);
// The main display's context; null before its surface exists.
EAGLContext* ShellMainGLContext();

// The context the OpenGL ES device was selected with; the main display's
// context shares its group.
void SetGlesDeviceContext(EAGLContext* context);
EAGLContext* GetGlesDeviceContext();

// Fills the context operations of the OpenGL ES device's shell glue (create
// the master context, acquire and release thread ownership, the lost-context
// answer, the selected API). The present entry stays as it was: the
// application controller answers it.
void InstallGlesDeviceContextOperations();
