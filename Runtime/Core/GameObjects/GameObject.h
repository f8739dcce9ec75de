#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Objects/ConstantString.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Serialize/SerializeTraits.h"

class AwakeAfterLoadQueue;
class GameObject;
struct ComponentMatchMemo;
class MessageIdentifier;
struct MessageData;

// One entry of a game object's component list. The class's runtime type
// index is kept beside the pointer so that queries by class never touch the
// component itself.
struct ComponentPair
{
    DECLARE_SERIALIZE(ComponentPair)

    int32_t typeIndex = -1;
    Kestu::Component* component = nullptr;

    // {index of its class, component}, or {-1, null} for null.
    static ComponentPair FromComponent(Kestu::Component* component);
};

using GameObjectList = List<GameObject>;
using GameObjectListNode = ListNode<GameObject>;

// A named container of components with a layer, a tag and an active flag.
// Its first component is always its Transform, which places it in the
// transform hierarchy. Everything here runs on the main thread; nothing is
// locked.
class GameObject : public EditorExtension
{
    KESTU_DECLARE_NATIVE_CLASS(GameObject, EditorExtension)
    KESTU_DECLARE_TRANSFER()

public:
    using Container = dynamic_array<ComponentPair>;

    explicit GameObject(MemoryLabel label);
    ~GameObject() override;

    // Object slots it overrides.
    void AwakeAfterLoad(int mode) override;   // 3
    void CheckConsistency() override;         // 5 repairs the component list after loading
    void Reset() override;                    // 6 layer, tag and culling mask
    const char* GetName() const override;     // 10
    void SetName(const char* name) override;  // 11
    void SetHideFlags(int hideFlags) override; // 13 also on every component

    // ---- Activity

    // Active in the hierarchy: its own flag is set, it is not part of a
    // file-backed prefab and its parent's game object is active. Cached; the
    // cached answer is read in place, since every per-frame script call asks.
    bool IsActive() const { return m_ActiveCache != kActiveCacheUnknown ? m_ActiveCache != 0 : ComputeActive(); }
    // The object's own flag, whatever its parents say.
    bool IsSelfActive() const { return m_IsActive; }
    void SetActive(bool active);
    void Activate();
    void Deactivate(int mode);
    // Applies activation again when the cached state is computed; the
    // transform hierarchy calls it after a parent change.
    void RecheckActivation();
    // From here until the object is gone it only accepts destruction.
    void MarkBeingDestroyed();

    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsActivating() const { return (m_ActivationState & (kActivatingWalk | kActivatingComponents)) != 0; }
    bool IsDeactivating() const { return (m_ActivationState & (kDeactivatingWalk | kDeactivatingComponents)) != 0; }
    bool IsInActivationWalk() const { return (m_ActivationState & kActivationInProgressMask) != 0; }
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }

    // ---- Components

    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Kestu::Component* GetComponentAtIndex(int index) const { return m_Component[index].component; }
    int32_t GetComponentTypeIndexAtIndex(int index) const { return m_Component[index].typeIndex; }
    // Position in the list, or -1.
    int GetComponentIndex(const Kestu::Component* component) const;
    const Container& GetComponentContainer() const { return m_Component; }
    // Changes whenever the component list changes or one of its script
    // components is bound to another managed instance. Stamps come from one
    // counter for all game objects and never repeat, so a stamp names one
    // state of one game object: caches of what a list holds compare it.
    uint64_t GetComponentListStamp() const { return m_ComponentListStamp; }
    void MarkComponentListChanged();
    // What recent script-class searches found here (the searches' own,
    // main thread); made on first use and freed with the game object.
    ComponentMatchMemo& GetComponentMatchMemo() const;

    // The first component of the class or a class derived from it, else null.
    Kestu::Component* QueryComponentByType(const TypeRecord* type) const;
    // The first component of exactly the class, else null.
    Kestu::Component* QueryComponentExactType(const TypeRecord* type) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(T::GetTypeRecordStatic()));
    }
    // The first Transform-derived component, else null.
    Kestu::Component* GetTransformComponent() const;
    // The first component of the class or a class derived from it on this
    // game object, else on the nearest ancestor up the transform parents;
    // null without a transform or a match.
    Kestu::Component* GetComponentInParents(const TypeRecord* type) const;

    // Appends and attaches the component.
    void AddComponentInternal(Kestu::Component* component);
    // Inserts at position 0 and attaches the component.
    void AddComponentAtFront(Kestu::Component* component);
    // Appends and sets only the component's game object.
    void AppendComponentEntry(Kestu::Component* component);
    // For a component already in the list: link, hide flags, message mask,
    // then AwakeAfterLoad with mode 8 when active, else 0.
    void AttachComponent(Kestu::Component* component);
    // Takes entry `index` out; the component is detached, not destroyed.
    void RemoveComponentAtIndex(int index);
    // Puts a Transform-derived component in the place of the current
    // transform (entry 0), which is destroyed.
    void ReplaceTransform(Kestu::Component* newTransform);
    // Merges extra transforms into one and moves it to position 0. False
    // when more than one transform was found.
    bool EnsureSingleTransformFirst(bool preferPlain, bool allowPersistent);

    // The culling mask of the scene that owns the root of its transform
    // hierarchy; all bits set without a transform or a scene.
    uint64_t GetTransformRootValue() const;
    uint64_t GetSceneCullingMask() const { return m_SceneCullingMask; }

    // ---- Layer, tag, name

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    // Layers above 31 are refused with an error.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // Any value: callers check tags against the tag manager.
    void SetTag(uint16_t tag);
    const ConstantString& GetNameString() const { return m_Name; }
    // Layer, tag and own active flag, the name's text shared; for cloning.
    void CopyStateFrom(const GameObject& source);

    // ---- Messages

    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message) const;
    // OR of the fast-check message masks its components report.
    uint32_t GetHandledMessageMask() const { return m_HandledMessageMask; }
    void UpdateHandledMessages();

    // Relinks it at the front of the tagged or untagged list of active game
    // objects, or unlinks it when it is inactive.
    void UpdateActiveListMembership();

    // A reference read from data as a component: null unless it resolves to
    // one. On the loading thread the lookup locks.
    static Kestu::Component* ResolveComponentReference(InstanceID id, bool fromLoadingThread);

