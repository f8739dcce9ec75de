#pragma once
#include <tuple>

#include "Runtime/Core/Objects/ObjectTransfer.h"

class VurdelBehaviour;

// Transfers the script's fields of a behaviour that has a managed instance,
// one function per transfer back end; installed by the script field
// serialization. Nothing is transferred while none is installed.
template <class TransferFunction>
using ScriptFieldTransferHook = void (*)(VurdelBehaviour& behaviour, TransferFunction& transfer);

using ScriptFieldTransferHooks =
    std::tuple<ScriptFieldTransferHook<StreamWriteTransfer>, ScriptFieldTransferHook<StreamReadTransfer>, ScriptFieldTransferHook<ReferenceRemapTransfer>,
               ScriptFieldTransferHook<TypeTreeBuildTransfer>, ScriptFieldTransferHook<SwappedStreamReadTransfer>,
               ScriptFieldTransferHook<TypeTreeReadTransfer>>;

// Main thread, at start-up and shut-down; null removes them.
void SetScriptFieldTransferHooks(const ScriptFieldTransferHooks* hooks);
const ScriptFieldTransferHooks* GetScriptFieldTransferHooks();
