#pragma once
#include <cstdint>

class Camera;
class ReflectionProbe;
class RenderTexture;

// The hidden "Reflection Probes Camera" (camera kind 16, disabled, hide flags
// 61), made on first use and again when it was destroyed. Main thread.
Camera* GetReflectionProbeCamera();

// Renders the faces of faceMask of a probe, or the sky alone for null, into
// target through the probe camera. Card probes render one orthographic view
// into a 2D target. Main thread.
void RenderReflectionProbe(ReflectionProbe* probe, RenderTexture& target, int32_t faceMask, bool occlusionCulling);

// Fills the probe manager's render hooks with the above and the cube filters;
// the runtime's start-up does this, tests call it themselves.
void InstallReflectionProbeRendering();
void RemoveReflectionProbeRendering();
