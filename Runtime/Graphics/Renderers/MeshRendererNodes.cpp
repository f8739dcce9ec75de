#include <new>

#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/MeshRendererBatch.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// The render nodes of mesh renderers: geometry snapshot, mesh ID and the
// mesh draw callbacks on top of the shared fill steps.
struct MeshRendererNodeFill
{
    // The geometry snapshot and the callbacks. Any thread.
    static void Finish(const MeshRenderer& renderer, PageAllocator& allocator, RenderNode& node)
    {
        Mesh& mesh = *renderer.GetCachedMesh();
        node.meshKey = static_cast<int32_t>(mesh.GetMeshID());
        MeshRenderingData* data = new (allocator.Allocate(sizeof(MeshRenderingData))) MeshRenderingData();
        mesh.AcquireMeshRenderingData(*data, renderer.GetCachedAdditionalMesh());
        data->rendererInstanceID = renderer.GetInstanceID();
        node.customData = data;
        node.singleDraw = &DrawRenderNodeMesh;
        node.drawWithOwnData = nullptr;
        node.batchDraw = &RenderMeshRendererBatch;
        node.release = &ReleaseRenderNodeMesh;
    }

    static bool NeedsUpload(const MeshRenderer& renderer)
    {
        const Mesh* additional = renderer.GetCachedAdditionalMesh();
        return renderer.GetCachedMesh()->HasDirtyBuffers() || (additional != nullptr && additional->HasDirtyBuffers());
    }

    // A range that falls outside the mesh draws nothing.
    static bool HasGeometryToDraw(const MeshRenderer& renderer)
    {
        return renderer.GetCachedMesh() != nullptr &&
               (renderer.m_StaticBatchInfo.subMeshCount == 0 || renderer.GetClampedStaticBatchInfo().subMeshCount != 0);
    }

    // Drops what Basics and the materials took for a node that is not counted.
    static void Forget(RenderNode& node)
    {
        if (node.customProperties != nullptr)
            node.customProperties->Release();
        node = RenderNode();
    }

    // One run of visible mesh renderers; the job form never uploads and hands
    // renderers it cannot finish to the main thread.
    static void FillRun(RenderNodePrepareContext& context, bool mainThread)
    {
        const bool wantsProbes = (context.flags & kRenderNodePrepareProbes) != 0 && context.lighting != nullptr;
        BaseRenderer::MaterialLookup lookup;
        for (; context.position < context.end; ++context.position)
        {
            const SceneNode& sceneNode = context.SceneNodeAt(context.position);
            MeshRenderer* renderer = static_cast<MeshRenderer*>(sceneNode.renderer);
            if (renderer == nullptr || sceneNode.IsExcluded() || !HasGeometryToDraw(*renderer))
                continue;
            if (NeedsUpload(*renderer))
            {
                if (!mainThread)
                {
                    RenderNodePrepareJob::AppendRendererReference(context);
                    continue;
                }
                renderer->GetCachedMesh()->UpdateMeshBuffers();
                if (Mesh* additional = renderer->GetCachedAdditionalMesh(); additional != nullptr && additional->HasDirtyBuffers())
                    additional->UpdateMeshBuffers();
            }
            RenderNode* node = context.GetNodeForWrite(context.writeCursor);
            if (node == nullptr)
                return;
            BaseRenderer::FillRenderNodeBasics(*renderer, renderer->m_TransformInfo, *node, context.LODFadeOf(sceneNode));
            node->staticBatchInfo = renderer->GetClampedStaticBatchInfo();
            if (wantsProbes)
                BaseRenderer::FillRenderNodeProbes(*renderer, renderer->m_TransformInfo, *context.lighting, *node);
            const bool materials = mainThread ? BaseRenderer::FillRenderNodeMaterials(*renderer, *context.allocator, *node)
                                              : BaseRenderer::FillRenderNodeMaterialsJob(*renderer, *context.allocator, *node, &lookup);
            if (!materials)
            {
                Forget(*node);
                RenderNodePrepareJob::AppendRendererReference(context);
                continue;
            }
            Finish(*renderer, *context.allocator, *node);
            // The batching byte: may batch on the CPU (no flag byte), may be
            // instanced (not statically batched). The flag word keeps the
            // renderer type the batch draw checks.
            node->batchingData[0] = (renderer->m_RendererFlagByte == 0 ? 1u : 0u) | (node->staticBatchInfo.subMeshCount == 0 ? 2u : 0u);
            ++context.writeCursor;
        }
    }
};

int32_t MeshRenderer::FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request)
{
    if (!MeshRendererNodeFill::HasGeometryToDraw(*this))
        return -1;
    if (MeshRendererNodeFill::NeedsUpload(*this))
    {
        m_CachedMesh->UpdateMeshBuffers();
        if (m_CachedAdditionalMesh != nullptr && m_CachedAdditionalMesh->HasDirtyBuffers())
            m_CachedAdditionalMesh->UpdateMeshBuffers();
    }
    const int32_t index = BaseRenderer::FillRenderNode(nodes, request);
    if (index < 0)
        return -1;
    RenderNode& node = nodes.GetNode(index);
    node.staticBatchInfo = GetClampedStaticBatchInfo();
    MeshRendererNodeFill::Finish(*this, *request.allocator, node);
    return index;
}

void MeshRenderer::FillRenderNodesMainThread(RenderNodePrepareContext& context) { MeshRendererNodeFill::FillRun(context, true); }

void MeshRenderer::FillRenderNodesJob(RenderNodePrepareContext& context) { MeshRendererNodeFill::FillRun(context, false); }
