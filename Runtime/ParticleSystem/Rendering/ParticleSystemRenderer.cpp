/*
 * Keeps the drawing settings of a particle system and the state derived from them: the packed mesh
 * cache, the vertex layout, the mask property and the bounds. Setters only store a value, so the
 * matching update method has to run before the derived state follows; AwakeAfterLoad does this for
 * the meshes and the mask property. Once per class, InitializeClass hooks up mesh deletion,
 * transform updates, render nodes and geometry preparation. The transform update then turns the
 * bounds published by the particle system into each renderer's world and local boxes.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPreparation.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRendererBounds.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
const FastPropertyName& MaskInteractionProperty()
{
    // Made once, on first use from any thread.
    static const FastPropertyName name = FastPropertyName::FromName("_MaskInteractionEnabled");
    return name;
}

template <class T>
void ToZeroUnlessBelow(T& value, int count)
{
    // A negative int stored in a 16-bit setting arrives here as a large value, -1 as 65535, and is
    // caught by the upper test; the lower test serves the signed settings.
    if (value < 0 || value >= count)
        value = 0;
}
}

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label) : Renderer(label, kRendererParticleSystem)
{
    // The stored settings have no initializers in the class, so this call gives them their first
    // values.
    InitializeDefaults();
    // The owner is set before UpdateCachedMeshes can link a node into a mesh's user list.
    for (MeshUserNode& node : m_MeshUserNodes)
        node.owner = this;
    m_RendererFlags &= ~(kRendererCastShadowsMask | kRendererReceiveShadowsBit | kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask);
}

// The wait has to come before the members are destroyed; it is skipped when no chunk was allotted
// or the device is already gone.
ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // A mesh job of this frame may still write the renderer's batch table.
    if (m_GeometryOutput.chunk.chunkIndex != -1)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->FinishPendingGeometryChunk();
    ReleaseCustomProperties();
}

// Only stored settings change here. Cached meshes, the layout and the mask property keep their old
// state until their own update methods run.
void ParticleSystemRenderer::InitializeDefaults()
{
    m_RenderMode = kParticleRenderModeBillboard;
    m_SortMode = kParticleSortNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = kParticleAlignView;
    m_Pivot = Vector3f(0.0f, 0.0f, 0.0f);
    m_UseCustomVertexStreams = false;
    SetDefaultParticleStreams(m_VertexStreams);
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_MaskInteraction = kParticleMaskNone;
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    InitializeDefaults();
}

void ParticleSystemRenderer::ResetFromContext()
{
    Super::ResetFromContext();
    InitializeDefaults();
}

void ParticleSystemRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The second slot holds the trail material.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    UpdateCachedMeshes();
    UpdateMaskInteractionProperty();
}

// Here i walks the references and n the packed slots: references A, none, B give slots A, B and
// two empty ones.
void ParticleSystemRenderer::UpdateCachedMeshes()
{
    m_MaxMeshExtent = 0.0f;
    int n = 0;
    for (int i = 0; i < kMeshSlots; ++i)
    {
        // n never passes i, so clearing slot i cannot erase a mesh that is already packed.
        m_CachedMeshes[i] = nullptr;
        Mesh* mesh = m_Meshes[i].Get();
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
        {
            m_MeshUserNodes[i].Unlink();
            m_MeshTriangleLists[i].clear();
            continue;
        }
        m_CachedMeshes[n] = mesh;
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        dynamic_array<uint16_t>& triangles = m_MeshTriangleLists[n];
        // A mesh that is not a strip, or whose strip does not fit in the index buffer, leaves this
        // list empty.
        triangles.clear();
        const SharedMeshData& data = mesh->GetSharedMeshData();
        // Indices are 16 bits wide: a strip of 10 starting at byte 12 needs a buffer of at least
        // 32 bytes.
        if (subMesh.topology == kPrimitiveTriangleStrip && static_cast<size_t>(subMesh.firstByte) + 2u * subMesh.indexCount <= data.m_IndexBuffer.size())
        {
            const uint16_t* strip = data.GetIndices() + subMesh.firstByte / 2;
            // The count comes from the same strip that is expanded next, so the list has room for
            // three indices per triangle written.
            triangles.resize_uninitialized(3 * static_cast<size_t>(CountStripTriangles(strip, subMesh.indexCount)));
            StripToTriangles(strip, subMesh.indexCount, triangles.data());
        }
        // A mesh referenced twice fills two slots but joins its user list once. The link is tested
        // as well because the recorded pointer stays behind after Unlink.
        bool listed = false;
        for (int k = 0; k < kMeshSlots; ++k)
            listed = listed || (m_MeshUserNodes[k].IsLinked() && m_UserNodeMeshes[k] == mesh);
        if (!listed)
        {
            // Node n must leave the list of its previous mesh before it can join another.
            m_MeshUserNodes[i].Unlink();
            m_MeshUserNodes[n].Unlink();
            mesh->AddUser(m_MeshUserNodes[n]);
            m_UserNodeMeshes[n] = mesh;
        }
        ++n;
        // The length of the extent vector bounds the mesh under any rotation about its box centre:
        // (1, 2, 2) gives 3.
        const Vector3f extent = mesh->GetLocalAABB().GetExtent();
        const float length = std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
        m_MaxMeshExtent = length > m_MaxMeshExtent ? length : m_MaxMeshExtent;
    }
}

// All slots are checked, since one mesh may fill several. The remaining meshes are not repacked,
// so a null slot can precede a used one, and the largest extent stands until the next
// UpdateCachedMeshes.
void ParticleSystemRenderer::OnMeshDeleted(Mesh& mesh)
{
    for (int i = 0; i < kMeshSlots; ++i)
    {
        if (m_CachedMeshes[i] != &mesh)
            continue;
        m_CachedMeshes[i] = nullptr;
        m_MeshUserNodes[i].Unlink();
    }
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // The pointer is tested first because GetGameObject returns a reference; without a game object
    // or a particle system there is nothing to catch up.
    if (ParticleSystem* system = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<ParticleSystem>() : nullptr)
        system->CatchUpAfterCulling();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<ParticleSystem>() : nullptr)
        system->TryCull();
}

int32_t ParticleSystemRenderer::FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request)
{
    const int32_t index = Super::FillRenderNode(nodes, request);
    // A negative index means the shared fill added no node, so there is none to complete.
    if (index < 0)
        return -1;
    FinishParticleRenderNode(*this, *request.allocator, nodes.GetNode(index));
    return index;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // A NaN fails this comparison and becomes 0.
    m_MinParticleSize = m_MinParticleSize > 0.0f ? m_MinParticleSize : 0.0f;
    // This relies on the minimum already being fixed: a minimum of 0.8 with a maximum of 0.5
    // raises the maximum to 0.8, and a NaN maximum also takes the minimum.
    m_MaxParticleSize = m_MinParticleSize < m_MaxParticleSize ? m_MaxParticleSize : m_MinParticleSize;
    m_NormalDirection = m_NormalDirection < 0.0f ? 0.0f : (m_NormalDirection < 1.0f ? m_NormalDirection : 1.0f);
    // These pick generators, draw callbacks and stencil states by index.
    ToZeroUnlessBelow(m_RenderMode, kParticleRenderModeCount);
    ToZeroUnlessBelow(m_SortMode, kParticleSortModeCount);
    ToZeroUnlessBelow(m_RenderAlignment, kParticleAlignCount);
    ToZeroUnlessBelow(m_MaskInteraction, kParticleMaskInteractionCount);
}

// SetMaskInteraction does not touch the property sheet, so this has to run after it for shaders to
// see the change.
void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    ShaderPropertySheet& sheet = GetWritableCustomProperties();
    sheet.ReserveProperties(1);
    sheet.SetFloat(MaskInteractionProperty(), 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // The hash is taken last so that it covers the value just set.
    sheet.ComputeHash();
}

void ParticleSystemRenderer::UpdateVertexLayout(const ParticleMeshChannels& mesh)
{
    UpdateParticleVertexLayout(m_Layout, m_VertexStreams, m_UseCustomVertexStreams, m_RenderMode, mesh);
}

void ParticleSystemRenderer::SetVertexStreams(const uint8_t* streams, int count)
{
    count = count < 0 ? 0 : (count < kMaxParticleVertexStreams ? count : kMaxParticleVertexStreams);
    // Filling the whole array with end markers first keeps identifiers of a longer, earlier list
    // from surviving behind a shorter one.
    std::memset(m_VertexStreams, kParticleStreamEnd, sizeof(m_VertexStreams));
    // With a count of 0 the source is not read, so it may be null.
    if (count > 0)
        std::memcpy(m_VertexStreams, streams, static_cast<size_t>(count));
}

// The slot must be 0 to 3. GetCachedMesh returns the former mesh until UpdateCachedMeshes runs.
void ParticleSystemRenderer::SetMesh(int slot, InstanceID mesh) { m_Meshes[slot] = PPtr<Mesh>(mesh); }

void ParticleSystemRenderer::UpdateTransformInfo(const RendererUpdateContext& context, uint32_t, const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = transforms[i];
        // Each entry is followed from transform to game object to renderer, and skipped if a link
        // is absent.
        const Transform* own = access.hierarchy != nullptr ? access.hierarchy->transforms[access.index] : nullptr;
        GameObject* gameObject = own != nullptr ? own->GetGameObjectPtr() : nullptr;
        ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        // This must come first, since the world matrix it stores is read below.
        StoreRendererTransform(context, *renderer, access);
        RendererTransformInfo& info = renderer->m_TransformInfo;
        const ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>();
        if (system == nullptr)
        {
            info.worldAABB = AABB(info.worldMatrix.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
            info.localAABB = AABB::zero;
        }
        else
        {
            info.worldAABB = renderer->m_ParticleBounds;
            Matrix4x4f worldToLocal;
            // Under hierarchy scaling the local box is free of the scale: without rotation, a
            // world extent of 4 under a scale of 2 becomes 2, while the rigid inverse keeps 4. A
            // scale of 0 on an axis makes the matrix singular, hence the stable inverse.
            if (system->GetMainSettings().scalingMode == kParticleScalingHierarchy)
                InvertWorldMatrixStably(info.worldMatrix, worldToLocal);
            else
                CalculateRigidWorldToLocal(*access.hierarchy, access.index, worldToLocal);
            TransformAABB(info.worldAABB, worldToLocal, info.localAABB);
        }
        // The handle indexes the bounds array directly, so a renderer outside a scene must not
        // write to it.
        const SceneHandle handle = renderer->GetSceneHandle();
        if (context.sceneBounds != nullptr && handle != kInvalidSceneHandle)
            context.sceneBounds[handle] = info.worldAABB;
    }
}

void ParticleSystemRenderer::InitializeClass()
{
    // The receiver cast holds because the callback is registered for this type; the message
    // carries the mesh as an untyped const pointer, which is cast back here.
    GetMessageHandler().RegisterMessageCallback(
        &NativeType::ParticleSystemRenderer, kDidDeleteMesh,
        [](Object* receiver, int, MessageData& data) {
            if (Mesh* mesh = static_cast<Mesh*>(const_cast<void*>(data.Get<const void*>())))
                static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(*mesh);
        },
        &NativeType::Mesh);
    // Without an update manager only this registration is left out; the two below still run.
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->RegisterRendererType(kRendererParticleSystem, &ParticleSystemRenderer::UpdateTransformInfo, &BeginRendererUpdateBatch,
                                      &BeginRendererUpdateSingle, &EndRendererUpdate);
    RegisterParticleRenderNodes();
    RegisterParticleGeometryPreparation();
}

KESTU_REGISTER_NATIVE_CLASS(ParticleSystemRenderer, {.initCallback = &ParticleSystemRenderer::InitializeClass});
