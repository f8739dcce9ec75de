#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"

#include "Runtime/Core/GameObjects/BehaviourDirectCalls.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"

bool GameObject::ComputeActive() const
{
    // A game object that belongs to a file-backed prefab is never active.
    bool active = m_IsActive && !IsPersistent();
    m_ActiveCache = active ? 1 : 0;

    const Kestu::Component* transform = GetTransformComponent();
    if (transform == nullptr)
        return active;
    const Kestu::Component* parent = TransformLinks::GetParent(*transform);
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return active;
    if (active)
    {
        active = parent->GetGameObjectPtr()->IsActive();
        m_ActiveCache = active ? 1 : 0;
    }
    return active;
}

void GameObject::ForgetActiveState()
{
    m_ActiveCache = kActiveCacheUnknown;
    // The behaviours' direct calls and the kept layout reads were decided on
    // the answer forgotten.
    BehaviourDirectCalls::NoteChange();
    ObjectStructureVersion::MarkChanged();
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivatePlain);
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    if (IsBeingDestroyed())
    {
        LogMessageWithLocation("GameObjects can not be made active when they are being destroyed.", 0, __FILE__, __LINE__, kLogModeError,
                               GetInstanceID());
        return;
    }
    m_IsActive = true;
    ObjectStructureVersion::MarkChanged();
    ApplyActivation(kDeactivatePlain);
}

void GameObject::Deactivate(int mode)
{
    const bool wasActive = IsActive();
    m_IsActive = false;
    ObjectStructureVersion::MarkChanged();
    if (wasActive)
        ApplyActivation(mode);
}

void GameObject::RecheckActivation()
{
    if (m_ActiveCache != kActiveCacheUnknown)
        ApplyActivation(kDeactivatePlain);
}

void GameObject::MarkBeingDestroyed()
{
    m_ActivationState = kBeingDestroyed;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Kestu::Component* component = m_Component[i].component)
            component->WillBeDestroyed();
    }
}

void GameObject::ApplyActivation(int mode)
{
    // The whole subtree is walked before any component awakes, so awake code
    // sees the final active state of every game object it can reach.
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursively(mode, queue);
    queue.AwakeInOrder(kAwakeActivated);
}

void GameObject::ActivateAwakeRecursively(int mode, AwakeAfterLoadQueue& queue)
{
    if (IsInActivationWalk())
    {
        LogMessageWithLocation("GameObject is already being activated or deactivated.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }

    bool changed = true;
    bool active;
    if (m_ActiveCache != kActiveCacheUnknown)
    {
        const bool previous = m_ActiveCache != 0;
        ForgetActiveState();
        active = IsActive();
        changed = previous != active;
    }
    else
    {
        active = IsActive();
    }

    // The being-destroyed bit outlives the walk: a destruction in progress
    // must keep refusing activation.
    const uint32_t kept = m_ActivationState & kBeingDestroyed;
    m_ActivationState = kept | (active ? kActivatingWalk : kDeactivatingWalk);

    // Children first: their components are queued before this object's.
    if (const Kestu::Component* transform = GetTransformComponent())
    {
        for (size_t i = 0; i < TransformLinks::GetChildCount(*transform); ++i)
        {
            const Kestu::Component* child = TransformLinks::GetChild(*transform, i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObjectPtr()->ActivateAwakeRecursively(mode, queue);
        }
    }

    if (changed)
    {
        m_ActivationState = kept | (active ? kActivatingComponents : kDeactivatingComponents);
        // The count is read again each time: a component may add or remove others.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Kestu::Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(mode);
            }
        }
        if (active)
            UpdateActiveListMembership();
        else
            m_ActiveListNode.RemoveFromList();
    }
    m_ActivationState = kept;
}
