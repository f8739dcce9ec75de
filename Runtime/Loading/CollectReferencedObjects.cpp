/*
 * Gathers objects depth first: GenerateInstanceID passes itself to a transfer as the ID functor,
 * and walking the object calls it again for the references found.
 */
#include "Runtime/Loading/CollectReferencedObjects.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"

InstanceID IDCollectorFunctor::GenerateInstanceID(InstanceID instanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kMetaFlagStrongReference) == 0)
        return instanceID;
    Object* object = ResolveInstanceID(instanceID);
    // An ID that resolves to no object stays out of the set.
    if (object == nullptr)
        return instanceID;
    // Testing the set before walking visits each object once, also in cycles.
    if (!m_Found.insert(instanceID).second)
        return instanceID;
    ReferenceRemapTransfer transfer(kTransferNoFlags, false);
    transfer.SetGenerateIDFunctor(this);
    object->VirtualTransfer(transfer);
    return instanceID;
}

void CollectReferencedObjects(Object& object, std::set<InstanceID>& found)
{
    IDCollectorFunctor collector(found);
    // The root is passed as a strong reference, or the flag test would drop it.
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaFlagStrongReference);
}
