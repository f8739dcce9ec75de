#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"

class Light;
class Transform;

// How a light reaches the halo manager, which lives above the lights
// (Runtime/Camera/HaloManager.cpp installs these at start-up): a light with
// a halo asks for an entry, updates it and gives it back through them.
// Without an add function no light gets a halo. Main thread.
struct HaloRegistryHooks
{
    uint32_t (*add)() = nullptr;  // 0: no entry
    void (*update)(uint32_t handle, Transform& transform, ColorRGBA32 color, uint32_t layerBit, Light& light, float size) = nullptr;
    void (*remove)(uint32_t handle) = nullptr;
};
HaloRegistryHooks& GetHaloRegistryHooks();
