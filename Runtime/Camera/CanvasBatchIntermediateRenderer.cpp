/*
 * Turns a canvas batch into render nodes that can be drawn without the renderer. Create takes a
 * block from a pool shared by all renderers, sets it up and links it into a camera's or the
 * scene's list; AddSubBatch then appends draws, and FillRenderNode copies them into node data with
 * references of its own. DrawNode and CleanupNode work from that node data alone, so the renderer
 * may be deleted between filling and drawing. The pool must exist before Create can succeed, and
 * each filled node needs CleanupNode to give its references back.
 */
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"

#include <mutex>
#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The pool's bubbles: many renderers per bubble, one bubble per busy frame.
constexpr uint32_t kPoolBubbleSize = 65536;
// Intermediate renderers start in this scene only.
constexpr uint64_t kCanvasSceneMask = 0x8000000000000000ull;

// Blocks are taken and returned on the main thread today; the lock keeps the
// pool sound should a render job ever release the last renderer.
struct CanvasBatchPool
{
    // One block holds one renderer; the class is final, so no larger derived object can ask for a
    // block. Blocks are aligned to at least 16 bytes: an alignof of 8 gives 16, one of 32 gives
    // 32.
    MemoryPool pool{kMemPoolAlloc, true, "CanvasBatchIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer), kPoolBubbleSize,
                    alignof(CanvasBatchIntermediateRenderer) > 16 ? alignof(CanvasBatchIntermediateRenderer) : 16};
    std::mutex lock;
};
constinit CanvasBatchPool* s_Pool = nullptr;

// Made before anything that could make a renderer, gone after everything
// that could still hold one.
const RegisterRuntimeInitializeAndCleanup s_PoolLifetime(
    [](void*) {
        if (s_Pool == nullptr)
            s_Pool = KESTU_NEW(CanvasBatchPool, kMemPoolAlloc)();
    },
    [](void*) {
        // With the pointer null again, Create and GetPool answer null and operator delete leaves
        // blocks alone.
        KESTU_DELETE(s_Pool, kMemPoolAlloc);
        s_Pool = nullptr;
    },
    -1);

// What a filled node owns: its own references on the buffers and on the
// sub-batches' properties, and a copy of the sub-batches. The block and the
// copy live in the node queue's pages.
struct CanvasBatchNodeData
{
    SharedGfxBuffer* vertexBuffer;
    SharedGfxBuffer* indexBuffer;
    int32_t vertexStride;
    // Not counted, unlike the buffers: the declaration must outlive the node.
    VertexDeclaration* declaration;
    int32_t subBatchCount;
    CanvasSubBatch* subBatches;
};

void Retain(SharedGfxBuffer* buffer)
{
    if (buffer != nullptr)
        buffer->Retain();
}

// Takes the pointer by reference and nulls it, so releasing the same field twice drops only one
// reference.
void Release(SharedGfxBuffer*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

void Release(ShaderPropertySheet*& properties)
{
    if (properties != nullptr)
        properties->Release();
    properties = nullptr;
}
} // namespace

MemoryPool* CanvasBatchIntermediateRenderer::GetPool()
{
    return s_Pool != nullptr ? &s_Pool->pool : nullptr;
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() : IntermediateRenderer(kRendererCanvasBatch), m_SubBatches(kMemDynamicArray) {}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    // Runs before FreeSubBatches because it finds the property references by walking the
    // sub-batches. After OnAssetDeleted the pointers are null and the array is empty, so both
    // calls can run again.
    ReleaseBatchData();
    // Leaves the canvas's user list, which would otherwise still point at a destroyed renderer.
    GetAssetUserNode().RemoveFromList();
    FreeSubBatches();
}

// Runs after the destructor, so the buffer and property references are dropped before the lock is
// taken and only the block's return is guarded.
void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    if (block == nullptr || s_Pool == nullptr)
        return;
    std::lock_guard<std::mutex> guard(s_Pool->lock);
    s_Pool->pool.Deallocate(block);
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(AssetUserList* canvas, SharedGfxBuffer* vertexBuffer, VertexDeclaration* declaration,
                                                                         int32_t vertexStride, SharedGfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix,
                                                                         int16_t sortIndex, const AABB& localBounds, InstanceID material, int32_t layer,
                                                                         ShadowCastingMode castShadows, bool receiveShadows, Camera* camera)
{
    if (s_Pool == nullptr)
        return nullptr;
    void* block;
    {
        // The lock covers the allocation alone; construction and list insertion happen outside it.
        std::lock_guard<std::mutex> guard(s_Pool->lock);
        block = s_Pool->pool.Allocate();
    }
    if (block == nullptr)
        return nullptr;
    // Placement new builds the renderer inside the pool's block, which is why the class needs its
    // own operator delete.
    CanvasBatchIntermediateRenderer* renderer = new (block) CanvasBatchIntermediateRenderer();
    renderer->Initialize(canvas, vertexBuffer, declaration, vertexStride, indexBuffer, worldMatrix, sortIndex, localBounds, material, layer, castShadows,
                         receiveShadows);
    // A given camera takes precedence over the scene. With neither, the renderer is still returned
    // but is in no render list.
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(*renderer);
    else if (RendererScene* scene = GetRendererScenePtr())
        scene->GetIntermediateRenderers().Add(*renderer);
    return renderer;
}

