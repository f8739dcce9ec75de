/*
 * Repairs a game object's component list so that the rest of the code can rely on one entry per
 * component, a known owner and a transform at index 0. CheckConsistency runs the passes in a fixed
 * order and finishes with EnsureSingleTransformFirst, which folds surplus transforms together
 * through MergeTransforms. ReplaceTransform is a separate entry point that swaps the transform in
 * slot 0. All of them edit m_Component, and the cached type index in each entry decides what
 * counts as a transform.
 */
#include "Runtime/Core/GameObjects/GameObject.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/TransformLinks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Reads the type index cached in the entry, not the component, so a stale index gives a wrong
// answer. CheckConsistency refreshes the indices before it looks for transforms.
bool IsTransformEntry(const ComponentPair& entry)
{
    return entry.component != nullptr && ::IsDerivedFrom(static_cast<uint32_t>(entry.typeIndex), &NativeType::Transform);
}

const char* ClassNameOfTypeIndex(int32_t typeIndex)
{
    const TypeRegistry* registry = TypeRegistry::GetPtr();
    const TypeRecord* type = registry != nullptr ? registry->GetTypeByRuntimeIndex(static_cast<uint32_t>(typeIndex)) : nullptr;
    return type != nullptr ? type->className : "Unknown";
}

// A null component maps to kInstanceIDNone, which lets the duplicate pass compare null entries
// like any others.
InstanceID InstanceIDOf(const Kestu::Component* component)
{
    return component != nullptr ? component->GetInstanceID() : kInstanceIDNone;
}

void LogRepair(const core::string& message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}
}

void GameObject::MergeTransforms(int survivorIndex, int droppedIndex, bool copyLocalValues)
{
    // Both pointers are fetched before the removal below, which shifts the indices.
    Kestu::Component* survivor = m_Component[survivorIndex].component;
    Kestu::Component* dropped = m_Component[droppedIndex].component;
    // An active game object is taken down for the merge and brought back afterwards, so activation
    // never meets a half-merged list.
    const bool wasActive = IsActive();
    if (wasActive)
        Deactivate(kDeactivatePlain);
    TransformLinks::MergeInto(*survivor, *dropped, copyLocalValues);
    // The entry leaves the list before its component is destroyed; otherwise the list would hold a
    // dangling pointer.
    RemoveComponentAtIndex(droppedIndex);
    Object::DestroyObjectImmediately(dropped);
    if (wasActive)
        Activate();
}

// Walks the list once, keeping one transform and merging each further one into or over it. Returns
// false when more than one was found, even if they were merged successfully.
bool GameObject::EnsureSingleTransformFirst(bool preferPlain, bool allowPersistent)
{
    int kept = -1;
    int found = 0;
    bool mergedDifferentClasses = false;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (!IsTransformEntry(m_Component[i]))
            continue;
        ++found;
        if (kept < 0)
        {
            kept = i;
            continue;
        }
        // Reached only at a second transform, so a persistent object with a single one still gets
        // it moved to the front. This early return leaves the list as it was.
        if (!allowPersistent && IsPersistent())
            return false; // nothing is merged in prefabs

        const Kestu::Component* keptTransform = m_Component[kept].component;
        const Kestu::Component* newcomer = m_Component[i].component;
        int survivor = kept;
        int dropped = i;
        bool copyLocalValues = false;
        // After one merge of different classes, every later transform is simply dropped and its
        // local values are not asked for.
        if (mergedDifferentClasses || keptTransform->GetTypeRecord() == newcomer->GetTypeRecord())
        {
            // the kept one survives; its own local values stay
        }
        else if (keptTransform->IsDerivedFrom(&NativeType::RectTransform) && !preferPlain)
        {
            copyLocalValues = true;
            mergedDifferentClasses = true;
        }
        else
        {
            // With preferPlain false, a kept Transform yields to a RectTransform found later, just
            // as a kept RectTransform outlives a later Transform, so list order does not decide
            // the class.
            survivor = i;
            dropped = kept;
            copyLocalValues = true;
            mergedDifferentClasses = true;
        }
        MergeTransforms(survivor, dropped, copyLocalValues);
        // One entry left the list before the survivor or at the walk's position.
        kept = dropped < survivor ? survivor - 1 : survivor;
        // Revisits the index because the entries behind the removed one moved down. With survivor
        // 3 and dropped 1, kept becomes 2 and i goes from 3 to 2, so the loop's increment
        // continues at 3, which was entry 4.
        --i;
    }

    if (kept < 0)
    {
        LogRepair("Transform component could not be found on game object. Adding one!", GetInstanceID());
        // If no transform can be added, the result is still true, since true only says that no
        // duplicates were found.
        if (AddComponentUnchecked(*this, &NativeType::Transform, true) == nullptr)
            return true;
        kept = GetComponentCount() - 1;
    }
    if (kept != 0)
    {
        // Copied by value, because erasing shifts the storage a reference would point into.
        const ComponentPair entry = m_Component[kept];
        m_Component.erase(m_Component.begin() + kept);
        m_Component.insert(m_Component.begin(), entry);
        MarkComponentListChanged();
    }
    return found <= 1;
}

