#pragma once
#include <cstdint>

class MTLCommandQueue;
class MTLDevice;
class MTLFrameworkBundle;
class MTLTexture;
struct RenderSurfaceBase;

// What the Metal device asks of the application shell. The device depends
// on no shell code: the shell installs its entries before the device is
// made and clears them after; a null entry means the shell does not provide
// it (tests fill what they play). Main thread.
struct MetalShellGlue
{
    // The main display makes its Metal device and layer.
    void (*initMainDisplayRendering)();
    // The display's Metal device, framework bundle and command queue; null for none.
    MTLDevice* (*metalDevice)();
    MTLFrameworkBundle* (*metalBundle)();
    MTLCommandQueue* (*commandQueue)();
    // The display manager's preparation of every display for a frame.
    void (*startFrameRendering)();
    // The surfaces through which the engine renders into the main display.
    RenderSurfaceBase* (*mainDisplayColorSurface)();
    RenderSurfaceBase* (*mainDisplayDepthSurface)();
    // At the frame's present, before its command buffer is committed: the
    // shell resolves and presents its displays, then ends their frames.
    void (*framePresented)();
    void (*endFrameRendering)();
    // Every registered plug-in callback receives (device, renderer, event): 0 initialise, 1 shut down.
    void (*sendPluginDeviceEvent)(void* device, int32_t renderer, int32_t event);
    // The drawable texture of a display surface the pending field names; null for none.
    MTLTexture* (*fetchDrawableTexture)(void* displaySurface);
};

// The one table; entries are plain stores.
MetalShellGlue& GetMetalShellGlue();