void CanvasBatchIntermediateRenderer::Initialize(AssetUserList* canvas, SharedGfxBuffer* vertexBuffer, VertexDeclaration* declaration, int32_t vertexStride,
                                                 SharedGfxBuffer* indexBuffer, const Matrix4x4f& worldMatrix, int16_t sortIndex, const AABB& localBounds,
                                                 InstanceID material, int32_t layer, ShadowCastingMode castShadows, bool receiveShadows)
{
    if (canvas != nullptr)
        canvas->Add(*this);
    m_SortIndex = sortIndex;
    // These references belong to the renderer until ReleaseBatchData gives them back. The
    // declaration below is stored without one.
    Retain(vertexBuffer);
    Retain(indexBuffer);
    m_VertexBuffer = vertexBuffer;
    m_IndexBuffer = indexBuffer;
    m_Declaration = declaration;
    m_VertexStride = vertexStride;
    IntermediateRenderer::Initialize(worldMatrix, localBounds, material, layer, kCanvasSceneMask, castShadows, receiveShadows);
}

// The returned reference points into the array, so it holds only until the next AddSubBatch, which
// may move the elements, or until the sub-batches are freed. A sheet used by two sub-batches is
// retained twice, once for each.
CanvasSubBatch& CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, ShaderPropertySheet* properties)
{
    if (properties != nullptr)
        properties->Retain();
    m_SubBatches.push_back(CanvasSubBatch{range, properties});
    return m_SubBatches.back();
}

void CanvasBatchIntermediateRenderer::ReleaseBatchData()
{
    for (CanvasSubBatch& subBatch : m_SubBatches)
        Release(subBatch.properties);
    Release(m_VertexBuffer);
    Release(m_IndexBuffer);
}

// Frees the array's memory as well as its elements. It releases no properties, so ReleaseBatchData
// must have run first.
void CanvasBatchIntermediateRenderer::FreeSubBatches()
{
    m_SubBatches.clear_dealloc();
}

// Empties the renderer without deleting it or taking it out of its camera or scene list. With no
// sub-batches left, FillRenderNode answers -1; nodes filled earlier keep their own references.
void CanvasBatchIntermediateRenderer::OnAssetDeleted(int)
{
    ReleaseBatchData();
    FreeSubBatches();
}

int32_t CanvasBatchIntermediateRenderer::FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request)
{
    // Checked before the base class is asked, so an empty batch takes no node.
    if (m_SubBatches.empty())
        return -1;
    const int32_t index = BaseRenderer::FillRenderNode(nodes, request);
    // Passed on before any reference is taken, so a failed fill leaves nothing to clean up.
    if (index < 0)
        return index;
    RenderNode& node = nodes.GetNode(index);
    PageAllocator& allocator = *request.allocator;
    // Nothing runs a destructor on this block, so CleanupNode has to release by hand what is
    // retained here.
    CanvasBatchNodeData* data = new (allocator.Allocate(sizeof(CanvasBatchNodeData))) CanvasBatchNodeData();
    Retain(m_VertexBuffer);
    Retain(m_IndexBuffer);
    data->vertexBuffer = m_VertexBuffer;
    data->indexBuffer = m_IndexBuffer;
    data->vertexStride = m_VertexStride;
    data->declaration = m_Declaration;
    data->subBatchCount = GetSubBatchCount();
    // A separate copy lets the renderer's own array be freed or grown while the node waits. Three
    // sub-batches take 3 * sizeof(CanvasSubBatch) bytes, and each entry then adds a reference for
    // its non-null properties.
    data->subBatches = static_cast<CanvasSubBatch*>(allocator.Allocate(sizeof(CanvasSubBatch) * m_SubBatches.size()));
    for (int32_t i = 0; i < data->subBatchCount; ++i)
    {
        data->subBatches[i] = m_SubBatches[static_cast<size_t>(i)];
        if (data->subBatches[i].properties != nullptr)
            data->subBatches[i].properties->Retain();
    }
    node.customData = data;
    // The cast keeps the 16 bits as they are: 5 stays 5, while -1 becomes 65535.
    node.sortTieBreak = static_cast<uint16_t>(m_SortIndex);
    node.singleDraw = &DrawNode;
    node.release = &CleanupNode;
    return index;
}

// One call draws the whole batch, whatever sub-mesh index is passed.
void CanvasBatchIntermediateRenderer::DrawNode(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t)
{
    const CanvasBatchNodeData* data = static_cast<const CanvasBatchNodeData*>(queue.GetNode(nodeIndex).customData);
    GfxDevice* device = GetGfxDevicePtr();
    // Node data is null once CleanupNode has run, so a later draw does nothing.
    if (data == nullptr || device == nullptr)
        return;
    // The shared buffers are asked for their GfxBuffer at draw time, not when the node was filled.
    const VertexStreamSource stream{data->vertexBuffer != nullptr ? data->vertexBuffer->GetBuffer() : nullptr, static_cast<uint32_t>(data->vertexStride), 0};
    GfxBuffer* indexBuffer = data->indexBuffer != nullptr ? data->indexBuffer->GetBuffer() : nullptr;
    for (int32_t i = 0; i < data->subBatchCount; ++i)
    {
        const CanvasSubBatch& subBatch = data->subBatches[i];
        if (subBatch.properties != nullptr)
            device->SetShaderPropertiesCopied(*subBatch.properties);
        device->DrawBuffers(indexBuffer, &stream, 1, &subBatch.range, 1, data->declaration, channels);
    }
}

void CanvasBatchIntermediateRenderer::CleanupNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    CanvasBatchNodeData* data = static_cast<CanvasBatchNodeData*>(node.customData);
    if (data == nullptr)
        return;
    Release(data->vertexBuffer);
    Release(data->indexBuffer);
    for (int32_t i = 0; i < data->subBatchCount; ++i)
        Release(data->subBatches[i].properties);
    // After this reset another cleanup returns early and DrawNode finds nothing to draw. The block
    // itself is not freed here, as it belongs to the pages.
    data->subBatchCount = 0;
    node.customData = nullptr;
}
