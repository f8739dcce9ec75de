#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryOutput.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"

struct RendererUpdateContext;
struct TransformAccess;

// Draws the particles of the ParticleSystem on its game object: how each
// particle is shaped, oriented, sorted and scaled, the vertex streams its
// shader gets, the meshes of mesh particles and the sprite-mask interaction.
// Renderer kind 7; casts and receives no shadows and uses no probes. Main
// thread.
class ParticleSystemRenderer : public Renderer
{
    KESTU_DECLARE_NATIVE_CLASS(ParticleSystemRenderer, Renderer)
    KESTU_DECLARE_TRANSFER()

public:
    static constexpr int kMeshSlots = 4;

    explicit ParticleSystemRenderer(MemoryLabel label);
    ~ParticleSystemRenderer() override;

    void AwakeAfterLoad(int mode) override;
    // Also brings stored values that pick functions or tables into range.
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    // The renderer's visibility, then the system on the same game object
    // catches up on what it skipped while culled, or may be culled.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // The shared fill, then the particle block and callbacks of the
    // renderer's draw row (a renderer drawn on its own).
    int32_t FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request) override;

    // The stored settings' defaults.
    void InitializeDefaults();
    // The usable meshes of the four references (one sub-mesh each), packed
    // from slot 0 in reference order; a strip mesh's slot gets its strip as
    // a triangle list. The renderer joins each cached mesh's user list, so
    // that deleting the mesh clears its slot (OnMeshDeleted).
    void UpdateCachedMeshes();
    void OnMeshDeleted(Mesh& mesh);
    Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const dynamic_array<uint16_t>& GetMeshTriangleList(int slot) const { return m_MeshTriangleLists[slot]; }
    // The longest bounds extent of the cached meshes; 0 without any.
    float GetMaxMeshExtent() const { return m_MaxMeshExtent; }
    // "_MaskInteractionEnabled" on the renderer's own properties: 1 with a
    // mask interaction, else 0.
    void UpdateMaskInteractionProperty();
    // The vertex layout for the current streams, render mode and (in mesh
    // mode) first mesh; rebuilt only on a change.
    void UpdateVertexLayout(const ParticleMeshChannels& mesh = {});
    const ParticleVertexLayout& GetVertexLayout() const { return m_Layout; }

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = static_cast<uint16_t>(mode); }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = static_cast<uint16_t>(mode); }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    void SetMinParticleSize(float size) { m_MinParticleSize = size; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetSortingFudge() const { return m_SortingFudge; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    int32_t GetRenderAlignment() const { return m_RenderAlignment; }
    void SetRenderAlignment(int32_t alignment) { m_RenderAlignment = alignment; }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& pivot) { m_Pivot = pivot; }
    bool GetUseCustomVertexStreams() const { return m_UseCustomVertexStreams; }
    void SetUseCustomVertexStreams(bool use) { m_UseCustomVertexStreams = use; }
    // The stored list: identifiers up to the end marker.
    const uint8_t (&GetVertexStreams() const)[kParticleVertexStreamListBytes] { return m_VertexStreams; }
    // At most 45 identifiers are kept.
    void SetVertexStreams(const uint8_t* streams, int count);
    InstanceID GetMeshID(int slot) const { return m_Meshes[slot].GetInstanceID(); }
    void SetMesh(int slot, InstanceID mesh);
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t interaction) { m_MaskInteraction = interaction; }

    // The particles' world bounds, published by the system's update before
    // it marks the renderer's transform changed.
    const AABB& GetParticleBounds() const { return m_ParticleBounds; }
    // Where this frame's geometry lies and for which camera it was built;
    // written by the geometry preparation, read by the node fill.
    ParticleGeometryOutput& GetGeometryOutput() { return m_GeometryOutput; }
    const ParticleGeometryOutput& GetGeometryOutput() const { return m_GeometryOutput; }
    void SetParticleBounds(const AABB& bounds) { m_ParticleBounds = bounds; }

    // The update manager's callback for kind 7: matrices from the transform,
    // world bounds from the particle bounds (a zero box at the transform
    // without a particle system), local bounds through the world matrix's
    // inverse (without scale unless the system scales with its hierarchy).
    using Renderer::UpdateTransformInfo;
    static void UpdateTransformInfo(const RendererUpdateContext& context, uint32_t startIndex, const TransformAccess* transforms, uint32_t count);
    static void InitializeClass();

private:
    uint16_t m_RenderMode;
    uint16_t m_SortMode;
    float m_MinParticleSize;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    int32_t m_RenderAlignment;
    Vector3f m_Pivot;
    bool m_UseCustomVertexStreams;
    uint8_t m_VertexStreams[kParticleVertexStreamListBytes];
    PPtr<Mesh> m_Meshes[kMeshSlots];
    int32_t m_MaskInteraction;

    ParticleVertexLayout m_Layout;
    Mesh* m_CachedMeshes[kMeshSlots] = {};
    dynamic_array<uint16_t> m_MeshTriangleLists[kMeshSlots] = {dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                                                               dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)};
    MeshUserNode m_MeshUserNodes[kMeshSlots];
    // The mesh whose user list each node is in, while it is linked.
    Mesh* m_UserNodeMeshes[kMeshSlots] = {};
    float m_MaxMeshExtent = 0.0f;
    AABB m_ParticleBounds = AABB::zero;
    ParticleGeometryOutput m_GeometryOutput;
};
