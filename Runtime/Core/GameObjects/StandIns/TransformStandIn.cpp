/*
 * Keeps a parent pointer and child list for each transform and exposes them through the
 * TransformLinks functions, which cast plain component references. Each link is stored twice, as
 * the child's m_Father and as an entry in the parent's m_Children, so code that changes one side
 * must change the other. TakePlace and MergeInto move a hierarchy position between transforms,
 * parent slot first and children second.
 */
#include "Runtime/Core/GameObjects/StandIns/TransformStandIn.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"

Transform::Transform(MemoryLabel label)
    : Kestu::Component(label),
      m_LocalPosition(0, 0, 0),
      m_LocalRotation(Quaternionf::identity),
      m_LocalScale(1, 1, 1),
      m_Children(label),
      m_Father(nullptr)
{
}

Transform::~Transform() = default;

void Transform::Reset()
{
    m_LocalPosition = Vector3f(0, 0, 0);
    m_LocalRotation = Quaternionf::identity;
    m_LocalScale = Vector3f(1, 1, 1);
}

void Transform::MainThreadCleanup()
{
    // The parent's list holds raw pointers, so this entry has to go before the object does.
    if (m_Father != nullptr)
        m_Father->RemoveChild(this);
    m_Father = nullptr;
    // The children are detached, not destroyed; they become roots instead of pointing at a dead
    // parent.
    for (Transform* child : m_Children)
        child->m_Father = nullptr;
    m_Children.clear();
    Kestu::Component::MainThreadCleanup();
}

void Transform::RemoveChild(Transform* child)
{
    auto found = std::find(m_Children.begin(), m_Children.end(), child);
    if (found != m_Children.end())
        m_Children.erase(found);
}

bool Transform::SetParent(Transform* parent)
{
    if (parent == m_Father)
        return true;
    // Walks from the new parent up to its root. With A above B, A.SetParent(B) visits B, then A,
    // and is refused before a link has changed. A null parent skips the walk and makes this a
    // root.
    for (Transform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
            return false;
    }
    if (m_Father != nullptr)
        m_Father->RemoveChild(this);
    m_Father = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    // Comes after both links are set, so the recheck sees the new parent.
    if (m_GameObject != nullptr)
        m_GameObject->RecheckActivation();
    return true;
}

KESTU_REGISTER_NATIVE_CLASS(Transform);

struct TransformStandInAccess
{
    static Transform& Cast(Kestu::Component& component) { return static_cast<Transform&>(component); }
    static const Transform& Cast(const Kestu::Component& component) { return static_cast<const Transform&>(component); }

    static void AdoptChildren(Transform& to, Transform& from)
    {
        for (Transform* child : from.m_Children)
        {
            if (std::find(to.m_Children.begin(), to.m_Children.end(), child) == to.m_Children.end())
                to.m_Children.push_back(child);
            child->m_Father = &to;
        }
        // Emptied so that a later cleanup of `from` does not null the m_Father pointers just set.
        from.m_Children.clear();
    }

    // `to` takes `from`'s slot under its parent.
    static void TakeParentSlot(Transform& to, Transform& from)
    {
        Transform* parent = from.m_Father;
        // When `from` is a root there is no slot to take, and `to` keeps the parent it has.
        if (parent == nullptr)
            return;
        if (to.m_Father != nullptr && to.m_Father != parent)
            to.m_Father->RemoveChild(&to);
        // The slot is used unchecked: it relies on `from` being listed under its m_Father.
        auto slot = std::find(parent->m_Children.begin(), parent->m_Children.end(), &from);
        // If `to` is already a sibling, only the entry of `from` goes: [from, to] becomes [to].
        // Otherwise `to` overwrites it and the order holds: [a, from, b] becomes [a, to, b].
        if (std::find(parent->m_Children.begin(), parent->m_Children.end(), &to) != parent->m_Children.end())
            parent->m_Children.erase(slot);
        else
            *slot = &to;
        to.m_Father = parent;
        from.m_Father = nullptr;
    }
};

namespace TransformLinks
{
Kestu::Component* GetParent(const Kestu::Component& transform)
{
    return TransformStandInAccess::Cast(transform).GetParent();
}

size_t GetChildCount(const Kestu::Component& transform)
{
    return TransformStandInAccess::Cast(transform).GetChildrenCount();
}

Kestu::Component* GetChild(const Kestu::Component& transform, size_t index)
{
    return TransformStandInAccess::Cast(transform).GetChild(index);
}

uint64_t GetRootSceneCullingMask(const Kestu::Component&)
{
    return ~uint64_t(0); // no scenes yet
}

void PrepareHierarchy(Kestu::Component&) {}

void TakePlace(Kestu::Component& replacement, Kestu::Component& old)
{
    Transform& to = TransformStandInAccess::Cast(replacement);
    Transform& from = TransformStandInAccess::Cast(old);
    TransformStandInAccess::TakeParentSlot(to, from);
    TransformStandInAccess::AdoptChildren(to, from);
    // Taking the hierarchy slot carries the local values along.
    to.m_LocalPosition = from.m_LocalPosition;
    to.m_LocalRotation = from.m_LocalRotation;
    to.m_LocalScale = from.m_LocalScale;
}

void MergeInto(Kestu::Component& survivor, Kestu::Component& dropped, bool copyLocalValues)
{
    Transform& to = TransformStandInAccess::Cast(survivor);
    Transform& from = TransformStandInAccess::Cast(dropped);
    TransformStandInAccess::TakeParentSlot(to, from);
    TransformStandInAccess::AdoptChildren(to, from);
    if (copyLocalValues)
    {
        to.m_LocalPosition = from.m_LocalPosition;
        to.m_LocalRotation = from.m_LocalRotation;
        to.m_LocalScale = from.m_LocalScale;
    }
}
}
