#include "Runtime/GfxDevice/threaded/ClientStreamObjects.h"

#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"

uint64_t ClientStreamObjects::BufferSize(const void* bufferProxy) const
{
    return bufferProxy != nullptr ? static_cast<const ThreadedBuffer*>(static_cast<const GfxBuffer*>(bufferProxy))->GetBufferSize() : 0;
}

bool ClientStreamObjects::DisplayListPatchBytes(const void*, uint32_t& bytes) const
{
    bytes = 0;
    return false;
}
