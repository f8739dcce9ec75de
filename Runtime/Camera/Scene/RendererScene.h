#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class BaseRenderer;

// The one table of renderers that culling walks: per slot a scene node, the
// world bounds and a visibility byte, in three parallel arrays addressed by
// SceneHandle. While locked (culling, visibility notifications) additions
// and removals are deferred and applied afterwards. Slots [0, static count)
// follow the static objects of the occlusion data in use; the rest are
// dynamic. Main thread only; culling jobs read the arrays while it is locked.
class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new handle, or -1 when the addition was deferred.
    SceneHandle AddRenderer(BaseRenderer& renderer);
    // The renderer that was in the slot; null for a bad handle ("Invalid
    // SceneHandle") or an empty slot. Unlocked, the last dynamic slot moves
    // into the freed one and its renderer gets the new handle.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    // A renderer leaving before its deferred addition.
    void RemovePendingAddition(BaseRenderer& renderer);

    void Lock() { ++m_LockCount; }
    void Unlock() { --m_LockCount; }
    bool IsLocked() const { return m_LockCount > 0; }

    void ApplyPendingChanges();
    void ApplyPendingChangesAndStaticOrder();

    // A cull's visible static and dynamic indices: marks them and sends
    // became-visible once per renderer and frame.
    void OnVisible(const IndexList& staticVisible, const IndexList& dynamicVisible);
    // Became-invisible for renderers seen last frame only, then this frame's
    // bits become last frame's; pending changes applied.
    void EndOfFrame();
    // Keep-previous-matrix for every renderer last updated in that frame.
    void CopyPreviousMatricesForFrame(int32_t frame);

    // Deletes the renderers queued for every camera.
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearStaticOrder();
    void RebuildStaticOrder();
    void MarkStaticOrderStale() { m_StaticOrderStale = true; }
    bool IsStaticOrderStale() const { return m_StaticOrderStale; }

    // Accessors. The renderer side writes its node's scene mask, LOD fields
    // and shadow bits, and its bounds, through the handle.
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    int32_t GetStaticCount() const { return m_StaticCount; }
    int32_t GetDynamicCount() const { return GetNodeCount() - m_StaticCount; }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    const void* GetStaticData() const { return m_StaticData; }
    const void* GetStaticVisibilityBuffer() const { return m_StaticVisibilityBuffer; }
    // Handle in range; the node of a bad handle is not asked for.
    bool IsValidHandle(SceneHandle handle) const { return handle >= 0 && handle < GetNodeCount(); }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[handle]; }
    AABB& GetNodeBounds(SceneHandle handle) { return m_Bounds[handle]; }
    size_t GetPendingAdditionCount() const { return m_PendingAdditions.size(); }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

    // Static and dynamic parts as culling sources 0 and 1 of a cull, the
    // intermediate renderers as source 2.
    void FillCullingSources(SceneCullingParameters& parameters) const;

private:
    struct PendingAddition
    {
        BaseRenderer* renderer;
        uint8_t add;  // 1 add, 0 re-add after a pending removal of the same renderer
    };

    void RemoveSlot(int32_t handle);

    // The intermediate renderers not tied to a camera.
    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<PendingAddition> m_PendingAdditions;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    void* m_StaticVisibilityBuffer = nullptr;
    const void* m_StaticData = nullptr;
    int32_t m_StaticCount = 0;
    int32_t m_LockCount = 0;
    bool m_StaticOrderStale = false;
};

// Created at runtime initialisation, destroyed at clean-up; null outside.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
void CreateRendererScene();
void DestroyRendererScene();
