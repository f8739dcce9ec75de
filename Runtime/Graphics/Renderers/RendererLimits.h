#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RendererFlags.h"

// Constants of the renderer components.

// A renderer component's flag word keeps its base's type, shadow and
// visibility bits and asks for per-object motion vectors and both probe
// blends (bits 10, 14 and 16).
constexpr uint32_t kRendererFlagsKeptByComponent = 0xFC33FF;
constexpr uint32_t kRendererComponentDefaultFlags = 0x14400;
static_assert((kRendererComponentDefaultFlags & kRendererFlagsKeptByComponent) == 0, "the defaults fill the cleared bits");

// Event kinds a renderer fires on its object's event list.
constexpr int32_t kRendererEventBecameVisible = 0;
constexpr int32_t kRendererEventBecameInvisible = 1;

// The hash map of scene renderers per game object reserves instance ID 0
// (none) as its empty key and -1 (never a live ID) as its deleted key.
constexpr int32_t kDeletedGameObjectKey = -1;

// The hidden game object whose transform a statically batched renderer
// without its batch root is drawn with.
constexpr const char* kIdentityTransformName = "InternalIdentityTransform";
constexpr int kIdentityTransformHideFlags = 125;

