#pragma once
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/SerializeTraits.h"

// "GUID": four "unsigned int" fields "data[0]" to "data[3]"; each word is a
// number, so a transfer in the other byte order reverses each one.
template <>
struct SerializeTraits<GUID> : PlainValueSerializeTraits<GUID>
{
    static const char* GetTypeString() { return "GUID"; }

    template <class TransferFunction>
    static void Transfer(GUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};
