#pragma once
// The operation of array and list fields: where the field keeps its array
// and how a resized one goes back into the field.
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"

namespace scriptfields
{
// Where an array or list field keeps its array, and how the slot goes back.
struct ManagedArrayAccess
{
    int32_t arrayOffset = 0;  // of the array field in its owner
    SerializationCommandState owner;  // the array field's owner
    int32_t isList = 0;
    ScriptingObjectPtr list = nullptr;  // the list object (existing or new)

    void* ArrayCell() const
    {
        if (owner.object == nullptr)
            return nullptr;
        char* base = reinterpret_cast<char*>(owner.object);
        return owner.boxed != 0 ? base + arrayOffset : base + owner.baseOffset + arrayOffset - kScriptFieldHeaderSize;
    }
};

inline void InitArrayAccess(ManagedArrayAccess& access, const SerializationCommand& command, const SerializationCommandState& state)
{
    access.isList = IsScriptingGenericListClass(command.klass) ? 1 : 0;
    if (access.isList == 0)
    {
        access.arrayOffset = command.offset;
        access.owner = state;
        return;
    }
    ScriptingFieldPtr items = ScriptingListItemsField(command.klass);
    access.arrayOffset = items != nullptr ? ScriptingFieldGetOffset(items) : 0;
    access.owner = SerializationCommandState{};
    if (state.object == nullptr || items == nullptr)
        return;
    ScriptingObjectPtr list = LoadReference(FieldAddress(command, state));
    if (list == nullptr)
    {
        list = ScriptingObjectNew(command.klass);
        ScriptingObjectConstructLogged(list);
    }
    access.list = list;
    access.owner.boxed = 1;
    access.owner.object = list;
    access.owner.klass = command.klass;
    access.owner.baseOffset = -1;
}

inline ScriptingArraySlot GetArraySlot(const ManagedArrayAccess& access)
{
    ScriptingArraySlot slot;
    void* cell = access.ArrayCell();
    if (cell == nullptr)
        return slot;
    slot.array = reinterpret_cast<ScriptingArrayPtr>(LoadReference(cell));
    if (slot.array == nullptr)
        return slot;
    if (access.isList != 0)
    {
        int32_t size = 0;
        std::memcpy(&size, static_cast<char*>(cell) + kVurdelReferenceSize, sizeof(size));
        const uint32_t length = ScriptingArrayLengthNonNull(slot.array);
        slot.length = size < 0 ? 0 : (static_cast<uint32_t>(size) > length ? static_cast<int32_t>(length) : size);
    }
    else
    {
        slot.length = static_cast<int32_t>(ScriptingArrayLengthNonNull(slot.array));
    }
    return slot;
}

inline void StoreArraySlot(const ManagedArrayAccess& access, const ScriptingArraySlot& slot, const SerializationCommand& command,
                           const SerializationCommandState& state)
{
    void* cell = access.ArrayCell();
    if (cell == nullptr)
        return;
    StoreReference(cell, reinterpret_cast<ScriptingObjectPtr>(slot.array));
    if (access.isList == 0)
        return;
    std::memcpy(static_cast<char*>(cell) + kVurdelReferenceSize, &slot.length, sizeof(slot.length));
    StoreReference(FieldAddress(command, state), access.list);
}

template <class TF>
void ArrayOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    ManagedArrayAccess access;
    InitArrayAccess(access, command, state);
    ScriptingArraySlot slot;
    if (state.object != nullptr)
        slot = GetArraySlot(access);
    if constexpr (kIsWrite<TF> || kIsRemap<TF>)
    {
        if (slot.length == -1)
        {
            slot.array = ScriptingArrayNew(command.elementClass, 0);
            slot.length = 0;
        }
    }
    SerializationCommandState elementState = state;
    elementState.arraySlot = &slot;
    command.elementOperation(command, elementState);

    bool store = false;
    if constexpr (kIsReading<TF>)
        store = slot.length != -1;
    else if constexpr (kIsRemap<TF>)
        store = TransferOf<TF>(state).IsWritingBack() && slot.length != -1;
    if (store && state.object != nullptr)
        StoreArraySlot(access, slot, command, state);
}
} // namespace scriptfields
