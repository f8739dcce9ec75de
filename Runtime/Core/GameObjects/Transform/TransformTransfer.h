#pragma once
// The transfer function of Transform, shared by the units that instantiate
// it (Transform and RectTransform).
#include <type_traits>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFlags.h"

// The parent and children travel as references; in memory they are pointers.
// A reference that resolves to nothing or to an object that is not a
// transform reads as null.
template <class TransferFunction>
void TransferTransformLinks(TransferFunction& transfer, dynamic_array<Transform*>& children, Transform*& father)
{
    constexpr bool kRewritesReferences =
        TransferFunction::IsReading() || std::is_same_v<TransferFunction, ReferenceRemapTransfer>;
    dynamic_array<PPtr<Transform>> childReferences(kMemTempAlloc);
    PPtr<Transform> fatherReference;
    if constexpr (!TransferFunction::IsReading())
    {
        childReferences.resize_initialized(children.size());
        for (size_t i = 0; i < children.size(); ++i)
            childReferences[i] = PPtr<Transform>(children[i]);
        fatherReference = PPtr<Transform>(father);
    }

    transfer.Transfer(childReferences, "m_Children", static_cast<TransferMetaFlags>(kMetaFlagHidden | kMetaFlagStrongReference));
    transfer.Transfer(fatherReference, "m_Father", kMetaFlagHidden);

    if constexpr (kRewritesReferences)
    {
        children.resize_uninitialized(childReferences.size());
        for (size_t i = 0; i < childReferences.size(); ++i)
            children[i] = childReferences[i].Get();
        father = fatherReference.Get();
    }
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsWriting())
        CopyEntryToSerializedValues();
    transfer.Transfer(m_LocalRotation, "m_LocalRotation");
    transfer.Transfer(m_LocalPosition, "m_LocalPosition");
    transfer.Transfer(m_LocalScale, "m_LocalScale");
    // In-memory cloning leaves the links to the cloning code.
    if (!transfer.HasFlag(kTransferSkipComponentLinks))
        TransferTransformLinks(transfer, m_Children, m_Father);
}
