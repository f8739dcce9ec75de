#pragma once
#include <cstdint>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Camera;
class EnlightenRuntimeManager;
class EnlightenSceneMapping;
class Texture2D;

// What the GI debug view shows: one of a system's inputs or outputs (a
// texture kind of GetSystemTexture) over the screen, with the selected
// renderer's bounds and UV layout. Nothing in the player selects a renderer
// or turns cycling on; the view is polled every camera render and draws
// nothing until something does. Main thread.
struct GIDebugViewState
{
    InstanceID selectedRenderer = kInstanceIDNone;
    int32_t kind = 3;
    Hash128 selectedSystem;
    Hash128 shownSignature;
    Texture2D* shownTexture = nullptr; // owned
    int32_t filterMode = 0;
    uint16_t cyclingFlags = 0; // cycles while the low byte is set and the high byte clear
    int32_t currentIndex = 0;
    float cyclingInterval = 2.0f; // seconds
    double nextCyclingTime = 0.0;
};

// Made at the GI module's start, gone (with its texture and the debug
// materials) at its end; null outside.
void CreateGIDebugViewState();
void DestroyGIDebugViewState();
GIDebugViewState* GetGIDebugViewState();

// Selects the system step places on from the current one among the
// mapping's systems (each by its first renderer), wrapping around.
void SelectNextGIDebugSystem(GIDebugViewState& state, const EnlightenSceneMapping& mapping, int32_t step);

// One camera's view: cycles when due (now in seconds since start-up), keeps
// the shown texture in line with its signature and draws the overlay.
void DrawGIDebugView(GIDebugViewState& state, EnlightenRuntimeManager& runtime, double now);

// The camera's debug drawing step: the view while the world plays and the
// runtime and the view exist.
void RenderGIDebugForCamera(Camera& camera);
