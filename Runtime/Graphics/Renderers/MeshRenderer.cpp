/*
 * Resolves the mesh references into cached pointers and derives the local bounds from them.
 * SetMesh, SetAdditionalVertexStreams and loading all end in UpdateCachedMesh, which moves the
 * user nodes to the new meshes and then refreshes the bounds. Messages from the meshes come back
 * through the handlers set up in InitializeClass and either recompute the bounds or drop the
 * cached pointers. A non-zero sub-mesh count in the static-batch info switches bounds, sub-mesh
 * index and transform to the batched variants.
 */
#include "Runtime/Graphics/Renderers/MeshRenderer.h"

#include <algorithm>

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/RendererTransfer.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"

MeshRenderer::MeshRenderer(MemoryLabel label) : Renderer(label, kRendererMesh), m_MeshNode(this), m_AdditionalMeshNode(this) {}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::MainThreadCleanup()
{
    // Both nodes are members of this renderer, so they must leave the meshes' user lists before
    // its memory goes away.
    m_MeshNode.Unlink();
    m_AdditionalMeshNode.Unlink();
    Super::MainThreadCleanup();
}

void MeshRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

InstanceID MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && m_StaticBatchInfo.subMeshCount != 0 ? m_CachedMesh->GetInstanceID() : kInstanceIDNone;
}

StaticBatchInfo MeshRenderer::GetClampedStaticBatchInfo() const
{
    // The range comes from the file: it must not reach past the mesh's sub-meshes.
    const int32_t meshCount = m_CachedMesh != nullptr ? m_CachedMesh->GetSubMeshCount() : 0;
    StaticBatchInfo clamped;
    // The start is limited first, so the remaining count cannot go negative. With 4 sub-meshes, a
    // stored start of 3 and count of 5 become 3 and 1; a start of 9 becomes 4 with count 0.
    clamped.firstSubMesh = static_cast<uint16_t>(std::min<int32_t>(m_StaticBatchInfo.firstSubMesh, meshCount));
    clamped.subMeshCount = static_cast<uint16_t>(std::min<int32_t>(m_StaticBatchInfo.subMeshCount, meshCount - clamped.firstSubMesh));
    return clamped;
}

int32_t MeshRenderer::GetSubMeshIndex(int32_t materialIndex) const
{
    const int32_t index = Renderer::GetSubMeshIndex(materialIndex);
    const int32_t meshCount = m_CachedMesh != nullptr ? m_CachedMesh->GetSubMeshCount() : 0;
    // Only a batched renderer with a non-empty mesh is limited: with 4 sub-meshes, index 6 becomes
    // 3. Otherwise the base class's index is returned as it is.
    return m_StaticBatchInfo.subMeshCount != 0 && meshCount > 0 ? std::min(index, meshCount - 1) : index;
}

void MeshRenderer::SetMesh(InstanceID mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(InstanceID mesh)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void MeshRenderer::MoveUserNode(MeshUserNode& node, Mesh* mesh)
{
    // The node leaves its old list before joining another; a null mesh leaves it unlinked.
    node.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(node);
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Get();
    // On the first resolve after loading the cache is still null, so the static-batch range read
    // from the file survives. Changing from a cached mesh to another, or to none, drops it.
    if (mesh != m_CachedMesh)
    {
        // A statically batched range belongs to the mesh it was made for.
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        MoveUserNode(m_MeshNode, mesh);
    }
    Mesh* additional = m_AdditionalVertexStreams.Get();
    if (additional != m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = additional;
        MoveUserNode(m_AdditionalMeshNode, additional);
    }
    UpdateLocalAABB();
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    bounds = AABB::zero;
    if (m_CachedMesh != nullptr)
    {
        const StaticBatchInfo range = GetClampedStaticBatchInfo();
        // The stored count decides whether the renderer is batched, the limited range which boxes
        // are read. A batched range that limits to nothing keeps zero bounds instead of taking the
        // whole mesh's.
        if (m_StaticBatchInfo.subMeshCount == 0)
            bounds = m_CachedMesh->GetLocalAABB();
        else if (range.subMeshCount == 1)
            bounds = m_CachedMesh->GetSubMesh(range.firstSubMesh).localAABB;
        else if (range.subMeshCount > 1)
        {
            MinMaxAABB enclosing;
            for (int32_t i = range.firstSubMesh; i < range.firstSubMesh + range.subMeshCount; ++i)
            {
                const AABB& box = m_CachedMesh->GetSubMesh(i).localAABB;
                enclosing.Encapsulate(box.GetMin());
                enclosing.Encapsulate(box.GetMax());
            }
            bounds = AABB(enclosing);
        }
    }
    BoundsChanged();
}

void MeshRenderer::OnMeshDeleted()
{
    // Only the cached pointers go: the references and the static-batch range stay, and the next
    // UpdateCachedMesh resolves the references again.
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    UpdateLocalAABB();
}

void MeshRenderer::UpdateTransformInfo(const RendererUpdateContext& context, uint32_t, const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const Transform* own = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* gameObject = own != nullptr ? own->GetGameObjectPtr() : nullptr;
        MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        TransformAccess access = transforms[i];
        if (renderer->m_StaticBatchInfo.subMeshCount != 0)
        {
            // A batched renderer is placed by its render transform, not by the transform that was
            // passed in. Without one, an empty access is stored.
            const Transform* root = renderer->GetRenderTransform();
            access = root != nullptr ? root->GetTransformAccess() : TransformAccess();
        }
        StoreRendererTransform(context, *renderer, access);
    }
}

void MeshRenderer::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    auto boundsChanged = [](Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->UpdateLocalAABB(); };
    handler.RegisterMessageCallback(&NativeType::MeshRenderer, kDidModifyMeshBounds, boundsChanged, nullptr);
    handler.RegisterMessageCallback(&NativeType::MeshRenderer, kDidModifyMesh, boundsChanged, nullptr);
    handler.RegisterMessageCallback(
        &NativeType::MeshRenderer, kDidDeleteMesh, [](Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshDeleted(); },
        &NativeType::Mesh);
    // The update manager may be absent, in which case only the transform callbacks are left
    // unregistered.
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->RegisterRendererType(kRendererMesh, &MeshRenderer::UpdateTransformInfo, &BeginRendererUpdateBatch, &BeginRendererUpdateSingle,
                                      &EndRendererUpdate);
    RegisterRenderNodePrepareCallbacks(kRendererMesh, &MeshRenderer::FillRenderNodesMainThread, &MeshRenderer::FillRenderNodesJob, nullptr, nullptr);
}

KESTU_IMPLEMENT_TRANSFER(MeshRenderer)
KESTU_REGISTER_NATIVE_CLASS(MeshRenderer, {.initCallback = &MeshRenderer::InitializeClass});
