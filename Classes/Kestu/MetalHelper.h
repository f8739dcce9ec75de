#pragma once
#include <cstdint>

class MTLCommandBuffer;
class MTLDevice;
class MTLTexture;
struct KestuDisplaySurfaceMTL;

// Holds Metal headers, whose NSRange differs from UIKit's: sources that
// include it build on their own, never in a batch.

// The Metal side of the display surfaces: the layer set-up, the standby,
// render, multisample, depth and stencil textures of a display surface
// record, and the per-frame drawable. The record's Metal fields hold one
// reference each to the object they name. Buffers are built on the main
// thread; frame start, drawable acquisition, present and frame end run on
// the thread that executes the Metal device.

// What the Metal set-up found; both false before it runs.
struct MetalRenderingFlags
{
    bool msaaSupported;
    bool textureUsageSupported; // the texture descriptor has a "usage" property
};
const MetalRenderingFlags& GetMetalRenderingFlags();
void ResetMetalRenderingFlags();
// On graphics ready: multisampling is always offered, usage only where the
// descriptor has the property.
void SetupMetalRendering(MTLDevice* device);

// The sample count the device makes: its own answer where it answers
// supportsTextureSampleCount:, else only 1 and 4; anything refused is 4.
uint32_t SupportedMetalSampleCount(MTLDevice* device, uint32_t count);

// A record for the device with a layer of its own (the views' layers are
// not Metal ones here) and a new command queue; null without a device.
KestuDisplaySurfaceMTL* CreateSurfaceMTL(MTLDevice* device);

// Each build releases first; each release clears the fields it frees.
void BuildScreenBuffersMTL(KestuDisplaySurfaceMTL& surface);
void ReleaseScreenBuffersMTL(KestuDisplaySurfaceMTL& surface);
void BuildRenderBuffersMTL(KestuDisplaySurfaceMTL& surface);
void ReleaseRenderBuffersMTL(KestuDisplaySurfaceMTL& surface);
void BuildDepthBufferMTL(KestuDisplaySurfaceMTL& surface);
void ReleaseDepthBufferMTL(KestuDisplaySurfaceMTL& surface);
// The engine's records of the textures: the colour record (the multisample
// texture resolving into the render texture, or the render texture; without
// a render texture it is made at every frame start), the depth record over
// depth and stencil, and the screen pair. The records are the shell's;
// their textures are registered with the Metal device when there is one.
void BuildEngineSurfacesMTL(KestuDisplaySurfaceMTL& surface);
void ReleaseEngineSurfacesMTL(KestuDisplaySurfaceMTL& surface);

// Everything the record holds, the layer, device and queue included.
void ReleaseSurfaceMTL(KestuDisplaySurfaceMTL& surface);
// Releases everything and deletes the record made by CreateSurfaceMTL.
void DestroySurfaceMTL(KestuDisplaySurfaceMTL* surface);

// The frame's screen colour is the standby texture until a drawable comes;
// the screen colour record (and the engine colour record without a render
// texture) name this surface, so the device fetches the drawable when it
// first renders into them.
void StartFrameRenderingMTL(KestuDisplaySurfaceMTL& surface);
// The layer's next drawable becomes the screen colour; null (the screen
// colour unchanged) when the layer has none to give or there is no surface.
MTLTexture* AcquireDrawableMTL(KestuDisplaySurfaceMTL* surface);
// Copies the render texture to the screen records when there is one, then
// tells the render delegate the frame is resolved.
void PreparePresentMTL(KestuDisplaySurfaceMTL& surface);
// Presents the frame's drawable, if any, when the command buffer completes.
void PresentMTL(KestuDisplaySurfaceMTL& surface, MTLCommandBuffer* commandBuffer);
// Gives up the frame's screen colour and drawable.
void EndFrameRenderingMTL(KestuDisplaySurfaceMTL& surface);

// A Metal display's present: on the Metal device's current command buffer
// (nothing is presented without a Metal device).
void PresentMTLOnCurrentCommandBuffer(KestuDisplaySurfaceMTL& surface);

// Fills the Metal device's shell entries (main display set-up, device,
// bundle, queue and the drawable fetch) from the shell's selection; made
// when Metal is selected, before the device is.
void InstallMetalShellGlue();