private:
    template <class TransferFunction>
    void TransferComponents(TransferFunction& transfer);
    // Works out and caches the answer of IsActive.
    bool ComputeActive() const;
    // Drops the cached answer of IsActive, which may change now.
    void ForgetActiveState();
    void ApplyActivation(int mode);
    void ActivateAwakeRecursively(int mode, AwakeAfterLoadQueue& queue);
    void RemoveComponentEntry(int index);
    void MergeTransforms(int keptIndex, int droppedIndex, bool copyLocalValues);

    Container m_Component;
    uint64_t m_ComponentListStamp;
    mutable ComponentMatchMemo* m_MatchMemo;
    uint64_t m_SceneCullingMask;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_ActiveCache;
    uint32_t m_ActivationState;
    uint32_t m_HandledMessageMask;
    ConstantString m_Name;
    GameObjectListNode m_ActiveListNode;
};

// The two lists of active game objects, tagged first, made by the class's
// start-up (null before it). A game object is linked at the front when it
// becomes active; searches walk each list from the front, meeting the game
// object linked last first.
struct ActiveGameObjectLists
{
    GameObjectList* tagged;
    GameObjectList* untagged;
};
ActiveGameObjectLists GetActiveGameObjectLists();

// Messages game objects send or define.
namespace GameObjectMessages
{
extern MessageIdentifier kOnLayersChanged;
extern MessageIdentifier kOnCullSceneChanged;
extern MessageIdentifier kOnDidAddComponent;
extern MessageIdentifier kOnDidRemoveComponent;
}

// The native bodies of KestuEngine.GameObject's calls.
// A game object named `name` ("New Game Object" for null) with a Transform.
GameObject* GameObject_Internal_CreateGameObject(const char* name);
void GameObject_SetActive(GameObject& gameObject, bool active);
void GameObject_set_layer(GameObject& gameObject, int32_t layer);
void GameObject_set_tag(GameObject& gameObject, uint16_t tag);
