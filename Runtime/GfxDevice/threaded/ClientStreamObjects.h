#pragma once
#include "Runtime/GfxDevice/threaded/GfxStreamItems.h"

// The sizes a reader of a client's stream asks of the records the stream
// points at, read from the records themselves: only a reader in the
// client's process, after the creating commands, may use it.
class ClientStreamObjects : public GfxStreamObjects
{
public:
    uint64_t BufferSize(const void* bufferProxy) const override;
    // The client records no display lists yet: their calls cannot be sized.
    bool DisplayListPatchBytes(const void* displayList, uint32_t& bytes) const override;
};
