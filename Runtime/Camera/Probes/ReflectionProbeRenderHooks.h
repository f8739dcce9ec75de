#pragma once
#include <cstdint>

class ReflectionProbe;
class RenderTexture;
class Texture;

// What realtime probe refreshes draw with. The camera and cube-filter code
// sits above the probe manager and fills these at start-up; a null entry
// draws nothing. Main thread.
struct ReflectionProbeRenderHooks
{
    // Renders the faces of faceMask of a probe (the sky alone for null) into target.
    void (*renderProbe)(ReflectionProbe* probe, RenderTexture& target, int32_t faceMask, bool occlusionCulling) = nullptr;
    // See ConvolveCubemapMips.
    int32_t (*convolve)(RenderTexture* target, RenderTexture* scratch, uint32_t flags, uint32_t faceMask, int32_t firstLevel, int32_t lastLevel,
                        bool finalize) = nullptr;
    // See BlendCubemaps.
    bool (*blend)(Texture* cubeA, Texture* cubeB, RenderTexture* destination, float t) = nullptr;
    // Whether the GI runtime's outputs are ready; null counts as ready.
    bool (*giOutputsReady)() = nullptr;
};
ReflectionProbeRenderHooks& GetReflectionProbeRenderHooks();
