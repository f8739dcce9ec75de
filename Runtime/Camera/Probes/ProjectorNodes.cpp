/*
 * Turns a projector into one queue node that draws other nodes of the same queue a second time.
 * AddProjectorNode gathers the renderer nodes inside the frustum and stores their indices, the
 * matrices and a material reference in the queue's pages. DrawProjectorNode later walks those
 * indices with the projector's passes, and ReleaseProjectorNode gives the material reference back.
 * The indices refer to the queue, so the nodes they name must keep their places until the
 * projector node has been drawn.
 */
#include <algorithm>
#include <new>

#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/Probes/Projector.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace projector_nodes
{
constexpr int32_t kCallbackNode = 1;

// What a projector node draws with, in the queue's pages.
struct ProjectorNodeData
{
    SharedMaterialData* material;   // one reference
    // Computed when the node is added, so a projector moved afterwards still draws from its
    // earlier place.
    ProjectorMatrices matrices;
    int32_t subShaderIndex;
    int32_t passCount;
    int32_t affectedCount;
    // Ascending queue indices, affectedCount of them, in the same page pool as this struct.
    const int32_t* affected;
};

// Null when the shader, its runtime form or the sub-shader is absent. Only the upper bound is
// checked, so index must not be negative.
Plexform::SubShader* SubShaderOf(const SharedMaterialData& material, int32_t index)
{
    const Plexform::RuntimeShader* runtime = material.shader != nullptr ? material.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && index < runtime->GetSubShaderCount() ? runtime->GetSubShader(index) : nullptr;
}

// Decided for each material slot, so one renderer can take the projection on some sub-meshes and
// not on others. A slot without a material or shader does not opt out.
bool IgnoresProjectors(const RenderNodeMaterial& slot)
{
    const Shader* shader = slot.material != nullptr ? slot.material->shader : nullptr;
    const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->GetIgnoreProjector();
}

// Every affected node again, with the projector's passes and matrices.
void DrawProjectorNode(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t, int32_t)
{
    GfxDevice* device = GetGfxDevicePtr();
    ShaderPassContext* passContext = GetGlobalPassContextPtr();
    const ProjectorNodeData* data = static_cast<const ProjectorNodeData*>(queue.GetNode(nodeIndex).customData);
    // ReleaseProjectorNode clears the material, so a node drawn after its release stops here.
    Plexform::SubShader* subShader = data != nullptr && data->material != nullptr ? SubShaderOf(*data->material, data->subShaderIndex) : nullptr;
    if (device == nullptr || passContext == nullptr || subShader == nullptr)
        return;
    // Copies, put back after the loop, so that changes made to view or projection while the
    // targets are drawn do not carry over to what is drawn next.
    const Matrix4x4f view = device->GetViewMatrix();
    const Matrix4x4f projection = device->GetProjectionMatrix();
    for (int32_t i = 0; i < data->affectedCount; ++i)
    {
        const RenderNode& node = queue.GetNode(data->affected[i]);
        BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
        // The node's world matrix acts first, so the shader can go straight from object space to
        // projector space. The products differ for each node and are therefore set again before
        // its passes are applied.
        MultiplyMatrices4x4(&data->matrices.projector, &node.worldMatrix, &builtins.Matrix(kShaderMatProjector));
        MultiplyMatrices4x4(&data->matrices.distance, &node.worldMatrix, &builtins.Matrix(kShaderMatProjectorDistance));
        MultiplyMatrices4x4(&data->matrices.clip, &node.worldMatrix, &builtins.Matrix(kShaderMatProjectorClip));
        builtins.dirty = true;
        SetObjectMatrixOnDevice(node.worldMatrix, node.transformType);
        for (int32_t pass = 0; pass < data->passCount; ++pass)
        {
            const uint32_t channels =
                GetMaterialShaderRuntime().ApplyPass(*subShader->GetPass(pass), *data->material, *passContext, *data->material->shader, pass);
            // Skips this pass alone; the node's later passes are still applied.
            if (channels == kApplyPassNothingToDraw || node.materialCount == 0 || node.singleDraw == nullptr)
                continue;
            // A statically batched node draws its last sub-mesh for slots past its count.
            const int32_t count = node.staticBatchInfo.subMeshCount;
            for (int32_t m = 0; m < node.materialCount; ++m)
            {
                if (IgnoresProjectors(node.materials[m]))
                    continue;
                // With firstSubMesh 4 and subMeshCount 2, three material slots draw sub-meshes 4,
                // 5 and 5. With subMeshCount 0 the slot number is added unchanged, giving 4, 5 and
                // 6.
                const int32_t subMesh = node.staticBatchInfo.firstSubMesh + (count != 0 && m >= count ? count - 1 : m);
                // The target's own draw function gets the target's index, not the projector
                // node's, because it looks up its data in the queue by that index.
                node.singleDraw(queue, data->affected[i], channels, subMesh);
            }
        }
    }
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(projection);
}

// Gives back the reference taken in AddProjectorNode. Clearing the pointer keeps a second call
// from releasing it twice. The struct and the index array are not freed here, as they belong to
// the queue's pages.
void ReleaseProjectorNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    ProjectorNodeData* data = static_cast<ProjectorNodeData*>(queue.GetNode(nodeIndex).customData);
    if (data != nullptr && data->material != nullptr)
        ReleaseSharedMaterialData(data->material);
    if (data != nullptr)
        data->material = nullptr;
}
}  // namespace projector_nodes

