/*
 * Keeps a component's link to its game object and answers name, activity and messages through it.
 * A detached component has a null link, which the forwarding methods check before use. The link
 * can be set by the game object or read from data, and the consistency check brings the owner's
 * component list back in line with it. The remaining virtual methods are defaults for subclasses
 * to override.
 */
#include "Runtime/Core/GameObjects/Component.h"

#include "Runtime/Core/GameObjects/BehaviourDirectCalls.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"

namespace Kestu
{
Component::Component(MemoryLabel label) : EditorExtension(label), m_GameObject(nullptr) {}

Component::~Component() = default;

void Component::AwakeAfterLoad(int) {}

void Component::SetGameObjectInternal(GameObject* gameObject)
{
    // Setting the same owner again is no change, so NoteChange is skipped; clearing a set link to
    // null does count as one.
    if (gameObject == m_GameObject)
        return;
    m_GameObject = gameObject;
    BehaviourDirectCalls::NoteChange();
}

void Component::CheckConsistency()
{
    if (m_GameObject == nullptr)
        return;
    GameObject& owner = *m_GameObject;
    // An index of -1 means the owner's list lacks this component, which can happen because
    // Transfer writes m_GameObject without touching that list.
    if (owner.GetComponentIndex(this) != -1)
        return;
    LogMessageWithLocation(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetTypeRecord()->className),
                           0, __FILE__, __LINE__, kLogModeError, owner.GetInstanceID());
    // Relisted only: the component awakes with the rest of its arrival, once
    // every object of it has been checked.
    owner.AppendComponentEntry(this);
    SetHideFlags(owner.GetHideFlags());
}

const char* Component::GetName() const
{
    // The class name stands in while detached, so a name set through SetName in that state is
    // dropped.
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetTypeRecord()->className;
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

uint32_t Component::GetHandledMessageMask() const { return 0; }
void Component::HandledMessagesChanged(uint32_t) {}
void Component::WillBeDestroyed() {}
void Component::Deactivate(int) {}
bool Component::CanBeEnabled() const { return false; }
bool Component::GetEnabled() const { return true; }

void Component::SetEnabled(bool)
{
    LogMessageWithLocation(
        Format("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.", GetTypeRecord()->className),
        0, __FILE__, __LINE__, kLogModeWarning, 0);
}

InstanceID Component::GetGameObjectInstanceID() const
{
    // Transfer compares this value with the ID it gets back to notice a remapped owner, so a
    // detached component must give kInstanceIDNone.
    return m_GameObject != nullptr ? m_GameObject->GetInstanceID() : kInstanceIDNone;
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
}

GameObject* Component::ResolveGameObjectReference(InstanceID id, bool fromLoadingThread)
{
    Object* object = DereferenceInstanceID(id, fromLoadingThread);
    // The checked cast turns an ID that belongs to another class of object into null.
    return CheckedObjectCast<GameObject>(object);
}
}

KESTU_IMPLEMENT_TRANSFER(Kestu::Component)
KESTU_REGISTER_NATIVE_CLASS_AS(Kestu::Component, Component);
