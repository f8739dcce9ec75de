/*
 * Answers a stream reader's size queries from the client-side records, taking null as zero bytes.
 */
#include "Runtime/GfxDevice/threaded/ClientStreamObjects.h"

#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

uint64_t ClientStreamObjects::BufferSize(const void* bufferProxy) const
{
    // Asks the client's record itself, so realBuffer may still be null here.
    return bufferProxy != nullptr ? static_cast<const ThreadedBuffer*>(static_cast<const GfxBuffer*>(bufferProxy))->GetBufferSize() : 0;
}

bool ClientStreamObjects::DisplayListPatchBytes(const void* displayList, uint32_t& bytes) const
{
    bytes = displayList != nullptr ? static_cast<const ThreadedDisplayList*>(displayList)->GetPatchValueBytes() : 0;
    // Succeeds even for a null list, whose size is a valid zero.
    return true;
}
