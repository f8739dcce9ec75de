#pragma once
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A class held as its type record and stored as its int32 class ID ("Type*"),
// -1 for none. An ID that names no registered class reads as its placeholder
// record ("[UNREGISTERED]").
const TypeRecord* TypeRecordFromStoredClassID(ClassID classID);

template <>
struct SerializeTraits<const TypeRecord*>
{
    static const char* GetTypeString() { return "Type*"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(const TypeRecord*& data, TransferFunction& transfer)
    {
        ClassID classID = data != nullptr ? data->classID : -1;
        transfer.TransferBasicData(classID);
        if constexpr (TransferFunction::IsReading())
            data = TypeRecordFromStoredClassID(classID);
    }
};

// Reads class IDs stored as "SInt16", "UInt16", "int" or "unsigned int" into
// "Type*" fields (all bits set: none). Registered with the standard converters
// when the persistent manager is created.
void RegisterTypeRecordConverters();
