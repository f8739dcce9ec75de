/*
 * Keeps a game object's component list together with the state that depends on it: the list's
 * stamp, the OR of the components' message masks and the link in one of two lists of active game
 * objects. An edit changes the entry and takes a new stamp; a fully attached component is then
 * linked back, counted in the mask and awakened. The class's init and cleanup callbacks make and
 * free the list heads, so linking code copes with their absence. Membership in the lists follows
 * IsActive and the tag, and has to be refreshed after either changes.
 */
#include "Runtime/Core/GameObjects/GameObject.h"

#include <atomic>

#include "Runtime/Core/GameObjects/BehaviourDirectCalls.h"
#include "Runtime/Core/GameObjects/ComponentMatchMemo.h"
#include "Runtime/Core/GameObjects/GameObjectTransfer.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

namespace GameObjectMessages
{
MessageIdentifier kOnLayersChanged("OnLayersChanged");
MessageIdentifier kOnCullSceneChanged("OnCullSceneChanged");
// The parameter type declared here matches the one RemoveComponentAtIndex puts in its MessageData.
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", 0, &NativeType::Component);
MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent", 0, &NativeType::Component);
}

namespace
{
// Game objects are made on the loading thread too.
std::atomic<uint64_t> s_LastComponentListStamp{0};

// fetch_add returns the old value, so the first stamp is 1 and 0 is not handed out. Relaxed order
// is enough because the stamps only have to differ; no other data is published through the
// counter.
uint64_t NextComponentListStamp() { return s_LastComponentListStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

GameObjectList* s_TaggedActiveList = nullptr;
GameObjectList* s_UntaggedActiveList = nullptr;

void UnlinkAll(GameObjectList& list)
{
    // Each pass takes the current front again, so the loop never steps on from a node that has
    // already left the list.
    while (GameObjectListNode* node = list.front())
        node->RemoveFromList();
}

void CreateActiveLists()
{
    s_TaggedActiveList = KESTU_NEW(GameObjectList, kMemBaseObject)();
    s_UntaggedActiveList = KESTU_NEW(GameObjectList, kMemBaseObject)();
}

void DestroyActiveLists()
{
    // Game objects that outlive the lists must not point at freed heads.
    for (GameObjectList** list : {&s_TaggedActiveList, &s_UntaggedActiveList})
    {
        if (*list == nullptr)
            continue;
        UnlinkAll(**list);
        KESTU_DELETE(*list, kMemBaseObject);
        *list = nullptr;
    }
}

void SendWithoutParameter(GameObject& gameObject, const MessageIdentifier& message)
{
    MessageData data;
    gameObject.SendMessageAny(message, data);
}
}

// The pointers are copied out, so they must not be kept past the cleanup callback, which deletes
// both lists.
ActiveGameObjectLists GetActiveGameObjectLists()
{
    return {s_TaggedActiveList, s_UntaggedActiveList};
}

ComponentPair ComponentPair::FromComponent(Kestu::Component* component)
{
    if (component == nullptr)
        return {-1, nullptr};
    return {static_cast<int32_t>(component->GetRuntimeTypeIndex()), component};
}

// Starts inactive and unlinked, with the active answer still to be computed. Even the empty list
// gets its own stamp: an object built at a freed one's address then cannot match what a cache kept
// for the old one.
GameObject::GameObject(MemoryLabel label)
    : EditorExtension(label),
      m_Component(label),
      m_ComponentListStamp(NextComponentListStamp()),
      m_MatchMemo(nullptr),
      m_SceneCullingMask(kDefaultSceneCullingMask),
      m_Layer(0),
      m_Tag(kUntaggedTag),
      m_IsActive(false),
      m_ActiveCache(kActiveCacheUnknown),
      m_ActivationState(0),
      m_HandledMessageMask(0),
      m_ActiveListNode(this)
{
}

GameObject::~GameObject() { KESTU_DELETE(m_MatchMemo, kMemBaseObject); }

ComponentMatchMemo& GameObject::GetComponentMatchMemo() const
{
    // Made inside a const method through the mutable pointer and without a lock, so two threads
    // must not race for the first call.
    if (m_MatchMemo == nullptr)
        m_MatchMemo = KESTU_NEW(ComponentMatchMemo, kMemBaseObject)();
    return *m_MatchMemo;
}

void GameObject::MarkComponentListChanged()
{
    m_ComponentListStamp = NextComponentListStamp();
    ObjectStructureVersion::MarkChanged();
}

// ---------------------------------------------------------------------------
// Object slots

void GameObject::AwakeAfterLoad(int mode)
{
    // A reload may have changed the active flag under a cached answer. It is dropped before
    // UpdateActiveListMembership below asks IsActive, or the object could be linked by its old
    // state.
    if (mode == kAwakeReload)
        ForgetActiveState();
    UpdateHandledMessages();
    UpdateActiveListMembership();
}

void GameObject::Reset()
{
    // Written directly, without the message or relinking of SetLayer and SetTag. Name, active flag
    // and components stay as they are.
    m_Layer = 0;
    m_Tag = kUntaggedTag;
    m_SceneCullingMask = kDefaultSceneCullingMask;
}

const char* GameObject::GetName() const { return m_Name.c_str(); }

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int hideFlags)
{
    EditorExtension::SetHideFlags(hideFlags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Kestu::Component* component = m_Component[i].component)
            component->SetHideFlags(hideFlags);
    }
}

