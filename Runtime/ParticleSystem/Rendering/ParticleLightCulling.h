#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class BaseRenderer;
struct ActiveLight;
struct LightCullingParameters;

// The particle renderer's light hook: for every visible particle renderer
// whose system's Lights module is enabled, the module hands its records of
// the light type to the camera's gathering.
void AddParticleLights(BaseRenderer* const* visible, size_t count, const LightCullingParameters& parameters, dynamic_array<ActiveLight>& lights,
                       uint64_t* added, int32_t type);
// The hook as a light-culling callback, once; registered by the first
// update of an enabled Lights module.
void RegisterParticleLightCulling();
void UnregisterParticleLightCulling();
