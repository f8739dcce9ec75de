#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Loading/IntegrationQueue.h"
#include "Runtime/Loading/PreloadLimits.h"

struct AsyncUploadCommand;

// A texture read while its upload still runs: integrated once the command's
// fence has moved past the ticket.
struct IntegrationUploadEntry
{
    AsyncUploadCommand* command;
    uint32_t ticket;
    InstanceID instanceID;
};
static_assert(sizeof(IntegrationUploadEntry) == 16, "upload queue entries are 16 bytes");

// What a loading operation hands from its loading thread to the main
// thread's integration: textures whose upload still runs, and the objects
// to integrate in order. Each queue has one writing thread (the loading
// thread) and one reading thread (the main thread).
struct ObjectIntegrationQueues
{
    ObjectIntegrationQueues() : instanceIDs(kLoadObjectQueueFirstBlock, kMemSerialization), uploads(kLoadUploadQueueFirstBlock, kMemSerialization) {}

    // The queues grow by blocks and have no size limit, so both always append.
    bool PushInstanceID(InstanceID id)
    {
        instanceIDs.Push(id);
        return true;
    }
    bool PushUpload(const IntegrationUploadEntry& entry)
    {
        uploads.Push(entry);
        return true;
    }
    bool IsEmpty() const { return instanceIDs.IsEmpty() && uploads.IsEmpty(); }
    void FreeAll()
    {
        instanceIDs.FreeAll();
        uploads.FreeAll();
    }

    IntegrationQueue<InstanceID> instanceIDs;
    IntegrationQueue<IntegrationUploadEntry> uploads;
};
