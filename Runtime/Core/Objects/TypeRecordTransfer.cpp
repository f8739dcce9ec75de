/*
 * Turns stored class IDs back into type records, for direct reads and for type-tree reads of older
 * integer field types.
 */
#include "Runtime/Core/Objects/TypeRecordTransfer.h"

#include <type_traits>

#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"

namespace
{
template <class Stored>
void ConvertClassID(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored stored = 0;
    transfer.ReadStoredValue(stored);
    using Unsigned = std::make_unsigned_t<Stored>;
    // None is tested at the stored width: a UInt16 of 65535 would widen to 65535, not -1, and get
    // a placeholder.
    const bool none = static_cast<Unsigned>(stored) == static_cast<Unsigned>(~Unsigned(0));
    *static_cast<const TypeRecord**>(destination) = none ? nullptr : TypeRecordFromStoredClassID(static_cast<ClassID>(stored));
}
}

const TypeRecord* TypeRecordFromStoredClassID(ClassID classID)
{
    if (classID == -1)
        return nullptr;
    // Registered classes are tried first because the placeholder call does not look among them.
    if (const TypeRecord* type = FindTypeByClassID(classID))
        return type;
    return GetTypeByClassIDOrPlaceholder(classID);
}

void RegisterTypeRecordConverters()
{
    RegisterTypeConverter("SInt16", "Type*", &ConvertClassID<int16_t>);
    RegisterTypeConverter("UInt16", "Type*", &ConvertClassID<uint16_t>);
    RegisterTypeConverter("int", "Type*", &ConvertClassID<int32_t>);
    RegisterTypeConverter("unsigned int", "Type*", &ConvertClassID<uint32_t>);
}
