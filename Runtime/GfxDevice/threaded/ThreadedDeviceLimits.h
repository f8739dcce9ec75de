#pragma once
#include <cstddef>
#include <cstdint>

// The threaded device's fixed sizes.

// The client's command ring between the main thread and the render thread.
constexpr uint32_t kGfxClientRingSize = 0x800000;
// The largest block a streamed payload sends before its marker.
constexpr uint32_t kGfxStreamChunkSize = 4096;
// Compute constant buffers one create, update or destroy call handles.
constexpr uint32_t kMaxComputeConstantBuffersPerCall = 16;
// Display lists a played list may call inside one another.
constexpr int32_t kGfxDisplayListNestingLimit = 4;
// Commands the render thread runs before it hands ring space back, when none hands it back sooner.
constexpr uint32_t kGfxWorkerCommandsPerPublish = 128;
// The render thread's temporary allocator.
constexpr size_t kGfxWorkerTempAllocatorSize = 0x40000;
