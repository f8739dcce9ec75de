#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Data kept outside its object (for example an audio clip's samples): the
// file that holds it, and where in that file. Read later through the
// asynchronous read manager.
struct StreamedResource
{
    DECLARE_SERIALIZE(StreamedResource)
    // A string's length and two 64-bit numbers.
    static constexpr size_t kMinimumStreamSize = 20;

    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Offset == other.m_Offset && m_Size == other.m_Size && m_Source == other.m_Source;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};

template <class TransferFunction>
void StreamedResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Source, "m_Source", kMetaFlagHidden);
    transfer.Transfer(m_Offset, "m_Offset", kMetaFlagHidden);
    transfer.Transfer(m_Size, "m_Size", kMetaFlagHidden);
}
