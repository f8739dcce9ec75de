/*
 * Keeps a renderer component in step with the renderer scene. Enabling, loading and deactivating
 * lead to AddToScene or RemoveFromScene, and m_SceneHandle records which state holds; later
 * changes to layer, shadows, messages or scene mask are written straight to the scene node behind
 * that handle. Bounds and transform data go through the update manager, either marked dirty or
 * computed on demand. The class-wide state counts scene renderers per game object, so that
 * transform changes are watched just while a count is above zero. InitializeClass builds that
 * state along with the message callbacks and animation bindings, and CleanupClass takes it down
 * again.
 */
#include "Runtime/Graphics/Renderers/Renderer.h"

#include <algorithm>

#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/RendererAnimationBinding.h"
#include "Runtime/Graphics/Renderers/RendererLimits.h"
#include "Runtime/Graphics/Renderers/RendererMaterialAnimationBinding.h"
#include "Runtime/Graphics/Renderers/RendererQueries.h"
#include "Runtime/Graphics/Renderers/RendererTransfer.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Graphics/RendererGroup/RendererGroupManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

MessageIdentifier kOnBecameVisible("OnBecameVisible", kMessageSendToScripts);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", kMessageSendToScripts);

namespace
{
// The class-wide state: per game object the number of its renderers in the
// scene, the class's own transform-change system and the identity
// transform statically batched renderers fall back to.
struct RendererClassState
{
    // Keyed by game object instance ID. Null before InitializeClass and after CleanupClass, so
    // users test it first.
    IntHashMap<int32_t>* sceneRendererCounts = nullptr;
    TransformChangeSystemHandle system = kNoTransformChangeSystem;
    // Kept as IDs rather than pointers, so an object that has been destroyed is found missing by
    // lookup instead of leaving a dangling pointer.
    InstanceID identityTransform = kInstanceIDNone;
    InstanceID identityGameObject = kInstanceIDNone;
};
RendererClassState s_Class;

// An unchecked cast: it relies on the message callbacks being registered for the Renderer type.
Renderer* AsRenderer(Object* object) { return static_cast<Renderer*>(object); }

// Gives a default access when there is no game object or no transform; callers that need a real
// one test its hierarchy.
TransformAccess TransformOf(const GameObject* gameObject)
{
    const Kestu::Component* transform = gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
    return transform != nullptr ? static_cast<const Transform*>(transform)->GetTransformAccess() : TransformAccess();
}

// The class system follows the game object's transform while it has a
// renderer in the scene.
void SetClassSystemInterest(const GameObject& gameObject, bool interested)
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    const TransformAccess transform = TransformOf(&gameObject);
    if (dispatch != nullptr && s_Class.system != kNoTransformChangeSystem && transform.hierarchy != nullptr)
        dispatch->SetSystemInterested(*transform.hierarchy, transform.index, s_Class.system, interested);
}

// With no render-group component class registered, nothing is found and
// every entry keeps the index for none.
void RefreshRenderGroup(Renderer& renderer) { UpdateRendererGroupMembership(renderer, renderer); }

// Runs as the rendererPreUpdate step. Group membership is refreshed from moved transforms before
// the manager's frame callbacks run on the scene.
void PrepareRenderersBeforeCulling()
{
    Renderer::ProcessTransformSystemChanges();
    RendererUpdateManager* manager = GetRendererUpdateManagerPtr();
    RendererScene* scene = GetRendererScenePtr();
    if (manager != nullptr && scene != nullptr)
        manager->RunFrameCallbacks(*scene);
}
} // namespace

Renderer::Renderer(MemoryLabel label, uint32_t rendererType)
    : Kestu::Component(label), BaseRenderer(rendererType), m_Materials(label)
{
    // Keeps just the bits under the component mask from what BaseRenderer set, then adds the
    // component defaults on top.
    m_RendererFlags = (m_RendererFlags & kRendererFlagsKeptByComponent) | kRendererComponentDefaultFlags;
}

// Drops the property sheet reference only. Leaving the scene is the work of Deactivate, which
// needs the game object.
Renderer::~Renderer() { ReleaseCustomProperties(); }

void Renderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    RefreshSceneState();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // A batch range may not name more sub-meshes than there are materials: 5 sub-meshes with 3
    // materials become 3.
    m_StaticBatchInfo.subMeshCount = std::min<uint16_t>(m_StaticBatchInfo.subMeshCount, static_cast<uint16_t>(m_Materials.size() & 0xFFFFu));
}

void Renderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
}

void Renderer::HandledMessagesChanged(uint32_t mask)
{
    Super::HandledMessagesChanged(mask);
    // The node caches whether the game object handles the will-render message, so a new message
    // mask must be copied to it. Outside the scene there is no node, and AddToScene does the copy
    // later.
    if (m_SceneHandle != kInvalidSceneHandle)
        UpdateNodeFastCheckBits();
}

void Renderer::Deactivate(int mode)
{
    if (m_SceneHandle == kInvalidSceneHandle)
    {
        // Having no handle does not mean the scene knows nothing of this renderer: an addition
        // made while the scene was busy may still be waiting, and would otherwise go through after
        // deactivation.
        if (RendererScene* scene = GetRendererScenePtr())
            scene->RemovePendingAddition(*this);
    }
    else
        RemoveFromScene();
    // Comes last because RemoveFromScene still reads m_GameObject for the transform and the
    // renderer count.
    Super::Deactivate(mode);
}

void Renderer::SetEnabled(bool enabled)
{
    // Stored first, since UpdateSceneRegistration decides from the member and not from the
    // argument.
    m_Enabled = enabled;
    UpdateSceneRegistration();
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    // The event goes out before the script message here; RendererBecameInvisible uses the reverse
    // order, so the two calls nest around the visible period.
    Object::InvokeEvent(this, kRendererEventBecameVisible);
    MessageData data;
    SendMessageAny(kOnBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    MessageData data;
    SendMessageAny(kOnBecameInvisible, data);
    Object::InvokeEvent(this, kRendererEventBecameInvisible);
}

int32_t Renderer::GetLayer() const { return m_GameObject != nullptr ? static_cast<int32_t>(m_GameObject->GetLayer()) : 0; }

// Maps a material slot to a sub-mesh of the mesh. Unbatched renderers add the slot to the first
// sub-mesh; batched ones clamp to the end of their range, so extra materials redraw the last
// sub-mesh. With first 4 and count 3, slot 1 gives 5 and slot 7 gives 6.
int32_t Renderer::GetSubMeshIndex(int32_t materialIndex) const
{
    const int32_t first = m_StaticBatchInfo.firstSubMesh;
    const int32_t count = m_StaticBatchInfo.subMeshCount;
    return count == 0 || materialIndex < count ? first + materialIndex : first + count - 1;
}

void Renderer::RefreshSortKey()
{
    // Adding 32768 moves the signed 16-bit range to 0..65535, so an unsigned compare of keys keeps
    // the signed order, layer before order. Layer -1 with order 5 gives 0x7FFF8005, which sorts
    // below 0x80008000 for layer 0 with order 0.
    const uint32_t layer = static_cast<uint16_t>(m_SortingLayer + 32768);
    const uint32_t order = static_cast<uint16_t>(m_SortingOrder + 32768);
    m_RendererSortKey = (layer << 16) | order;
    // The membership update runs again only if index 0 already names a group; otherwise the new
    // key is just stored.
    if (GetRenderGroupIndex(0) != kRendererGroupNone)
        RefreshRenderGroup(*this);
}

void Renderer::RefreshSceneState()
{
    UpdateSceneRegistration();
    RefreshSortKey();
    // AddToScene sets these bits for a new node, but a renderer that was in the scene already
    // skips that path, and its shadow mode may have changed with the load.
    if (m_SceneHandle != kInvalidSceneHandle)
        SetNodeShadowBits();
}

void Renderer::SetMaterialCount(int32_t count)
{
    count = std::max(count, 0);
    // An unchanged count leaves early, so the bounds are not marked dirty for nothing. Negative
    // counts were raised to 0 above.
    if (static_cast<size_t>(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(static_cast<size_t>(count), PPtr<Material>());
    // Shrinking the material list shrinks the batch range with it, the same rule CheckConsistency
    // applies; growing the list never widens the range.
    m_StaticBatchInfo.subMeshCount = std::min<uint16_t>(m_StaticBatchInfo.subMeshCount, static_cast<uint16_t>(count & 0xFFFF));
    if (m_SceneHandle != kInvalidSceneHandle)
        BoundsChanged();
}

// Compares the wanted membership with the handle and acts only on a difference, so repeated calls
// do nothing. AddToScene relies on the game object test made here, as it reads m_GameObject
// without one.
void Renderer::UpdateSceneRegistration()
{
    const bool member = m_Enabled && m_GameObject != nullptr && m_GameObject->IsActive();
    if (member && m_SceneHandle == kInvalidSceneHandle)
        AddToScene();
    else if (!member && m_SceneHandle != kInvalidSceneHandle)
        RemoveFromScene();
}

void Renderer::AddToScene()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    // While the scene is busy the addition waits; the scene refreshes this
    // renderer's state once it is done.
    const SceneHandle handle = scene->AddRenderer(*this);
    if (handle == kInvalidSceneHandle)
        return;
    // The handle must be stored before the next two calls, because both find the node through
    // m_SceneHandle and return early if it is not valid.
    m_SceneHandle = handle;
    UpdateNodeFastCheckBits();
    SetNodeShadowBits();
    SceneNode& node = scene->GetNode(handle);
    // No level-of-detail group holds renderers.
    node.SetLODGroup(0);
    node.lodMask = 0;
    m_TransformInfo.frameStamp = -1;
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->AttachRenderer(*this, TransformOf(m_GameObject));
    if (s_Class.sceneRendererCounts != nullptr)
    {
        int32_t& count = (*s_Class.sceneRendererCounts)[m_GameObject->GetInstanceID()];
        // Only the first renderer of a game object turns the watch on; later ones just raise the
        // count.
        if (count++ == 0)
            SetClassSystemInterest(*m_GameObject, true);
    }
    OnAddedToScene();
    // Fills in the node's scene mask, which has no earlier writer in this function.
    HandleCullSceneChanged();
}

void Renderer::RemoveFromScene()
{
    // Detached while m_SceneHandle is still valid; the handle is cleared only after RemoveRenderer
    // has used it.
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->DetachRenderer(*this, TransformOf(m_GameObject));
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
    // A renderer that was visible gets its invisible messages on the way out. The handle is
    // already cleared, so a handler that disables the renderer does not enter this function a
    // second time.
    if (IsVisibleInAnyCamera())
        RendererBecameInvisible();
    if (s_Class.sceneRendererCounts != nullptr && m_GameObject != nullptr)
    {
        auto found = s_Class.sceneRendererCounts->find(m_GameObject->GetInstanceID());
        // The last renderer to leave ends the watch and drops the entry. With two renderers on one
        // object, the first removal goes from 2 to 1 and keeps both; the second reaches 0.
        if (found != s_Class.sceneRendererCounts->end() && --found->second <= 0)
        {
            SetClassSystemInterest(*m_GameObject, false);
            s_Class.sceneRendererCounts->erase(found);
        }
    }
    OnRemovedFromScene();
}

void Renderer::UpdateNodeFastCheckBits()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr || !scene->IsValidHandle(m_SceneHandle))
        return;
    SceneNode& node = scene->GetNode(m_SceneHandle);
    const int32_t id = kOnWillRenderObject.messageID;
    // The range test keeps the shift within the 32 bits of the mask. An ID of 5 tests bit value
    // 32; an unregistered or larger ID counts as not wanted, and the bit is cleared.
    const bool wants = kOnWillRenderObject.HasOption(kMessageFastCheck) && id >= 0 && id < 32 && m_GameObject != nullptr &&
                       (m_GameObject->GetHandledMessageMask() & (1u << id)) != 0;
    node.cullingFlags = wants ? node.cullingFlags | kSceneNodeWillRenderObjectBit : node.cullingFlags & ~kSceneNodeWillRenderObjectBit;
}

