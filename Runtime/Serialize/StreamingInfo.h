#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Where data that is not stored in its object lies in a resource file (for
// example a texture's pixels): (0, 0, "") when it is stored inline.
struct StreamingInfo
{
    DECLARE_SERIALIZE(StreamingInfo)
    static constexpr bool AcceptsAnyStoredTypeName() { return true; }
    // Two numbers and a string's length.
    static constexpr size_t kMinimumStreamSize = 12;

    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;
};

// "offset", "size", then "path" (a string, so padded to 4).
template <class TransferFunction>
void StreamingInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(offset, "offset");
    transfer.Transfer(size, "size");
    transfer.Transfer(path, "path");
}
