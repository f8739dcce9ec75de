#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Which device the engine uses and whether it renders on a thread of its
// own, decided once at start-up. Main thread.

// The rendering API the shell selected before the engine's graphics start.
void SetSelectedRenderingAPI(RenderingAPI api);
RenderingAPI GetSelectedRenderingAPI();
GfxDeviceRenderer GetRendererForRenderingAPI(RenderingAPI api);

// "force-gfx-jobs" overrides the player settings' graphics jobs: "native"
// turns them on in mode 0, "legacy" on in mode 1, "off" off; any other value
// (none included) turns them on and keeps the mode.
void ParseGfxJobsOption();

// The device flags for a start-up: the caller's flags, threaded when asked
// for or on an interactive multi-core run not asked to stay single-threaded,
// direct when asked for or when the renderer cannot run behind a client.
uint32_t ComputeGfxDeviceFlags(uint32_t callerFlags, GfxDeviceRenderer renderer, GfxThreadingMode requestedMode, int processorCount, bool interactive);

// The back-end factory switch: the OpenGL ES renderers (8, 11, 17) and Metal
// (16) through their registered factories; null for every other renderer,
// for a renderer without a factory, and for Metal on the two system
// versions that cannot run it unless the build or the command line insists.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, uint32_t backEndFlags);
bool IsMetalDisabledForSystem(int osVersion, bool buildAsksOnlyForMetal, bool forcedOnCommandLine);

// Direct flags make the back-end device itself; otherwise a device client
// made by the registered client factory, the threading state set for it
// (back to none when it cannot be made). Null on failure.
GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);

// The start-up entry: makes the device for the selected API, installs it as
// the global device (unless kGfxCreateSecondary), makes the identifier maps,
// activates the back buffer and puts the graphics-jobs frame step into its
// player-loop slot. Null when no device could be made.
GfxDevice* InitializeGfxDevice(uint32_t flags);

// The graphics-jobs end of a frame, for devices whose render-frame code does
// not end the streaming buffer's frame. Player-loop slot.
void GraphicsJobsEndOfFrame();