using namespace projector_nodes;

// All tests that can reject the projector come before the node is written, so a false result
// leaves the queue's node contents as they were.
bool AddProjectorNode(int32_t key, int32_t index, Projector& projector, RenderNodeQueue& queue, uint32_t cameraCullingMask)
{
    Material* material = projector.material.Get();
    // The layer is a bit number and has to lie in 0 to 31: layer 3 tests the mask against 8.
    if (material == nullptr || (cameraCullingMask & (1u << projector.GetLayer())) == 0)
        return false;
    const GameObject* gameObject = projector.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return false;
    ProjectorMatrices matrices;
    ComputeProjectorMatrices(projector.GetProjection(), transform->GetWorldToLocalMatrixNoScale(), matrices);
    Plane planes[kMaxCullingPlanes];
    // The culling matrix starts from world space, so these planes can be tested directly against
    // the nodes' world bounds.
    ExtractProjectionPlanes(matrices.culling, planes);

    dynamic_array<int32_t> affected(kMemTempAlloc);
    for (int32_t i = 0; i < queue.GetPreparedCount(); ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        // The range test protects the shift. A node with a layer outside 0 to 31 cannot be named
        // by the mask and goes on to the frustum test. An ignoreLayers value of 5 skips layers 0
        // and 2.
        if (node.layer >= 0 && node.layer < 32 && (projector.ignoreLayers & (1u << node.layer)) != 0)
            continue;
        if (IntersectAABBFrustum(node.worldAABB, planes))
            affected.push_back(i);
    }
    if (affected.empty())
        return false;
    RenderNode* node = queue.GetNodeForWrite(index);
    // Taken last, and only for a writable node: no later path returns false, so no failure has to
    // give the reference back.
    SharedMaterialData* shared = node != nullptr ? material->AcquireSharedMaterialData() : nullptr;
    if (shared == nullptr)
        return false;

    PageAllocator allocator(queue.GetPagePool());
    // The temporary array ends with this function while the node is drawn later, hence the copy
    // into the queue's pages at its final size.
    int32_t* indices = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * affected.size()));
    std::copy(affected.begin(), affected.end(), indices);
    ProjectorNodeData* data = new (allocator.Allocate(sizeof(ProjectorNodeData))) ProjectorNodeData();
    // Without a sub-shader the pass count is 0; the node is still added, draws nothing and
    // releases its material as usual.
    const Plexform::SubShader* subShader = SubShaderOf(*shared, 0);
    *data = ProjectorNodeData{shared, matrices, 0, subShader != nullptr ? subShader->GetPassCount() : 0, static_cast<int32_t>(affected.size()), indices};

    *node = RenderNode();
    node->nodeKind = kCallbackNode;
    // Holds the queue value here, not the layer of the projector's game object.
    node->layer = key;
    node->proxyVolumeIndex = -1;
    node->reflectionProbeIndices[0] = node->reflectionProbeIndices[1] = -1;
    node->customData = data;
    node->singleDraw = &DrawProjectorNode;
    // Must accompany customData, since the material reference is given back through this function.
    node->release = &ReleaseProjectorNode;
    return true;
}

int32_t GetProjectorNodeTargets(const RenderNode& node, const int32_t*& indices)
{
    // The draw function identifies the node's kind. Another node's customData may have a different
    // type, so it is cast only after this match; other nodes yield null and 0.
    const ProjectorNodeData* data = node.singleDraw == &DrawProjectorNode ? static_cast<const ProjectorNodeData*>(node.customData) : nullptr;
    indices = data != nullptr ? data->affected : nullptr;
    return data != nullptr ? data->affectedCount : 0;
}