// ---------------------------------------------------------------------------
// Components

int GameObject::GetComponentIndex(const Kestu::Component* component) const
{
    // A null argument matches the first null entry, if the list holds one.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

Kestu::Component* GameObject::QueryComponentByType(const TypeRecord* type) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (::IsDerivedFrom(static_cast<uint32_t>(entry.typeIndex), type))
            return entry.component;
    }
    return nullptr;
}

Kestu::Component* GameObject::QueryComponentExactType(const TypeRecord* type) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (static_cast<uint32_t>(entry.typeIndex) == type->runtimeTypeIndex)
            return entry.component;
    }
    return nullptr;
}

Kestu::Component* GameObject::GetTransformComponent() const
{
    return QueryComponentByType(&NativeType::Transform);
}

Kestu::Component* GameObject::GetComponentInParents(const TypeRecord* type) const
{
    // Begins at this object's own transform, so its own components are searched first. Activity is
    // not asked: inactive ancestors can match too.
    for (const Kestu::Component* transform = GetTransformComponent(); transform != nullptr; transform = TransformLinks::GetParent(*transform))
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        // The loop still moves on to the parent, so a transform without a game object does not end
        // the search.
        if (owner == nullptr)
            continue;
        if (Kestu::Component* found = owner->QueryComponentByType(type))
            return found;
    }
    return nullptr;
}

void GameObject::AddComponentInternal(Kestu::Component* component)
{
    // The entry goes in before AttachComponent, whose mask update walks the list and would
    // otherwise miss the new component. The component must not be null, since attaching
    // dereferences it.
    m_Component.push_back(ComponentPair::FromComponent(component));
    MarkComponentListChanged();
    AttachComponent(component);
}

void GameObject::AddComponentAtFront(Kestu::Component* component)
{
    // Shifts the other entries up by one: what was at index 0 is now at 1, so indices read earlier
    // are stale.
    m_Component.insert(m_Component.begin(), ComponentPair::FromComponent(component));
    MarkComponentListChanged();
    AttachComponent(component);
}

void GameObject::AppendComponentEntry(Kestu::Component* component)
{
    // Hide flags, message mask and awakening are left to the caller; until UpdateHandledMessages
    // runs, the mask does not count this component.
    m_Component.push_back(ComponentPair::FromComponent(component));
    MarkComponentListChanged();
    component->SetGameObjectInternal(this);
}

void GameObject::AttachComponent(Kestu::Component* component)
{
    // The back link comes first so that the later steps, AwakeAfterLoad above all, run on a
    // component that can reach its game object.
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    UpdateHandledMessages();
    component->AwakeAfterLoad(IsActive() ? kAwakeActivated : kAwakePlain);
}

