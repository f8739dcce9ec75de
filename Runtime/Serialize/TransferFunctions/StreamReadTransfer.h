#pragma once
#include "Runtime/Serialize/TransferFunctions/StreamReadTransferCommon.h"

// Reads an object's fields in the machine's byte order. Bind the reader with
// GetCachedReader().InitRead(cacher, position, size), run the object's
// transfer, then GetCachedReader().End() gives the position reached.
class StreamReadTransfer final : public StreamReadTransferCommon<StreamReadTransfer, false>
{
public:
    StreamReadTransfer(int32_t transferFlags, int32_t label) : StreamReadTransferCommon(transferFlags, label) {}
};
