#pragma once
// The transfer function of Transform, shared by the units that instantiate
// it (Transform and RectTransform).
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFlags.h"

// A transform read on the loading thread must not load what it refers to:
// the persistent manager produces the object there instead.
inline Transform* ResolveTransformReference(InstanceID id, bool fromLoadingThread)
{
    Object* object = DereferenceInstanceID(id, fromLoadingThread);
    return CheckedObjectCast<Transform>(object);
}

// The parent and children travel as references; in memory they are pointers.
// A reference that resolves to nothing or to an object that is not a
// transform reads as null. The references start from the current links, so a
// type-tree read of data without them keeps the links; a remap that only
// looks leaves the pointers alone.
template <class TransferFunction>
void TransferTransformLinks(TransferFunction& transfer, dynamic_array<Transform*>& children, Transform*& father)
{
    dynamic_array<PPtr<Transform>> childReferences(kMemTempAlloc);
    childReferences.resize_initialized(children.size());
    for (size_t i = 0; i < children.size(); ++i)
        childReferences[i] = PPtr<Transform>(children[i]);
    PPtr<Transform> fatherReference(father);

    transfer.Transfer(childReferences, "m_Children", static_cast<TransferMetaFlags>(kMetaFlagHidden | kMetaFlagStrongReference));
    transfer.Transfer(fatherReference, "m_Father", kMetaFlagHidden);

    bool rewritesReferences = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        rewritesReferences = transfer.IsWritingBack();
    if (rewritesReferences)
    {
        ObjectStructureVersion::MarkChanged();
        const bool fromLoadingThread = transfer.HasFlag(kTransferResolveReferencesWithoutLoading);
        children.resize_uninitialized(childReferences.size());
        for (size_t i = 0; i < childReferences.size(); ++i)
            children[i] = ResolveTransformReference(childReferences[i].GetInstanceID(), fromLoadingThread);
        father = ResolveTransformReference(fatherReference.GetInstanceID(), fromLoadingThread);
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
