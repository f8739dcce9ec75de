#pragma once
#include <cstdint>
#include <new>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRendererBatch.h"

// Appends a node of the mesh at the position as the mesh renderers' node
// fill leaves it, batchable on the CPU and instanced; its rendering data
// lives in the pages and goes with the node's release. Materials are the
// caller's.
inline int32_t AppendMeshNode(RenderNodeQueue& queue, PageAllocator& pages, Mesh& mesh, const Vector3f& position)
{
    const int32_t index = queue.AppendNodes(1);
    RenderNode& node = queue.GetNode(index);
    node.worldMatrix.SetTranslate(position);
    node.flags = kRendererMesh;
    node.meshKey = static_cast<int32_t>(mesh.GetMeshID());
    MeshRenderingData* data = new (pages.Allocate(sizeof(MeshRenderingData))) MeshRenderingData();
    mesh.AcquireMeshRenderingData(*data);
    node.customData = data;
    node.singleDraw = &DrawRenderNodeMesh;
    node.batchDraw = &RenderMeshRendererBatch;
    node.release = &ReleaseRenderNodeMesh;
    node.batchingData[0] = kNodeBatchingDynamic | kNodeBatchingInstanced;
    return index;
}
