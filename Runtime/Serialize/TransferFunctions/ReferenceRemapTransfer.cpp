/*
 * Tracks the meta flags in force while references are visited and passes them to the functor with
 * each instance ID. Pushes and pops must pair up around a field's contents.
 */
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeLimits.h"

ReferenceRemapTransfer::ReferenceRemapTransfer(int32_t transferFlags, bool writeBackReferences)
    : TransferBase(transferFlags, 0), flagStack(kMemTempAlloc), writeBack(writeBackReferences)
{
    flagStack.reserve(kReferenceRemapFlagStackReserve);
    flagStack.push_back(0);
}

int32_t ReferenceRemapTransfer::VisitReference(int32_t instanceID)
{
    AssertMsg(functor != nullptr, "a reference remap needs its functor before the transfer");
    if (functor == nullptr)
        return instanceID;
    return functor->GenerateInstanceID(instanceID, static_cast<TransferMetaFlags>(currentFlags));
}

void ReferenceRemapTransfer::PushFlags(uint32_t metaFlags)
{
    // Entries are cumulative, so a pop needs no recomputation: pushing 0x40 and then 0x1 makes
    // 0x41 current, and one pop restores 0x40.
    flagStack.push_back(metaFlags | currentFlags);
    currentFlags = flagStack.back();
}

void ReferenceRemapTransfer::PopFlags()
{
    // The bottom entry stays: an unbalanced pop cannot empty the stack.
    if (flagStack.size() > 1)
        flagStack.pop_back();
    currentFlags = flagStack.back();
}
