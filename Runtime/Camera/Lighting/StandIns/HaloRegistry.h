#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"

class Light;
class Transform;

// Stand-in for the halo registry and the render settings' halo strength,
// until the units that draw halos bring them: a light with a halo asks for
// an entry, updates it and gives it back through these. Without an add
// function no light gets a halo. Main thread.
struct HaloRegistryHooks
{
    uint32_t (*add)() = nullptr;  // 0: no entry
    void (*update)(uint32_t handle, Transform& transform, ColorRGBA32 color, uint32_t layerBit, Light& light, float size) = nullptr;
    void (*remove)(uint32_t handle) = nullptr;
    float haloStrength = 0.5f;
};
HaloRegistryHooks& GetHaloRegistryHooks();
