#pragma once
#include "Runtime/Serialize/TransferFunctions/StreamReadTransferCommon.h"

// Reads an object stored in the other byte order: every multi-byte value is
// byte-reversed. Used exactly like StreamReadTransfer.
class SwappedStreamReadTransfer final : public StreamReadTransferCommon<SwappedStreamReadTransfer, true>
{
public:
    SwappedStreamReadTransfer(int32_t transferFlags, int32_t label) : StreamReadTransferCommon(transferFlags, label) {}
};
