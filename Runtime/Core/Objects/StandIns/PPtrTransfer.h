#pragma once
// Stand-in: the object-reference field template until the type-tree layer
// brings its own. A reference is an instance ID in memory; in a stream it is
// "m_FileID" (int32) then "m_PathID" (int64): the file-relative pair when the
// transfer carries kTransferFileRelativeReferences, else the instance ID and
// eight bytes that writing fills with zeros and reading ignores. A reference
// absent from a stored type tree reads as none.
#include <cstdio>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/StandIns/PersistentManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

template <class TransferFunction>
void TransferReferenceFields(InstanceID& instanceID, TransferFunction& transfer)
{
    LocalReference local = {0, 0};
    if constexpr (TransferFunction::IsWriting())
    {
        if (transfer.NeedsInstanceIDRemapping())
            local = InstanceIDToLocalReference(instanceID);
        else
            local.fileID = instanceID;
    }
    transfer.Transfer(local.fileID, "m_FileID", kMetaFlagHidden);
    transfer.Transfer(local.pathID, "m_PathID", kMetaFlagHidden);
    if constexpr (TransferFunction::IsReading())
        instanceID = transfer.NeedsInstanceIDRemapping() ? LocalReferenceToInstanceID(local) : local.fileID;
}

template <class T>
struct SerializeTraits<PPtr<T>>
{
    // "PPtr<" + the target's registered class name + ">"; asked for after
    // the classes are registered.
    static const char* GetTypeString()
    {
        thread_local char name[128];
        std::snprintf(name, sizeof(name), "PPtr<%s>", T::GetTypeRecordStatic()->className);
        return name;
    }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t kMinimumStreamSize = 12;

    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        InstanceID id = data.GetInstanceID();
        TransferReferenceFields(id, transfer);
        data.SetInstanceID(id);
    }
};
