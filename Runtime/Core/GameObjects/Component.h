#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/TransferFlags.h"

class GameObject;
class MessageIdentifier;
struct MessageData;

// The links between game objects and their components: hidden in type
// trees, and followed by the dependency collector.
constexpr TransferMetaFlags kComponentLinkMetaFlags = kMetaFlagHidden | kMetaFlagStrongReference;

namespace Kestu
{
// Base of everything a game object holds. A component belongs to at most one
// game object; only the game object sets or clears the link. Main thread.
class Component : public EditorExtension
{
    KESTU_DECLARE_NATIVE_CLASS(Component, EditorExtension)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Component(MemoryLabel label);
    ~Component() override;

    // Object slots it overrides.
    void AwakeAfterLoad(int mode) override;             // 3 nothing of its own
    void CheckConsistency() override;                   // 5 relists itself in its game object
    const char* GetName() const override;               // 10 the game object's name, else the class name
    void SetName(const char* name) override;            // 11 renames the game object

    // Slots 24-30, after Object's 0-23.
    virtual uint32_t GetHandledMessageMask() const;     // 24 fast-check messages it handles
    virtual void HandledMessagesChanged(uint32_t mask); // 25 the game object's mask changed
    virtual void WillBeDestroyed();                     // 26 the game object is about to be destroyed
    virtual void Deactivate(int mode);                  // 27 the game object stops being active
    virtual bool CanBeEnabled() const;                  // 28 false; behaviours answer true
    virtual bool GetEnabled() const;                    // 29 true; behaviours answer m_Enabled
    virtual void SetEnabled(bool enabled);              // 30 refused with a warning

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    InstanceID GetGameObjectInstanceID() const;
    // Attached to a game object that is active in the hierarchy.
    bool IsActive() const;

    // Sends to every component of the game object; nothing when detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    // Only GameObject calls this: it keeps the link and its component list in
    // step. A new game object is a direct-call change (BehaviourDirectCalls).
    void SetGameObjectInternal(GameObject* gameObject);

    // A reference read from data as a game object: null unless it resolves to
    // one. On the loading thread the lookup locks.
    static GameObject* ResolveGameObjectReference(InstanceID id, bool fromLoadingThread);

protected:
    GameObject* m_GameObject;
};

// Subclasses run this first, then their own fields. Cloning (flag 0x4000)
// rebuilds the links itself and leaves them out.
template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.HasFlag(kTransferSkipComponentLinks))
        return;
    const InstanceID stored = GetGameObjectInstanceID();
    PPtr<GameObject> owner(stored);
    transfer.Transfer(owner, "m_GameObject", kComponentLinkMetaFlags);
    // Reading always resolves; a reference remap that writes back changes the
    // ID. Flag 0x800000 marks a read on the loading thread.
    if (transfer.IsReading() || owner.GetInstanceID() != stored)
        m_GameObject = ResolveGameObjectReference(owner.GetInstanceID(), transfer.HasFlag(kTransferResolveReferencesWithoutLoading));
}
}
