#pragma once
// Stand-in: the game object and component as far as transforms use them,
// until the game-object library lands (then this file goes away and the
// transform sources include its headers). Names follow that library's.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageHandler.h"

class GameObject;

namespace Kestu
{
// A part of a game object. Slots 24-30 follow Object's 0-23.
class Component : public EditorExtension
{
    KESTU_DECLARE_NATIVE_CLASS(Component, EditorExtension)

public:
    explicit Component(MemoryLabel label) : EditorExtension(label) {}
    ~Component() override;

    virtual uint32_t GetHandledMessageMask() const { return 0; }   // 24
    virtual void HandledMessagesChanged(uint32_t mask) {}          // 25
    virtual void WillBeDestroyed() {}                              // 26
    virtual void Deactivate(int mode) {}                           // 27
    virtual bool CanBeEnabled() const { return false; }            // 28
    virtual bool GetEnabled() const { return true; }               // 29
    virtual void SetEnabled(bool) {}                               // 30

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Nothing when detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    GameObject* m_GameObject = nullptr;
};
} // namespace Kestu

struct ComponentPair
{
    uint32_t typeIndex;
    Kestu::Component* component;
};

class GameObject : public EditorExtension
{
    KESTU_DECLARE_NATIVE_CLASS(GameObject, EditorExtension)

public:
    // activationState bits.
    enum : uint32_t
    {
        kActivating = 1,
        kActivatingComponents = 2,
        kDeactivating = 4,
        kDeactivatingComponents = 8,
        kBeingDestroyed = 0x10,
    };

    explicit GameObject(MemoryLabel label) : EditorExtension(label) {}
    ~GameObject() override;

    // Appends and attaches: game object pointer, handled-message mask.
    void AddComponentInternal(Kestu::Component* component);
    Kestu::Component* QueryComponentByType(const TypeRecord* type) const;
    template <class T>
    T* QueryComponent() const { return static_cast<T*>(QueryComponentByType(T::GetTypeRecordStatic())); }
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Kestu::Component* GetComponentAtIndex(int i) const { return m_Component[i].component; }

    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message) const;
    void UpdateHandledMessages();
    uint32_t GetHandledMessageMask() const { return handledMessageMask; }

    // Own flag and the parent chain.
    bool IsActive() const;
    // The real one re-runs activation after a parent change; counted here.
    void RecheckActivation() { ++recheckActivationCount; }

    bool IsBeingDestroyed() const { return (activationState & kBeingDestroyed) != 0; }
    bool IsActivatingOrDeactivating() const
    {
        return (activationState & (kActivating | kActivatingComponents | kDeactivating | kDeactivatingComponents)) != 0;
    }
    void MarkBeingDestroyed();

    dynamic_array<ComponentPair> m_Component{kMemBaseObject};
    bool m_IsActive = true;
    uint32_t activationState = 0;
    uint32_t handledMessageMask = 0;
    int recheckActivationCount = 0;
};
