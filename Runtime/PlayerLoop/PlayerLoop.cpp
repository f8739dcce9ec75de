/*
 * Runs one engine frame as three passes over slot lists: frame start, fixed steps, then the rest.
 * RunSlots takes each slot's function from the shared callback table and calls it when it is
 * filled and GateHolds accepts its gate bits. The flags those gates test live here, together with
 * the guard against a frame started inside a frame.
 */
#include "Runtime/PlayerLoop/PlayerLoop.h"

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/PlayerLoop/PlayerLoopOrder.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
bool s_PlayerLoopRunning = false;
bool s_WorldPlayingThisFrame = false;
bool s_RenderThisFrame = true;
// Only remembered here for the getter; PlayerLoop itself does no waiting on it.
int s_TargetFrameRate = -1;

bool RendersDisplaysThisFrame() { return s_RenderThisFrame && !IsBatchMode(); }

// False while no build settings are loaded.
bool UsesOnMouseEvents()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->usesOnMouseEvents;
}

// Each set bit adds a condition and all of them must hold. A gate of 0 always passes; playing plus
// not-batch needs a playing world and no batch mode.
bool GateHolds(uint32_t gate)
{
    if ((gate & kPlayerLoopGatePlaying) != 0 && !s_WorldPlayingThisFrame)
        return false;
    if ((gate & kPlayerLoopGateRendering) != 0 && !s_RenderThisFrame)
        return false;
    if ((gate & kPlayerLoopGateNotBatch) != 0 && IsBatchMode())
        return false;
    if ((gate & kPlayerLoopGateMouseEvents) != 0 && !UsesOnMouseEvents())
        return false;
    // The inverse of the rendering case: in batch mode, or with rendering off, the step runs; in a
    // normally rendered frame it is skipped.
    if ((gate & kPlayerLoopGateNoCameraRender) != 0 && RendersDisplaysThisFrame())
        return false;
    if ((gate & kPlayerLoopGateDeviceValid) != 0)
    {
        GfxDevice* device = GetGfxDevicePtr();
        if (device == nullptr || !device->IsValidState())
            return false;
    }
    return true;
}

void RunSlots(const PlayerLoopSlotList& slots)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (int slot : slots)
    {
        // Read at its turn: an earlier step of this frame may have filled it.
        PlayerLoopFunction step = callbacks[slot];
        if (step != nullptr && GateHolds(GetPlayerLoopSlotGate(slot)))
            step();
    }
}

// Without a time manager the answer is false, which ends the fixed-step loop in PlayerLoop.
bool StepFixedTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->StepFixedTime();
}

// Clears the recursion guard however the frame ends.
struct RunningFrame
{
    RunningFrame() { s_PlayerLoopRunning = true; }
    ~RunningFrame() { s_PlayerLoopRunning = false; }
    RunningFrame(const RunningFrame&) = delete;
    RunningFrame& operator=(const RunningFrame&) = delete;
};
}

void PlayerLoop()
{
    if (s_PlayerLoopRunning)
    {
        LogMessageWithLocation("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please contact "
                               "Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.",
                               0, "", 51, kLogModeError);
        return;
    }
    // Made only after the recursion check: a refused inner call must not run the destructor, which
    // would clear the outer frame's guard.
    RunningFrame running;
    // Sampled once, so a change of play state in mid-frame does not alter the gates until the next
    // frame.
    s_WorldPlayingThisFrame = IsWorldPlaying();

    RunSlots(kPlayerLoopFrameStartSlots);
    // Each true answer runs the whole fixed list once: true, true, false gives two passes, and an
    // immediate false gives none.
    while (StepFixedTime())
        RunSlots(kPlayerLoopFixedStepSlots);
    RunSlots(kPlayerLoopFrameSlots);
}

bool IsWorldPlayingThisFrame() { return s_WorldPlayingThisFrame; }
bool IsRenderingThisFrame() { return s_RenderThisFrame; }
void SetRenderingThisFrame(bool render) { s_RenderThisFrame = render; }

void SetTargetFrameRate(int rate)
{
    s_TargetFrameRate = rate;
    ShellOnTargetFrameRate(rate);
}

int GetTargetFrameRate() { return s_TargetFrameRate; }
