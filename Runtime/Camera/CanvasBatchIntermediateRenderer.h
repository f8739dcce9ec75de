#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/AssetUser.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

class Camera;
class MemoryPool;
class ShaderPropertySheet;
class SharedGfxBuffer;
class VertexDeclaration;

// One draw of a canvas batch: its range of the canvas's buffers and the
// properties it draws with (one counted reference, or null).
struct CanvasSubBatch
{
    DrawBuffersRange range;
    ShaderPropertySheet* properties;
};

// One batch of canvas geometry for one frame: the canvas makes one per
// batch, for its camera or for every camera, and adds the batch's draws.
// The renderer holds a reference on the canvas's two buffers and is a user
// of the canvas, which tells it when its batch data goes away; the render
// node it fills takes references of its own, so a node stays drawable after
// the renderer or the canvas's data is gone. Renderers come from a pool of
// fixed blocks (a canvas makes one per batch per frame); deleting one gives
// its block back. Main thread; the node callbacks run wherever the render
// loops draw and clean up.
class CanvasBatchIntermediateRenderer final : public IntermediateRenderer, public AssetUser
{
public:
    // A renderer in the camera's list, or in the renderer scene's without a
    // camera; null when the pool has no block (logged by the pool). The
    // renderer joins the canvas's users when it is not one yet.
    static CanvasBatchIntermediateRenderer* Create(AssetUserList* canvas, SharedGfxBuffer* vertexBuffer, VertexDeclaration* declaration,
                                                   int32_t vertexStride, SharedGfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix, int16_t sortIndex,
                                                   const AABB& localBounds, InstanceID material, int32_t layer, ShadowCastingMode castShadows,
                                                   bool receiveShadows, Camera* camera);
    // Takes one reference on the properties.
    CanvasSubBatch& AddSubBatch(const DrawBuffersRange& range, ShaderPropertySheet* properties);

    ~CanvasBatchIntermediateRenderer() override;
    // Deleting a renderer returns its block to the pool.
    static void operator delete(void* block);

    // Nothing (-1) without sub-batches.
    int32_t FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request) override;
    void OnAssetDeleted(int kind) override;
    void OnAssetNotification(int) override {}

    // The render-node callbacks: every sub-batch drawn in order, its
    // properties handed to the device first; the node's references released.
    static void DrawNode(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMesh);
    static void CleanupNode(RenderNodeQueue& queue, int32_t nodeIndex);

    int32_t GetSubBatchCount() const { return static_cast<int32_t>(m_SubBatches.size()); }
    int16_t GetSortIndex() const { return m_SortIndex; }
    SharedGfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    SharedGfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }

    // The pool every renderer comes from; made and destroyed by the runtime's
    // start-up and clean-up, null outside.
    static MemoryPool* GetPool();

private:
    CanvasBatchIntermediateRenderer();
    void Initialize(AssetUserList* canvas, SharedGfxBuffer* vertexBuffer, VertexDeclaration* declaration, int32_t vertexStride,
                    SharedGfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix, int16_t sortIndex, const AABB& localBounds, InstanceID material,
                    int32_t layer, ShadowCastingMode castShadows, bool receiveShadows);
    // Drops the properties and buffer references; the sub-batches stay counted.
    void ReleaseBatchData();
    void FreeSubBatches();

    SharedGfxBuffer* m_VertexBuffer = nullptr;
    SharedGfxBuffer* m_IndexBuffer = nullptr;
    int32_t m_VertexStride = 0;
    VertexDeclaration* m_Declaration = nullptr;  // the canvas's
    int16_t m_SortIndex = 0;
    dynamic_array<CanvasSubBatch> m_SubBatches;
};