void GameObject::RemoveComponentEntry(int index)
{
    // The index must be in range; it is not checked. Later entries move down by one.
    m_Component.erase(m_Component.begin() + index);
    MarkComponentListChanged();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    // Read before the erase, after which this index names the next entry.
    Kestu::Component* removed = m_Component[index].component;
    RemoveComponentEntry(index);
    if (removed != nullptr)
        removed->SetGameObjectInternal(nullptr);
    // The entry is already gone, so the message reaches just the remaining components. They still
    // read the old handled mask, which is recomputed after the send.
    MessageData data(&NativeType::Component, static_cast<const void*>(removed));
    SendMessageAny(GameObjectMessages::kOnDidRemoveComponent, data);
    UpdateHandledMessages();
}

Kestu::Component* GameObject::ResolveComponentReference(InstanceID id, bool fromLoadingThread)
{
    Object* object = DereferenceInstanceID(id, fromLoadingThread);
    return CheckedObjectCast<Kestu::Component>(object);
}

uint64_t GameObject::GetTransformRootValue() const
{
    const Kestu::Component* transform = GetTransformComponent();
    // With all bits set, an AND with another mask leaves that mask unchanged.
    return transform != nullptr ? TransformLinks::GetRootSceneCullingMask(*transform) : ~uint64_t(0);
}

// ---------------------------------------------------------------------------
// Layer, tag, name

void GameObject::SetLayer(uint32_t layer)
{
    // Refused before anything changes, which also keeps the shift in GetLayerMask below 32.
    if (layer >= kLayerCount)
    {
        LogMessageWithLocation("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, __FILE__, __LINE__,
                               kLogModeError);
        return;
    }
    m_Layer = layer;
    SendWithoutParameter(*this, GameObjectMessages::kOnLayersChanged);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // A tag change can move the object between the tagged and untagged lists. Relinking happens
    // before the message, so receivers that search by tag already see the new state.
    UpdateActiveListMembership();
    SendWithoutParameter(*this, GameObjectMessages::kOnLayersChanged);
}

void GameObject::CopyStateFrom(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    // The copied flag may contradict the cached answer. List membership is not touched here, and
    // no message is sent.
    ForgetActiveState();
    m_Name.CopyFrom(source.m_Name);
}

// ---------------------------------------------------------------------------
// Messages and the active lists

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    SendMessageToComponentList(m_Component, message, data);
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    return ComponentListWillHandleMessage(m_Component, message);
}

void GameObject::UpdateHandledMessages()
{
    const uint32_t previous = m_HandledMessageMask;
    // Cleared before the destruction test, so an object being destroyed reports no handled
    // messages.
    m_HandledMessageMask = 0;
    if (IsBeingDestroyed())
        return;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (const Kestu::Component* component = m_Component[i].component)
            mask |= component->GetHandledMessageMask();
    }
    m_HandledMessageMask = mask;
    // Components are told only when the combined mask differs: 0x1 and 0x4 give 0x5, and adding
    // another component with 0x4 leaves 0x5 and notifies nobody.
    if (mask == previous)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Kestu::Component* component = m_Component[i].component)
            component->HandledMessagesChanged(mask);
    }
}

void GameObject::UpdateActiveListMembership()
{
    // Unlinked first in every case: the node may sit in the other list after a tag change, and an
    // inactive object must end up in neither.
    m_ActiveListNode.RemoveFromList();
    if (!IsActive())
        return;
    GameObjectList* list = m_Tag != kUntaggedTag ? s_TaggedActiveList : s_UntaggedActiveList;
    if (list != nullptr)
        list->push_front(m_ActiveListNode);
}

// ---------------------------------------------------------------------------
// Native bodies of the scripting calls

GameObject* GameObject_Internal_CreateGameObject(const char* name)
{
    return CreateGameObjectWithComponents(name != nullptr ? name : "New Game Object", {"Transform"});
}

void GameObject_SetActive(GameObject& gameObject, bool active) { gameObject.SetActive(active); }
// A negative layer turns into a huge unsigned value, -1 into 4294967295, and is refused by the
// range check in SetLayer.
void GameObject_set_layer(GameObject& gameObject, int32_t layer) { gameObject.SetLayer(static_cast<uint32_t>(layer)); }
void GameObject_set_tag(GameObject& gameObject, uint16_t tag) { gameObject.SetTag(tag); }

KESTU_IMPLEMENT_TRANSFER(GameObject)
KESTU_REGISTER_NATIVE_CLASS(GameObject, {.initCallback = &CreateActiveLists, .cleanupCallback = &DestroyActiveLists});
