/*
 * Ties components to their game object, passes messages to them and works out whether the object
 * is active. The object caches the union of its components' handled-message masks; attaching a
 * component rebuilds it, and components are told only when the result differs from the previous
 * one.
 */
#include "Runtime/Core/GameObjects/Transform/StandIns/GameObjectStandIn.h"

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"

Kestu::Component::~Component() = default;

void Kestu::Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
}

GameObject::~GameObject() = default;

void GameObject::AddComponentInternal(Kestu::Component* component)
{
    m_Component.push_back({component->GetRuntimeTypeIndex(), component});
    component->m_GameObject = this;
    // Comes after the list entry and the back pointer, because a component's mask can depend on
    // its owner: Transform answers 0 without one.
    UpdateHandledMessages();
}

Kestu::Component* GameObject::QueryComponentByType(const TypeRecord* type) const
{
    for (const ComponentPair& pair : m_Component)
    {
        // A derived component also answers for its base type; the earliest match in the list wins.
        if (::IsDerivedFrom(pair.typeIndex, type))
            return pair.component;
    }
    return nullptr;
}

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
    const uint32_t old = handledMessageMask;
    handledMessageMask = 0;
    // An object being destroyed is left with mask 0, and its components are not notified.
    if (IsBeingDestroyed())
        return;
    for (const ComponentPair& pair : m_Component)
        handledMessageMask |= pair.component->GetHandledMessageMask();
    // Masks 1 and 4 give 5; a further component with mask 4 leaves 5, so no notification goes out.
    if (handledMessageMask != old)
    {
        for (const ComponentPair& pair : m_Component)
            pair.component->HandledMessagesChanged(handledMessageMask);
    }
}

bool GameObject::IsActive() const
{
    if (!m_IsActive || IsPersistent())
        return false;
    const Transform* transform = QueryComponent<Transform>();
    // The walk up ends here, with the own flag already known to be set.
    if (transform == nullptr || transform->GetParent() == nullptr || transform->GetParent()->GetGameObjectPtr() == nullptr)
        return true;
    return transform->GetParent()->GetGameObject().IsActive();
}

void GameObject::MarkBeingDestroyed()
{
    activationState = kBeingDestroyed;
    for (const ComponentPair& pair : m_Component)
        pair.component->WillBeDestroyed();
}

KESTU_REGISTER_NATIVE_CLASS_AS(Kestu::Component, Component);
KESTU_REGISTER_NATIVE_CLASS(GameObject);