void Renderer::SetNodeShadowBits()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && scene->IsValidHandle(m_SceneHandle))
        scene->GetNode(m_SceneHandle).SetShadowCastingMode(GetShadowCastingMode());
}

void Renderer::SetCastShadows(uint32_t mode)
{
    // The flag is written first, since SetNodeShadowBits reads the mode back through
    // GetShadowCastingMode. Outside the scene only the flag changes, and AddToScene copies it
    // later.
    SetFlag(kRendererCastShadowsMask, kRendererCastShadowsShift, mode);
    SetNodeShadowBits();
}

void Renderer::HandleLayersChanged()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && scene->IsValidHandle(m_SceneHandle))
        scene->GetNode(m_SceneHandle).layer = static_cast<uint32_t>(GetLayer());
}

void Renderer::HandleCullSceneChanged()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && scene->IsValidHandle(m_SceneHandle) && m_GameObject != nullptr)
        scene->GetNode(m_SceneHandle).sceneMask = m_GameObject->GetTransformRootValue();
}

// Registered for the callback sent when a root changes scene. Walks the whole tree below the root
// and renews the scene mask of the renderer found on each game object.
void Renderer::RefreshSceneMasksInHierarchy(GameObject* root)
{
    if (root == nullptr)
        return;
    // Deep hierarchies walk an explicit stack.
    dynamic_array<GameObject*> pending(kMemTempAlloc);
    pending.push_back(root);
    while (!pending.empty())
    {
        GameObject* gameObject = pending.back();
        pending.pop_back();
        if (Renderer* renderer = gameObject->QueryComponent<Renderer>())
            renderer->HandleCullSceneChanged();
        const Kestu::Component* component = gameObject->GetTransformComponent();
        // Without a transform there are no children to follow, but the object's own renderer has
        // been handled by then.
        if (component == nullptr)
            continue;
        for (Transform* child : static_cast<const Transform*>(component)->GetChildren())
        {
            if (child->GetGameObjectPtr() != nullptr)
                pending.push_back(child->GetGameObjectPtr());
        }
    }
}

