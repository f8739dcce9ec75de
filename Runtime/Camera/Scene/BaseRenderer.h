#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/InstanceID.h"

class RenderNodeQueue;
class BaseRenderer;

// A renderer with the level-of-detail fade the preparation gives it.
struct RendererWithFade
{
    BaseRenderer* renderer;
    float lodFade;
};

// The world placement the renderer keeps up to date for culling and nodes.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB;
    AABB localAABB;
    int32_t transformType = 0;
    uint32_t lastUpdateFrame = 0;  // the renderer update manager's frame of the last change
};

// What culling, the renderer scene and the render-node queue need of a
// renderer; the renderer components derive from it (a renderer is also a
// component, this base is not an object). Main thread, except that culling
// and worker fill functions read the fields while the scene is locked.
class BaseRenderer
{
public:
    BaseRenderer() = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // The virtual operations, in slot order.
    virtual ~BaseRenderer() = default;
    // Writes the renderer's nodes from writeIndex on; answers the index of
    // the last node written, or -1 when it wrote none.
    virtual int FillRenderNode(RenderNodeQueue& queue, const RendererWithFade& renderer, int writeIndex) = 0;
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}
    virtual void CopyWorldMatrixToPrevious() { m_TransformInfo.previousWorldMatrix = m_TransformInfo.worldMatrix; }
    // Adds or removes the renderer in the renderer scene as its state asks,
    // and sets its node's shadow-casting bits.
    virtual void UpdateSceneRegistration() = 0;
    // The layer of the renderer's game object, and the renderer's instance ID.
    virtual uint32_t GetLayer() const = 0;
    virtual InstanceID GetRendererInstanceID() const = 0;

    uint16_t GetRendererType() const { return static_cast<uint16_t>(m_RendererTypeField & kRendererTypeMask); }
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }
    uint16_t GetLightmapIndex() const { return static_cast<uint16_t>(m_LightmapIndices & 0xFFFFu); }
    bool HasBakedLightmap() const { return GetLightmapIndex() < kLightmapIndexRealtimeOnly; }
    const RendererTransformInfo& GetTransformInfo() const { return m_TransformInfo; }

    uint16_t m_RendererTypeField = 0;  // low 6 bits: the renderer type
    SceneHandle m_SceneHandle = kInvalidSceneHandle;
    // Low half the static lightmap index, high half the realtime one.
    uint32_t m_LightmapIndices = (uint32_t(kLightmapIndexNone) << 16) | kLightmapIndexNone;
    RendererTransformInfo m_TransformInfo;
};
