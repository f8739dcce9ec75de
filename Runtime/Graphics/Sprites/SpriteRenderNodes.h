#pragma once
#include <cstdint>

class GfxDevice;
class PageAllocator;
class RenderNodeQueue;
class SpriteRenderer;
class SpriteRenderData;
struct DeviceStencilState;
struct RenderNode;
struct RenderNodePrepareContext;

// The render nodes of sprite renderers (renderer type 3): their fill, their
// draw one at a time through the dynamic vertex buffer, runs of them as one
// dynamic batch or instanced, and their release. Each node carries a
// SpriteNodeDrawData with references to the geometry it draws.

// Dynamic batching limits: what may open a batch, and a batch's totals.
constexpr uint32_t kSpriteBatchMaxNodeVertices = 300;
constexpr uint32_t kSpriteBatchMaxNodeComponents = 900;
constexpr uint32_t kSpriteBatchMaxNodeIndexBytes = 64000;
constexpr uint32_t kSpriteBatchMaxVertices = 65536;
constexpr uint32_t kSpriteBatchMaxIndices = 32000;

// The render-node table entries of type 3, and the stencil states' life.
void InitializeSpriteRenderNodes();
void CleanupSpriteRenderNodes();

// The node-fill table's functions: the main-thread one prepares UVs and
// buffers, the job one hands renderers that are not ready to the main thread.
void FillSpriteRenderNodesMainThread(RenderNodePrepareContext& context);
void FillSpriteRenderNodesJob(RenderNodePrepareContext& context);

// The sprite part of a filled node: draw data with references to the data's
// geometry, the sprite ID as mesh key, no probes, the callbacks. Any thread.
void FinishSpriteRenderNode(const SpriteRenderer& renderer, const SpriteRenderData& data, PageAllocator& allocator, RenderNode& node);

// The draw callbacks (the thread that records rendering commands).
void DrawSpriteRenderNode(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMesh);
void DrawSpriteRenderNodeBatch(RenderNodeQueue& queue, const void* batch, uint32_t channels);
void ReleaseSpriteRenderNode(RenderNodeQueue& queue, int32_t nodeIndex);

// The stencil state of a mask interaction on the device, made on first use
// and forgotten when a device comes or goes; null outside 0 to 2.
const DeviceStencilState* GetSpriteMaskStencilState(GfxDevice& device, int32_t interaction);