// Brings m_TransformInfo up to date on demand for the getters below. With no update manager they
// return whatever was stored last.
void Renderer::UpdateTransformInfo()
{
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->UpdateSingleRenderer(*this, TransformOf(m_GameObject), GetRendererScenePtr());
}

const RendererTransformInfo& Renderer::GetUpdatedTransformInfo()
{
    UpdateTransformInfo();
    return m_TransformInfo;
}

AABB Renderer::GetWorldAABB()
{
    UpdateTransformInfo();
    return m_TransformInfo.worldAABB;
}

AABB Renderer::GetLocalAABB()
{
    UpdateTransformInfo();
    return m_TransformInfo.localAABB;
}

// Unbatched renderers use their own transform. Batched ones use the batch root, and the shared
// identity transform if the root is unset, gone or unusable; null is returned if neither can be
// found.
Transform* Renderer::GetRenderTransform() const
{
    if (m_StaticBatchInfo.subMeshCount == 0)
        return m_GameObject != nullptr ? static_cast<Transform*>(m_GameObject->GetTransformComponent()) : nullptr;
    // Looked up, never loaded: the update jobs ask for it too.
    for (InstanceID id : {m_StaticBatchRoot.GetInstanceID(), s_Class.identityTransform})
    {
        Object* object = id != kInstanceIDNone ? Object::InstanceIDToObjectThreadSafe(id, 1) : nullptr;
        // The type is checked before the cast because an ID may name any kind of object, and a
        // transform without a hierarchy is passed over in favour of the next candidate.
        if (object != nullptr && object->IsDerivedFrom(&NativeType::Transform) &&
            static_cast<Transform*>(object)->GetTransformAccess().hierarchy != nullptr)
            return static_cast<Transform*>(object);
    }
    return nullptr;
}

void Renderer::BoundsChanged()
{
    // Outside the scene there is nothing to mark: AddToScene attaches the renderer to the manager
    // when it enters.
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->MarkRendererDirty(*this, TransformOf(m_GameObject));
}

void Renderer::ClearStaticBatchInfo()
{
    m_StaticBatchInfo = StaticBatchInfo();
    BoundsChanged();
}

// Copy on write: a sheet with other references, such as one held by a render node, must not change
// under them. The result stays owned by this renderer.
ShaderPropertySheet& Renderer::GetWritableCustomProperties()
{
    if (m_CustomProperties != nullptr && m_CustomProperties->IsSoleReference())
        return *m_CustomProperties;
    // The copy is made before the release below, which may give up the reference that keeps the
    // source sheet alive.
    ShaderPropertySheet* sheet = m_CustomProperties != nullptr ? KESTU_NEW(ShaderPropertySheet, kMemShader)(*m_CustomProperties, kMemShader)
                                                               : KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ReleaseCustomProperties();
    m_CustomProperties = sheet;
    return *sheet;
}

void Renderer::ReleaseCustomProperties()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = nullptr;
}

