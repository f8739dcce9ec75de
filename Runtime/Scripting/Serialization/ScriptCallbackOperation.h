#pragma once
// The operation that runs a behaviour's serialization callback around its
// fields.
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"

namespace scriptfields
{
template <class TF>
bool CallbackRuns(const SerializationCommand& command, TF& transfer)
{
    const bool cloning = transfer.HasFlag(kTransferMemoryClone);
    if constexpr (kIsReading<TF>)
        return command.afterDeserialize != 0 && !cloning;
    else if constexpr (kIsWrite<TF>)
        return command.beforeSerialize != 0 && !cloning;
    else if constexpr (kIsRemap<TF>)
        return command.beforeSerialize != 0 ? !cloning : transfer.IsWritingBack();
    else
        return false;
}

template <class TF>
void CallbackOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    if (state.object == nullptr || command.callbackMethod == nullptr || !CallbackRuns(command, transfer))
        return;
    ScriptMethodCall call;
    if (state.boxed != 0)
        call.InitWithTarget(state.object, command.callbackMethod);
    else
        call.InitWithTargetReference(reinterpret_cast<char*>(state.object) + state.baseOffset, command.callbackMethod);
    call.m_LogException = 1;
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
} // namespace scriptfields