void GameObject::ReplaceTransform(Kestu::Component* newTransform)
{
    Kestu::Component* old = !m_Component.empty() && IsTransformEntry(m_Component[0]) ? m_Component[0].component : nullptr;
    if (old != nullptr)
    {
        // The hierarchy links pass to the new transform while the old one still exists; the old
        // one is destroyed only at the very end, once nothing in the list names it.
        TransformLinks::PrepareHierarchy(*old);
        TransformLinks::TakePlace(*newTransform, *old);
        m_Component[0] = ComponentPair::FromComponent(newTransform);
    }
    else
    {
        // Entry 0 is some other component: it must not be overwritten.
        m_Component.insert(m_Component.begin(), ComponentPair::FromComponent(newTransform));
    }
    MarkComponentListChanged();
    AttachComponent(newTransform);
    if (old != nullptr)
        Object::DestroyObjectImmediately(old);
}

// The order of the passes matters: entries without a usable component must be gone before the
// owner pass dereferences each component, and type indices must be fresh before transforms are
// searched.
void GameObject::CheckConsistency()
{
    const InstanceID selfID = GetInstanceID();

    // Duplicates: a later entry naming the same component (or none) goes.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        for (size_t j = i + 1; j < m_Component.size();)
        {
            // On a match j stays put, as the next entry slides into its place. For A, B, A, A the
            // entry at index 2 is removed twice, leaving A, B.
            if (InstanceIDOf(m_Component[i].component) != InstanceIDOf(m_Component[j].component))
            {
                ++j;
                continue;
            }
            LogRepair(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!", GetTypeRecord()->className,
                             GetName(), ClassNameOfTypeIndex(m_Component[i].typeIndex)),
                      selfID);
            RemoveComponentEntry(static_cast<int>(j));
        }
    }

    // Components that could not be loaded; a missing one has ID 0.
    for (size_t i = 0; i < m_Component.size();)
    {
        if (IsObjectAvailable(InstanceIDOf(m_Component[i].component)))
        {
            ++i;
            continue;
        }
        LogRepair("Component could not be loaded when loading game object. Cleaning up!", selfID);
        RemoveComponentEntry(static_cast<int>(i));
    }

    for (ComponentPair& entry : m_Component)
        entry.typeIndex = entry.component != nullptr ? static_cast<int32_t>(entry.component->GetRuntimeTypeIndex()) : -1;
    MarkComponentListChanged();

    for (size_t i = 0; i < m_Component.size();)
    {
        Kestu::Component* component = m_Component[i].component;
        if (component->GetGameObjectPtr() == this)
        {
            ++i;
            continue;
        }
        // A component without an owner is adopted, while one that names another game object is
        // only dropped from this list and not destroyed here.
        if (component->GetGameObjectPtr() == nullptr)
        {
            component->SetGameObjectInternal(this);
            LogRepair(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetTypeRecord()->className), selfID);
            ++i;
            continue;
        }
        LogRepair(Format("Failed to load component (%s)! Removing it!", component->GetTypeRecord()->className), selfID);
        component->SetHideFlags(kHideFlagsOfDisownedComponent);
        RemoveComponentEntry(static_cast<int>(i));
    }

    if (!EnsureSingleTransformFirst(false, false))
    {
        // False covers two outcomes: a persistent object was left unmerged, any other has already
        // been merged.
        LogRepair(IsPersistent() ? "Prefab has multiple Transform components! Removing them automatically would not be safe."
                                 : "GameObject has multiple Transform components! Merged into single one.",
                  selfID);
    }
}
