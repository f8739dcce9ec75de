#pragma once
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Serialize/SerializeTraits.h"

// "Hash128": sixteen "UInt8" fields "bytes[0]" to "bytes[15]", each at its
// own address; the bytes are never reversed.
template <>
struct SerializeTraits<Hash128> : PlainValueSerializeTraits<Hash128>
{
    static const char* GetTypeString() { return "Hash128"; }

    template <class TransferFunction>
    static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        static const char* const kByteNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]",
        };
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.bytes[i], kByteNames[i]);
    }
};
