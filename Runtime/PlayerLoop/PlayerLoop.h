#pragma once
#include <cstdint>

// The engine's frame. One PlayerLoop call runs every filled slot of
// PlayerLoopCallbacks (Runtime/Core/Callbacks/PlayerLoopCallbacks.h) in the
// frame's fixed order, with the fixed-step slots repeated while the time
// manager has a fixed step to take. A slot is read again just before its
// call, so a step may fill or clear a later slot of the same frame. Main
// thread only; it may run only after the engine's graphics start-up.

// One frame. A call from inside a running frame is refused with an error and
// leaves that frame untouched; an exception leaving a step ends the frame
// and propagates, and the next call runs normally.
void PlayerLoop();

// Stores the core step functions into their slots and InvokeOnBeforeRender
// into hook 124. Part of the engine's start-up (InitializeEngine).
void RegisterCorePlayerLoopCallbacks();

// Frame flags. The world-playing flag is sampled at the start of each
// PlayerLoop. Rendering is set before each frame by the shell's frame run to
// the negation of batch mode (SetRenderingThisFrame(!batch)).
bool IsWorldPlayingThisFrame();
bool IsRenderingThisFrame();
void SetRenderingThisFrame(bool render);

// -1 until set; also handed to the display link.
void SetTargetFrameRate(int rate);
int GetTargetFrameRate();

// Renders all displays; with presentNow also ends the device frame and
// presents. A lost device that cannot be recovered skips the rendering with
// "Skipped rendering frame because GfxDevice is in invalid state (device lost)".
void PlayerRenderFrame(bool presentNow);
// The present hook (when set) with 1, PresentFrameNow, the hook with 0.
void PresentFrame();
using PresentHookFunction = void (*)(int beforePresent);
void SetPresentHook(PresentHookFunction hook);

// The end-of-frame coroutines and delayed calls, then hook 122.
void RunEndOfFrameCalls();
// Sleeps 0.01 seconds (blocking waits that poll).
void SleepBriefly();

// The frame timings the frame statistics copy; nothing writes them here.
struct PlayerFrameTimings
{
    uint64_t values[7];
    int32_t count;
};
const PlayerFrameTimings& GetPlayerFrameTimings();
