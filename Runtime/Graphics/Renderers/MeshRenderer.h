#pragma once
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/Renderer.h"

struct RenderNodePrepareContext;
struct RendererUpdateContext;
struct TransformAccess;

// Draws the mesh its game object's mesh filter names, with its materials.
// It caches the resolved mesh (and the mesh of additional vertex streams),
// stays on their user lists to hear of changes, keeps its local bounds in
// line with the mesh and fills one render node per visible instance with a
// snapshot of the mesh's geometry and the mesh draw callbacks. Main thread;
// the node-fill job reads it and its meshes on worker threads.
class MeshRenderer : public Renderer
{
    KESTU_DECLARE_NATIVE_CLASS(MeshRenderer, Renderer)
    KESTU_DECLARE_TRANSFER()

public:
    explicit MeshRenderer(MemoryLabel label);
    ~MeshRenderer() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    // Outside the culling jobs (a renderer drawn alone): uploads first.
    int32_t FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request) override;
    // The cached mesh's instance ID for a statically batched renderer, else 0.
    InstanceID GetOwnerObject() const override { return GetStaticBatchMeshID(); }
    int32_t GetSubMeshIndex(int32_t materialIndex) const override;
    InstanceID GetStaticBatchMeshID() const;

    // The filter's push, or the 3D text's own mesh.
    void SetMesh(InstanceID mesh);
    InstanceID GetMeshID() const { return m_Mesh.GetInstanceID(); }
    void SetAdditionalVertexStreams(InstanceID mesh);
    InstanceID GetAdditionalVertexStreamsID() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalMesh() const { return m_CachedAdditionalMesh; }

    void UpdateCachedMesh();
    void UpdateLocalAABB();
    // The mesh went away: nothing cached, zero bounds.
    void OnMeshDeleted();

    // The static-batch range limited to the cached mesh's sub-meshes.
    StaticBatchInfo GetClampedStaticBatchInfo() const;

    // The update manager's callback for type 1. Worker threads.
    using Renderer::UpdateTransformInfo;
    static void UpdateTransformInfo(const RendererUpdateContext& context, uint32_t startIndex, const TransformAccess* transforms, uint32_t count);
    // The node-fill table's functions for type 1: the main-thread one uploads
    // dirty meshes, the job one hands their renderers to the main thread.
    static void FillRenderNodesMainThread(RenderNodePrepareContext& context);
    static void FillRenderNodesJob(RenderNodePrepareContext& context);

    static void InitializeClass();

private:
    void MoveUserNode(MeshUserNode& node, Mesh* mesh);

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    // Its negation is bit 0 of every node's flags; nothing sets it.
    uint8_t m_RendererFlagByte = 0;
    MeshUserNode m_MeshNode;
    MeshUserNode m_AdditionalMeshNode;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;

    friend struct MeshRendererNodeFill;
};