int32_t Renderer::GetSortingLayerID() const
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromIndex(m_SortingLayer)) : 0;
}

// Refreshes the group membership of renderers whose watched transforms changed since the last
// call. Reading the list also clears it, so a change is reported here once.
void Renderer::ProcessTransformSystemChanges()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    if (dispatch == nullptr || s_Class.system == kNoTransformChangeSystem)
        return;
    // Collected first and handled here: a render group found would be queued
    // with its manager, which is not for worker threads.
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChanged(s_Class.system, changed);
    for (const TransformAccess& access : changed)
    {
        // The slot may hold no transform, or one without a game object; both are skipped.
        Transform* transform = access.hierarchy->transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // Goes through the components one by one, since a game object can carry more than one
        // renderer and each has its own membership.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Kestu::Component* component = gameObject->GetComponentAtIndex(i);
            if (component->IsDerivedFrom(&NativeType::Renderer))
                RefreshRenderGroup(*static_cast<Renderer*>(component));
        }
    }
}

int32_t Renderer::GetSceneRendererCount(InstanceID gameObject)
{
    if (s_Class.sceneRendererCounts == nullptr)
        return 0;
    auto found = s_Class.sceneRendererCounts->find(gameObject);
    return found != s_Class.sceneRendererCounts->end() ? found->second : 0;
}

bool Renderer::IsWatchedByClassSystem(const Transform& transform)
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    const TransformAccess access = transform.GetTransformAccess();
    return dispatch != nullptr && s_Class.system != kNoTransformChangeSystem && access.hierarchy != nullptr &&
           dispatch->IsSystemInterested(*access.hierarchy, access.index, s_Class.system);
}

namespace
{
// Animated values this close to 0 count as off.
constexpr float kAnimatedBoolThreshold = 0.001f;

GenericPropertyBinding* s_GenericBinding = nullptr;
RendererAnimationBinding* s_MaterialReferenceBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialPropertyBinding = nullptr;

float GetAnimatedReceiveShadows(Object& target) { return static_cast<Renderer&>(target).GetReceiveShadows() ? 1.0f : 0.0f; }
void SetAnimatedReceiveShadows(Object& target, float value)
{
    // Animation curves deliver floats, so a band around zero counts as off and either sign beyond
    // it as on: 0.0005 gives false, -0.5 gives true.
    static_cast<Renderer&>(target).SetReceiveShadows(value > kAnimatedBoolThreshold || value < -kAnimatedBoolThreshold);
}

} // namespace

void RegisterRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    s_MaterialReferenceBinding = KESTU_NEW(RendererAnimationBinding, kMemAnimation)();
    animation->RegisterAnimationBinding(&NativeType::Renderer, RendererAnimationBinding::kBindingKind, s_MaterialReferenceBinding);
    s_MaterialPropertyBinding = KESTU_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    animation->RegisterAnimationBinding(&NativeType::Renderer, RendererMaterialAnimationBinding::kBindingKind, s_MaterialPropertyBinding);
    // Created last of the three, which lets UnregisterRendererAnimationBindings test this pointer
    // alone to learn whether registration ran.
    s_GenericBinding = KESTU_NEW(GenericPropertyBinding, kMemAnimation)();
    s_GenericBinding->Register("m_ReceiveShadows", &NativeType::Bool, &GetAnimatedReceiveShadows, &SetAnimatedReceiveShadows);
    animation->RegisterAnimationBinding(&NativeType::Renderer, kRendererGenericBindingKind, s_GenericBinding);
}

void UnregisterRendererAnimationBindings()
{
    if (s_GenericBinding == nullptr)
        return;
    // The animation module is told to forget the bindings before they are deleted, so it keeps no
    // pointer to freed memory. If the module is gone, the bindings are still freed.
    if (IAnimation* animation = GetIAnimation())
    {
        animation->UnregisterAnimationBinding(&NativeType::Renderer, RendererAnimationBinding::kBindingKind);
        animation->UnregisterAnimationBinding(&NativeType::Renderer, RendererMaterialAnimationBinding::kBindingKind);
        animation->UnregisterAnimationBinding(&NativeType::Renderer, kRendererGenericBindingKind);
    }
    KESTU_DELETE(s_MaterialReferenceBinding, kMemAnimation);
    s_MaterialReferenceBinding = nullptr;
    KESTU_DELETE(s_MaterialPropertyBinding, kMemAnimation);
    s_MaterialPropertyBinding = nullptr;
    KESTU_DELETE(s_GenericBinding, kMemAnimation);
    s_GenericBinding = nullptr;
}

