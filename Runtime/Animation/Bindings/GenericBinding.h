#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TypeRecordTransfer.h"

// What one group of clip curves animates: the CRC-32 of the animated object's
// path, the attribute (a transform channel code, else the CRC-32 of the
// property's name), the script of a script-field binding, the bound
// component's class ID, the custom binding kind and whether the curves are
// object-reference curves. Stored as "GenericBinding" version 2.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    int32_t typeID = -1;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(GenericBinding) == 20, "bindings are 20 bytes in memory");

// The transform channels' attribute codes.
enum TransformBindingAttribute : uint32_t
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEuler = 4,
};

template <class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(script, "script");
    // Version 1 stored the class itself; its ID is what remains.
    if (transfer.StoredVersionAtMost(1))
    {
        const TypeRecord* type = nullptr;
        transfer.Transfer(type, "classID");
        typeID = type != nullptr ? type->classID : -1;
    }
    else
    {
        transfer.Transfer(typeID, "typeID");
    }
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    transfer.Align();
}
