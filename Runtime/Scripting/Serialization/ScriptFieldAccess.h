#pragma once
// What every script field operation shares: the back end's traits, the
// field's storage in the state, and taking nested commands off the cursor.
// Operations run on the thread that transfers the behaviour (the main
// thread or the loading thread attached to the runtime).
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/Objects/IIMGUI.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Converters/ManagedValueConverters.h"
#include "Runtime/Scripting/Converters/ScriptingArrayElementCursor.h"
#include "Runtime/Scripting/Converters/ScriptingObjectReferences.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/Serialization/ScriptFieldForms.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"

namespace scriptfields
{
template <class TF>
constexpr TransferKind kKindOf = kTransferKindStreamRead;
template <>
inline constexpr TransferKind kKindOf<SwappedStreamReadTransfer> = kTransferKindSwappedStreamRead;
template <>
inline constexpr TransferKind kKindOf<StreamWriteTransfer> = kTransferKindStreamWrite;
template <>
inline constexpr TransferKind kKindOf<TypeTreeReadTransfer> = kTransferKindTypeTreeRead;
template <>
inline constexpr TransferKind kKindOf<TypeTreeBuildTransfer> = kTransferKindTypeTreeBuild;
template <>
inline constexpr TransferKind kKindOf<ReferenceRemapTransfer> = kTransferKindReferenceRemap;

template <class TF>
constexpr bool kIsStreamRead = std::is_same_v<TF, StreamReadTransfer> || std::is_same_v<TF, SwappedStreamReadTransfer>;
template <class TF>
constexpr bool kIsTypeTreeRead = std::is_same_v<TF, TypeTreeReadTransfer>;
template <class TF>
constexpr bool kIsReading = kIsStreamRead<TF> || kIsTypeTreeRead<TF>;
template <class TF>
constexpr bool kIsWrite = std::is_same_v<TF, StreamWriteTransfer>;
template <class TF>
constexpr bool kIsBuild = std::is_same_v<TF, TypeTreeBuildTransfer>;
template <class TF>
constexpr bool kIsRemap = std::is_same_v<TF, ReferenceRemapTransfer>;

template <class TF>
TF& TransferOf(const SerializationCommandState& state)
{
    return *static_cast<TF*>(state.transfer);
}

inline TransferMetaFlags MetaOf(const SerializationCommand& command)
{
    return static_cast<TransferMetaFlags>(command.metaFlags);
}

// The field's storage in the state's value; null without a value.
inline void* FieldAddress(const SerializationCommand& command, const SerializationCommandState& state)
{
    if (state.object == nullptr)
        return nullptr;
    char* base = reinterpret_cast<char*>(state.object);
    if (state.boxed != 0)
        return base + command.offset;
    return base + state.baseOffset + command.offset - kScriptFieldHeaderSize;
}

inline ScriptingObjectPtr LoadReference(const void* cell)
{
    ScriptingObjectPtr value;
    std::memcpy(&value, cell, sizeof(value));
    return value;
}

inline void StoreReference(void* cell, ScriptingObjectPtr value)
{
    std::memcpy(cell, &value, sizeof(value));
}

// Whether the last field of a read was found; the stream reads find every field.
template <class TF>
bool FieldWasRead(TF& transfer)
{
    if constexpr (kIsTypeTreeRead<TF>)
        return transfer.DidReadLastField();
    else
        return true;
}

// The managed array of a slot holding `count` elements: kept when its
// length is already that, else a new one of the element class.
inline bool FitSlot(ScriptingArraySlot& slot, int32_t count, ScriptingClassPtr elementClass)
{
    if (count < 0)
        count = 0;
    if (slot.array != nullptr && slot.length == count && ScriptingArrayLengthNonNull(slot.array) >= static_cast<uint32_t>(count))
        return true;
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, static_cast<size_t>(count));
    if (array == nullptr)
        return false;
    slot.array = array;
    slot.length = count;
    return true;
}

inline uint32_t SlotCount(const ScriptingArraySlot& slot)
{
    if (slot.array == nullptr || slot.length <= 0)
        return 0;
    const uint32_t available = ScriptingArrayLengthNonNull(slot.array);
    return static_cast<uint32_t>(slot.length) < available ? static_cast<uint32_t>(slot.length) : available;
}

// Takes the next n commands off the state's cursor.
inline FieldCommandRange TakeNestedCommands(const SerializationCommand& command, SerializationCommandState& state)
{
    FieldCommandRange range;
    FieldCommandRange& cursor = *state.cursor;
    int32_t count = command.nestedCommandCount;
    if (count > cursor.end - cursor.current)
        count = static_cast<int32_t>(cursor.end - cursor.current);
    range.begin = cursor.current;
    range.current = cursor.current;
    range.end = cursor.current + count;
    range.total = count;
    range.remaining = count;
    cursor.current += count;
    cursor.remaining = static_cast<int32_t>(cursor.end - cursor.current);
    return range;
}
} // namespace scriptfields
