#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Objects/PPtr.h"

class GenericPropertyBinding;
class Material;
class MessageIdentifier;
class ShaderPropertySheet;
class Transform;

// The messages renderers send to their game object's components (and
// through them to scripts); culling sends "OnWillRenderObject" (CameraMessages.h).
extern MessageIdentifier kOnBecameVisible;      // "OnBecameVisible"
extern MessageIdentifier kOnBecameInvisible;    // "OnBecameInvisible"

// Base of every renderer that is a component of a game object: the
// component side for the object model (loading, enabling, activation,
// messages, serialization) and the BaseRenderer side for culling, node
// filling and the render loops. A renderer is a member of the renderer
// scene exactly while it is enabled and its game object is active in the
// hierarchy; while a member its transform is watched by its type's update
// system. Abstract: every renderer is one of the concrete classes. Main
// thread.
class Renderer : public Kestu::Component, public BaseRenderer
{
    KESTU_DECLARE_NATIVE_CLASS(Renderer, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    // The class table makes no Renderer: every renderer is a concrete class.
    explicit Renderer(MemoryLabel label, uint32_t rendererType = 0);
    ~Renderer() override;

    // ---- object and component slots
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    // A component added at run time starts with one material slot.
    void ResetFromContext() override;
    void HandledMessagesChanged(uint32_t mask) override;
    void Deactivate(int mode) override;
    bool CanBeEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    // ---- the renderer's own slots
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    virtual void OnAddedToScene() {}
    virtual void OnRemovedFromScene() {}
    int32_t GetLayer() const override;
    int32_t GetMaterialCount() const override { return static_cast<int32_t>(m_Materials.size()); }
    InstanceID GetMaterialInstanceID(int32_t index) const override { return m_Materials[static_cast<size_t>(index)].GetInstanceID(); }
    // Material i of a statically batched renderer draws sub-mesh firstSubMesh + i;
    // extra materials reuse the last sub-mesh of the range.
    int32_t GetSubMeshIndex(int32_t materialIndex) const override;
    virtual void RefreshSortKey();
    void RefreshSceneState() override;
    InstanceID GetRendererInstanceID() const override { return GetInstanceID(); }

    // ---- materials
    // The same count changes nothing; otherwise new slots hold no material and
    // the static-batch range shrinks to the count.
    void SetMaterialCount(int32_t count);
    // Callers keep index in [0, material count).
    void SetMaterial(int32_t index, InstanceID material) { m_Materials[static_cast<size_t>(index)] = PPtr<Material>(material); }
    const dynamic_array<PPtr<Material>>& GetMaterials() const { return m_Materials; }

    // ---- scene membership
    void UpdateSceneRegistration();
    void AddToScene();
    void RemoveFromScene();
    void HandleLayersChanged();
    void HandleCullSceneChanged();
    // The renderer of the game object and of every descendant takes the
    // culling value of its transform hierarchy.
    static void RefreshSceneMasksInHierarchy(GameObject* gameObject);

    // ---- transform information (brought up to date alone when stale)
    void UpdateTransformInfo();
    const RendererTransformInfo& GetUpdatedTransformInfo();
    AABB GetWorldAABB();
    AABB GetLocalAABB();
    // What the renderer is drawn with: its own transform, or for a statically
    // batched renderer its batch root (only when loaded), else the identity
    // transform; null when even that is gone.
    Transform* GetRenderTransform() const;
    // The local bounds changed: a member is updated again before the next cull.
    void BoundsChanged();
    void ClearStaticBatchInfo();

    // ---- custom shader properties (copy on write)
    // The sheet this renderer alone holds, made or copied when needed; the
    // caller finishes a change with ShaderPropertySheet::ComputeHash.
    ShaderPropertySheet& GetWritableCustomProperties();
    void ReleaseCustomProperties();

    // ---- sorting
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; RefreshSortKey(); }
    void SetSortingLayer(int16_t layer) { m_SortingLayer = layer; RefreshSortKey(); }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayer() const { return m_SortingLayer; }
    // The unique ID of the sorting layer at m_SortingLayer from the default
    // one in the tag manager's list; 0 outside the list.
    int32_t GetSortingLayerID() const;

    void SetStaticBatchRoot(InstanceID root) { m_StaticBatchRoot = PPtr<Transform>(root); }
    void SetCastShadows(uint32_t mode);
    bool GetReceiveShadows() const { return GetFlag(kRendererReceiveShadowsBit, kRendererReceiveShadowsShift) != 0; }
    // Render nodes take the flag when they are next filled.
    void SetReceiveShadows(bool receive) { SetFlag(kRendererReceiveShadowsBit, kRendererReceiveShadowsShift, receive ? 1u : 0u); }
    void SetLightProbeUsage(uint32_t usage) { SetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, usage); }

    // The class's own transform-change system: render groups follow the
    // renderers' transforms. Main thread, before culling.
    static void ProcessTransformSystemChanges();
    // The number of this game object's renderers in the scene, and whether
    // the class's system follows a transform (exactly while that count is
    // above 0 for its game object).
    static int32_t GetSceneRendererCount(InstanceID gameObject);
    static bool IsWatchedByClassSystem(const Transform& transform);

    // Class hooks.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

private:
    void UpdateNodeFastCheckBits();
    void SetNodeShadowBits();

    dynamic_array<PPtr<Material>> m_Materials;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled = true;
    int32_t m_SortingLayerID = 0;   // stored only
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;     // relative to the default layer: what the sort key uses
};

// The renderers' animation bindings: the material references (kind 21), the
// material properties (kind 22) and the generic properties ("m_ReceiveShadows",
// kind 26), made and registered with the animation module in that order when
// the class is initialised (nothing while no module is registered),
// unregistered and freed at its clean-up. Main thread.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
// Null while not registered.
GenericPropertyBinding* GetRendererGenericPropertyBinding();
