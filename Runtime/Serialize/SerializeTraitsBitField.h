#pragma once
#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A layer mask: "BitField" version 2 with "m_Bits" ("unsigned int").
// Masks stored at version 1 kept the "everything" layers in bit 5: such a
// mask reads with the upper 16 bits set.
template <>
struct SerializeTraits<BitField> : PlainValueSerializeTraits<BitField>
{
    static const char* GetTypeString() { return "BitField"; }

    template <class TransferFunction>
    static void Transfer(BitField& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.m_Bits, "m_Bits", kMetaFlagHidden | kMetaFlagRecorded0x400000);
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.DidReadLastField() && transfer.StoredVersionEquals(1) && (data.m_Bits & 0x20u) != 0)
                data.m_Bits |= 0xFFFF0000u;
        }
    }
};
