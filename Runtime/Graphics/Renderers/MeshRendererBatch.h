#pragma once
#include <cstdint>

class RenderNodeQueue;
struct RenderNodeBatchEntry;

// The batch draw of mesh render nodes that share a pass (batch: a
// RenderNodeBatch). Runs of statically batched sub-meshes of one combined
// mesh are drawn with one multi-range draw; runs of small meshes are
// transformed on the CPU by geometry jobs into streaming-buffer chunks and
// drawn as one; everything else goes through the node's own draw. The
// thread that records rendering commands.
void RenderMeshRendererBatch(RenderNodeQueue& queue, const void* batch, uint32_t channelMask);
