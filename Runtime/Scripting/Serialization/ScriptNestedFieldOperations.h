/*
 * Moves fields whose value is itself a class or struct with fields. NestedValueState works out
 * where the nested data lives, TakeNestedCommands yields the commands for its members, and running
 * that range against the new state does the transfer. Arrays repeat the same range for each
 * element, with a cursor giving the element's location. The back ends differ in what surrounds the
 * range: named fields for type trees, pushed flags for remapping, and nothing but an array count
 * for streams.
 */
#pragma once
// The operations of nested-class fields: their commands run over the
// nested object or value, singly or per element of an array.
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"

namespace scriptfields
{
// The state of a reference-class field's object: the field's object, or a
// new constructed one stored into the field when it is null.
inline SerializationCommandState GetNestedObjectState(const SerializationCommand& command, const SerializationCommandState& state, bool store)
{
    SerializationCommandState nested;
    nested.cursor = state.cursor;
    nested.transfer = state.transfer;
    if (state.object == nullptr)
        return nested;
    // The cell is the place in the parent that holds the reference, so a new object can be stored
    // back through it.
    void* cell = FieldAddress(command, state);
    ScriptingObjectPtr object = LoadReference(cell);
    if (object == nullptr)
    {
        object = ScriptingObjectNew(command.klass);
        ScriptingObjectConstructLogged(object);
        // With store false the new object serves this transfer alone and the field stays null.
        if (store)
            StoreReference(cell, object);
    }
    nested.object = object;
    nested.klass = command.klass;
    return nested;
}

// Chooses between three places for the nested data: a temporary when there is no parent object,
// the parent's own memory for a value type, or the referenced object for a class.
inline SerializationCommandState NestedValueState(const SerializationCommand& command, const SerializationCommandState& state)
{
    SerializationCommandState nested;
    nested.cursor = state.cursor;
    nested.transfer = state.transfer;
    nested.klass = command.klass;
    if (state.object == nullptr)
    {
        // A value type gets a boxed temporary so that its commands have memory to work on. A
        // reference class keeps a null object, and its commands run without one.
        if (command.isValueType != 0)
            nested.object = ScriptingObjectNew(command.klass);
        return nested;
    }
    if (command.isValueType != 0)
    {
        nested.boxed = 0;
        nested.object = state.object;
        // Command offsets include the object header, which a value stored inside its parent does
        // not have. With a header of 16, a struct at offset 24 of a boxed parent gets baseOffset
        // 24. A struct at offset 20 inside that one gets 20 + 24 - 16 = 28, four bytes into the
        // outer struct.
        nested.baseOffset = command.offset + (state.boxed != 0 ? 0 : state.baseOffset - kScriptFieldHeaderSize);
        return nested;
    }
    // Passing true means a null field is filled with a constructed object in every kind of
    // transfer, writes included.
    return GetNestedObjectState(command, state, true);
}

// The same member commands serve all back ends; the branch decides what is opened before them and
// closed after them.
template <class TF>
void NestedOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    SerializationCommandState nested = NestedValueState(command, state);
    // Taken before any branch can return, so the nested commands are claimed from the list even
    // when a type-tree read does not find the field.
    FieldCommandRange range = TakeNestedCommands(command, state);
    if constexpr (kIsBuild<TF>)
    {
        transfer.BeginField(command.name, command.typeName, nullptr, MetaOf(command));
        RunSerializationCommandRange(range, nested);
        transfer.EndField();
    }
    else if constexpr (kIsTypeTreeRead<TF>)
    {
        // EndField pairs with a BeginField that found something, so the missing case returns
        // without it and the members keep their values.
        TypeConverter converter = nullptr;
        // Another stored class name: the members are still read by name.
        if (transfer.BeginField(command.name, command.typeName, &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
            return;
        RunSerializationCommandRange(range, nested);
        transfer.EndField();
    }
    else if constexpr (kIsRemap<TF>)
    {
        // The flags stay in force for every reference visited inside the nested data. The pop
        // repeats the same test so that the stack stays balanced.
        if (command.metaFlags != 0)
            transfer.PushFlags(command.metaFlags);
        RunSerializationCommandRange(range, nested);
        if (command.metaFlags != 0)
            transfer.PopFlags();
    }
    else
    {
        // A stream stores no name or marker for the nested value: its members' bytes simply follow
        // those of the previous field.
        RunSerializationCommandRange(range, nested);
    }
}

// Runs the element commands for every element of the slot's array.
inline void RunForEachElement(const SerializationCommand& command, SerializationCommandState& state, FieldCommandRange& range)
{
    const ArrayFieldRequest request{state.arraySlot, command.elementClass, &range};
    ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
    // Read once before the loop, so the array has to have its final length before this function is
    // called.
    const int32_t count = static_cast<int32_t>(SlotCount(*state.arraySlot));
    for (int32_t i = 0; i < count; ++i)
    {
        cursor.index = i;
        // Sets cursor.location for the current index. An element is either an object of its own or
        // a value at an offset inside base, and the state below takes over whichever it is. It has
        // to run before location is read.
        PositionArrayElementCursor(cursor);
        SerializationCommandState element;
        element.boxed = cursor.location.isObject;
        element.object = cursor.location.base;
        element.klass = command.elementClass;
        element.baseOffset = cursor.location.offset;
        element.transfer = state.transfer;
        RunSerializationCommandRange(cursor.range, element);
    }
}

// Reads have to size the managed array before touching elements, since the element commands write
// straight into its storage. The other back ends use the array as it is, and a type-tree build
// needs no array contents.
template <class TF>
void NestedArrayOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    FieldCommandRange range = TakeNestedCommands(command, state);
    ScriptingArraySlot& slot = *state.arraySlot;
    const char* elementTypeName = command.elementTypeName != nullptr ? command.elementTypeName : "Generic Vurdel";
    if constexpr (kIsBuild<TF>)
    {
        transfer.BeginField(command.name, elementTypeName, nullptr, MetaOf(command));
        transfer.BeginArray("Array", "Array", nullptr, kMetaFlagNone);
        transfer.BeginField("data", elementTypeName, nullptr, kMetaFlagNone);
        // One element without an object is enough, because a type tree describes the element's
        // layout once for the whole array.
        SerializationCommandState element;
        element.klass = command.elementClass;
        element.transfer = state.transfer;
        RunSerializationCommandRange(range, element);
        transfer.EndField();
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (kIsTypeTreeRead<TF>)
    {
        TypeConverter converter = nullptr;
        if (transfer.BeginField(command.name, elementTypeName, &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
            return;
        // Starts from the present length, with a negative one taken as 0. BeginArray then supplies
        // the stored count.
        int32_t count = slot.length < 0 ? 0 : slot.length;
        if (transfer.BeginArray("Array", "Array", count))
        {
            // When the array cannot be fitted the elements are skipped, but EndArray and EndField
            // still run to close what was opened.
            if (FitSlot(slot, count, command.elementClass))
            {
                const ArrayFieldRequest request{&slot, command.elementClass, &range};
                // Begun after FitSlot, so that the cursor walks the array the slot holds from now
                // on.
                ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
                for (int32_t i = 0; i < count; ++i)
                {
                    cursor.index = i;
                    PositionArrayElementCursor(cursor);
                    // An element that is not found was never opened, so it is skipped without
                    // EndField and the loop goes on to the next.
                    if (transfer.BeginField("data", elementTypeName, &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
                        continue;
                    SerializationCommandState element;
                    element.boxed = cursor.location.isObject;
                    element.object = cursor.location.base;
                    element.klass = command.elementClass;
                    element.baseOffset = cursor.location.offset;
                    element.transfer = state.transfer;
                    RunSerializationCommandRange(cursor.range, element);
                    transfer.EndField();
                }
            }
            transfer.EndArray();
        }
        transfer.EndField();
    }
    else if constexpr (kIsRemap<TF>)
    {
        if (command.metaFlags != 0)
            transfer.PushFlags(command.metaFlags);
        RunForEachElement(command, state, range);
        if (command.metaFlags != 0)
            transfer.PopFlags();
    }
    else
    {
        // When writing, this is the count that gets stored. When reading, TransferBasicData
        // replaces it with the stored one.
        int32_t count = static_cast<int32_t>(SlotCount(slot));
        transfer.TransferBasicData(count);
        // A damaged count must not size the array. With 12 bytes left, a count of 5000 fails the
        // check and becomes 0, which leaves an empty array.
        if constexpr (kIsStreamRead<TF>)
        {
            // Every element takes at least one byte of what is left.
            if (count < 0 || !transfer.GetCachedReader().CheckCount(count, 1))
                count = 0;
            if (!FitSlot(slot, count, command.elementClass))
                return;
        }
        RunForEachElement(command, state, range);
    }
}
} // namespace scriptfields