GenericPropertyBinding* GetRendererGenericPropertyBinding() { return s_GenericBinding; }

void Renderer::InitializeClass()
{
    RegisterRendererAnimationBindings();
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(
        &NativeType::Renderer, GameObjectMessages::kOnLayersChanged, [](Object* receiver, int, MessageData&) { AsRenderer(receiver)->HandleLayersChanged(); },
        nullptr);
    handler.RegisterMessageCallback(
        &NativeType::Renderer, GameObjectMessages::kOnCullSceneChanged,
        [](Object* receiver, int, MessageData&) { AsRenderer(receiver)->HandleCullSceneChanged(); }, nullptr);
    GlobalCallbacks::Get().rootChangedScene.Register(&Renderer::RefreshSceneMasksInHierarchy);
    s_Class.sceneRendererCounts = KESTU_NEW(IntHashMap<int32_t>, kMemRenderer)(kInstanceIDNone, kDeletedGameObjectKey, kMemRenderer);
    // Without a dispatch the handle stays at none, and the interest, query and change-processing
    // functions then do nothing.
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        s_Class.system = dispatch->RegisterSystem(kTransformInterestScale);
    GetScenePreparationSteps().rendererPreUpdate = &PrepareRenderersBeforeCulling;
}

// Makes the game object whose transform GetRenderTransform falls back to. If creation fails both
// IDs are none, and that fallback is skipped.
void Renderer::PostInitializeClass()
{
    GameObject* gameObject = CreateGameObject(kIdentityTransformName, true, kIdentityTransformHideFlags, {"Transform"});
    const Kestu::Component* transform = gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
    s_Class.identityTransform = transform != nullptr ? transform->GetInstanceID() : kInstanceIDNone;
    s_Class.identityGameObject = gameObject != nullptr ? gameObject->GetInstanceID() : kInstanceIDNone;
}

void Renderer::CleanupClass()
{
    // A shut-down that destroyed every object already took it.
    if (Object* identity = s_Class.identityGameObject != kInstanceIDNone ? Object::IDToPointer(s_Class.identityGameObject) : nullptr)
        DestroyObjectChecked(identity);
    s_Class.identityGameObject = kInstanceIDNone;
    s_Class.identityTransform = kInstanceIDNone;
    // The step is unhooked before the system and the counts go, so culling no longer calls into
    // class state that is being taken down.
    GetScenePreparationSteps().rendererPreUpdate = nullptr;
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->UnregisterSystem(s_Class.system);
    s_Class.system = kNoTransformChangeSystem;
    GlobalCallbacks::Get().rootChangedScene.Unregister(&Renderer::RefreshSceneMasksInHierarchy);
    KESTU_DELETE(s_Class.sceneRendererCounts, kMemRenderer);
    // Null makes AddToScene and RemoveFromScene skip the counting and GetSceneRendererCount return
    // 0, should they still be called.
    s_Class.sceneRendererCounts = nullptr;
    UnregisterRendererAnimationBindings();
}

KESTU_IMPLEMENT_TRANSFER(Renderer)
KESTU_REGISTER_NATIVE_CLASS(Renderer, {.initCallback = &Renderer::InitializeClass,
                                       .postInitCallback = &Renderer::PostInitializeClass,
                                       .cleanupCallback = &Renderer::CleanupClass});

// Returns false and leaves both outputs untouched if there is no renderer or its extents are zero
// on all axes. A flat box such as extents (1, 0, 1) still counts as bounds.
bool GetRendererLocalBounds(const GameObject& gameObject, Vector3f& centre, Vector3f& extents)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    const AABB bounds = renderer->GetLocalAABB();
    if (bounds.GetExtent() == Vector3f::zero)
        return false;
    centre = bounds.GetCenter();
    extents = bounds.GetExtent();
    return true;
}

bool IsRendererPartOfStaticBatch(const GameObject& gameObject)
{
    const Renderer* renderer = gameObject.QueryComponent<Renderer>();
    return renderer != nullptr && renderer->m_StaticBatchInfo.subMeshCount > 0;
}
