#pragma once
// The serialized form of game objects, for the sources that run their
// transfer function: GameObject.cpp and tests of the stored bytes.
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Strings/String.h"

// The component-list entry as data stores it: one reference, "component".
template <class TransferFunction>
void ComponentPair::Transfer(TransferFunction& transfer)
{
    const InstanceID stored = component != nullptr ? component->GetInstanceID() : kInstanceIDNone;
    PPtr<Kestu::Component> reference(stored);
    transfer.Transfer(reference, "component");
    if (transfer.IsReading() || reference.GetInstanceID() != stored)
    {
        // A null entry keeps index 0; CheckConsistency removes it later.
        component = GameObject::ResolveComponentReference(reference.GetInstanceID(), transfer.HasFlag(kTransferResolveReferencesWithoutLoading));
        typeIndex = component != nullptr ? static_cast<int32_t>(component->GetRuntimeTypeIndex()) : 0;
    }
}

// Game objects of version 4 and older stored {class ID, component}; the
// class ID is ignored, the component's own class counts.
struct LegacyComponentPair
{
    DECLARE_SERIALIZE(pair)

    int32_t first = 0;
    PPtr<Kestu::Component> second;
};

template <class TransferFunction>
void LegacyComponentPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

template <class TransferFunction>
void GameObject::TransferComponents(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionAtMost(4))
        {
            dynamic_array<LegacyComponentPair> legacy(kMemTempAlloc);
            transfer.Transfer(legacy, "m_Component", kComponentLinkMetaFlags);
            transfer.Align();
            const bool fromLoadingThread = transfer.HasFlag(kTransferResolveReferencesWithoutLoading);
            m_Component.clear();
            for (const LegacyComponentPair& entry : legacy)
            {
                if (Kestu::Component* component = ResolveComponentReference(entry.second.GetInstanceID(), fromLoadingThread))
                    m_Component.push_back(ComponentPair::FromComponent(component));
            }
            MarkComponentListChanged();
            return;
        }
    }
    transfer.Transfer(m_Component, "m_Component", kComponentLinkMetaFlags);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        MarkComponentListChanged();
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kGameObjectTransferVersion);
    // Cloning rebuilds the links between game objects and components itself.
    if (!transfer.HasFlag(kTransferSkipComponentLinks))
        TransferComponents(transfer);
    transfer.Transfer(m_Layer, "m_Layer");
    core::string name(m_Name.c_str(), kMemString);
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.Assign(name.c_str(), kMemString);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if (transfer.IsReading())
        ObjectStructureVersion::MarkChanged();
    // Prefabs stored before the own active flag existed were all active.
    if (transfer.IsReading() && transfer.StoredVersionAtMost(3) && IsPersistent())
        m_IsActive = true;
}
