#pragma once
#include "Runtime/GfxDevice/threaded/GfxStreamItems.h"

// The sizes a reader of a client's stream asks of the records the stream
// points at, read from the records themselves: only a reader in the
// client's process, after the creating commands, may use it.
class ClientStreamObjects : public GfxStreamObjects
{
public:
    uint64_t BufferSize(const void* bufferProxy) const override;
    // A call carries the values of every patch of the list it plays.
    bool DisplayListPatchBytes(const void* displayList, uint32_t& bytes) const override;
};
