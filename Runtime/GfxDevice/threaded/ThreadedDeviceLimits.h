#pragma once
#include <cstdint>

// The threaded device's fixed sizes.

// The client's command ring between the main thread and the render thread.
constexpr uint32_t kGfxClientRingSize = 0x800000;
// The largest block a streamed payload sends before its marker.
constexpr uint32_t kGfxStreamChunkSize = 4096;
// Compute constant buffers one create, update or destroy call handles.
constexpr uint32_t kMaxComputeConstantBuffersPerCall = 16;
