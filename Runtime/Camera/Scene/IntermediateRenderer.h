#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/AABB.h"

// A renderer that lives for one frame and belongs to no game object: engine
// code queues one to have something drawn through culling, node filling and
// the render loops without a renderer component. It is visible from its
// initialisation on (culling decides per camera) and is deleted when the
// list holding it is cleared. Main thread.
class IntermediateRenderer : public BaseRenderer
{
public:
    explicit IntermediateRenderer(uint32_t rendererType) : BaseRenderer(rendererType) {}
    // Clears the visible bit and drops the custom property sheet reference.
    ~IntermediateRenderer() override;

    // A layer outside 0-31 is stored as 0. The flag word keeps its type and
    // bits 12 and up, takes the shadow modes and loses the motion bits.
    void Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, InstanceID material, int32_t layer, uint64_t sceneMask,
                    ShadowCastingMode castShadows, bool receiveShadows);

    int32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return m_Material; }
    void RefreshSceneState() override {}
    virtual uint32_t GetLayerMask() const { return 1u << (static_cast<uint32_t>(m_Layer) % 32u); }
    virtual uint64_t GetSceneMask() const { return m_SceneMask; }

protected:
    InstanceID m_Material = kInstanceIDNone;
    int32_t m_Layer = 0;
    uint64_t m_SceneMask = 0;
};

// One list of intermediate renderers: a culling record and the world bounds
// per renderer, in two parallel arrays so that culling walks the bounds
// without touching the renderers. The renderer scene keeps one for the
// renderers of every camera, each camera one of its own. Destroying the
// list frees the arrays, not the renderers. Main thread.
class IntermediateRenderers
{
public:
    IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer& renderer);
    // Deletes every renderer from firstIndex on (a start past the end deletes
    // nothing) and shortens the list to it.
    void Clear(int32_t firstIndex);

    int32_t GetCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
};
