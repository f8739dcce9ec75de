/*
 * Moves references to engine objects by turning them into instance IDs and back. A single field is
 * handled in place through its cell, while an array is unpacked into a native list of records and
 * packed again when the managed side has to change. Both pass each ID through TransferReference,
 * which adds the named field a type tree needs. Remapping goes another way: VisitReference sees
 * each ID, and its answer is stored just when the transfer writes back.
 */
#pragma once
// The operations of engine-object reference fields, single and in arrays.
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"

namespace scriptfields
{
// "PPtr<$" + the class name + ">", the name cut to fit the buffer.
struct ReferenceTypeName
{
    // A null class or a null name gives "PPtr<$>". For "Texture2D", 9 characters, the name fills
    // positions 6 to 14, '>' goes to 15 and the terminator to 16.
    explicit ReferenceTypeName(ScriptingClassPtr klass)
    {
        const char* name = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
        if (name == nullptr)
            name = "";
        size_t length = std::strlen(name);
        // Two long names that agree up to the limit end up with the same type name.
        if (length > static_cast<size_t>(kScriptReferenceClassNameLimit))
            length = static_cast<size_t>(kScriptReferenceClassNameLimit);
        std::memcpy(text, "PPtr<$", 6);
        std::memcpy(text + 6, name, length);
        text[6 + length] = '>';
        text[7 + length] = '\0';
    }
    // The text lives inside the object, so a pointer to it is good just as long as the
    // ReferenceTypeName itself. The operations keep theirs in a local until the transfer is done.
    char text[kScriptReferenceTypeNameCapacity];
};
// The 8 is six characters of prefix, one '>' and one terminator.
static_assert(kScriptReferenceClassNameLimit + 8 <= kScriptReferenceTypeNameCapacity, "the cut name, the prefix, '>' and the end fit");

// One reference under a name and type name; false when a type-tree read
// does not find it.
template <class TF>
bool TransferReference(TF& transfer, InstanceID& id, const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    if constexpr (kIsBuild<TF>)
    {
        transfer.BeginField(name, typeName, nullptr, metaFlags);
        transfer.template TransferObjectReference<PersistentReferenceConversions>(id);
        transfer.EndField();
        return true;
    }
    else if constexpr (kIsTypeTreeRead<TF>)
    {
        TypeConverter converter = nullptr;
        // A reference stored under another class's name is still read by its members.
        if (transfer.BeginField(name, typeName, &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
            return false;
        // The ID is touched after the field has been found, so a caller that gets false still has
        // the value it passed in.
        transfer.template TransferObjectReference<PersistentReferenceConversions>(id);
        transfer.EndField();
        return true;
    }
    else
    {
        // The streams ignore name, typeName and metaFlags: nothing but the reference itself is
        // stored.
        transfer.template TransferObjectReference<PersistentReferenceConversions>(id);
        return true;
    }
}

// The managed reference is turned into an ID first, whatever the back end; a missing cell counts
// as no object.
template <class TF>
void ReferenceSingle(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    void* cell = FieldAddress(command, state);
    InstanceID id = cell != nullptr ? ScriptingObjectGetInstanceID(LoadReference(cell)) : kInstanceIDNone;
    if constexpr (kIsRemap<TF>)
    {
        // Pushed before the visit so that VisitReference runs with this field's flags in force,
        // then popped under the same test.
        if (command.metaFlags != 0)
            transfer.PushFlags(command.metaFlags);
        const InstanceID answer = transfer.VisitReference(id);
        if (command.metaFlags != 0)
            transfer.PopFlags();
        // Without write-back the field keeps its object, even one whose
        // native object is gone.
        if (transfer.IsWritingBack() && cell != nullptr)
            StoreReference(cell, ScriptingObjectFromInstanceID(answer, command.klass, transfer.GetFlags()));
    }
    else
    {
        const ReferenceTypeName typeName(command.klass);
        // A read must not fall back on the object the field held before, so the ID is cleared
        // before the transfer fills it.
        if constexpr (kIsReading<TF>)
            id = kInstanceIDNone;
        const bool found = TransferReference(transfer, id, command.name, typeName.text, MetaOf(command));
        if constexpr (kIsReading<TF>)
        {
            // A type-tree read that did not find the field leaves the old object in place. A
            // stored empty reference is different: it was found, so it is written to the field.
            if (found && cell != nullptr)
                StoreScriptingObjectFromInstanceID(state.object, cell, id, command.klass, transfer.GetFlags());
        }
    }
}

// Works on a native copy of the references. Changes reach the managed array through
// ObjectArrayToScripting, so each path that alters items has to end with it.
template <class TF>
void ReferenceArray(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    ScriptingArraySlot& slot = *state.arraySlot;
    NativeElementVector<ObjectReferenceRecord> items(command.elementClass, transfer.GetFlags(), kMemTempAlloc);
    // A read skips this, as the stored elements replace the present ones.
    if constexpr (!kIsReading<TF>)
        ObjectArrayFromScripting(items, slot);

    if constexpr (kIsRemap<TF>)
    {
        if (command.metaFlags != 0)
            transfer.PushFlags(command.metaFlags);
        for (ObjectReferenceRecord& item : items.items)
        {
            // Every element is visited even without write-back, because the visit itself may be
            // all the transfer wants. The answers are then dropped and the managed array is left
            // alone.
            const InstanceID answer = transfer.VisitReference(item.instanceID);
            if (transfer.IsWritingBack())
                item.instanceID = answer;
        }
        if (command.metaFlags != 0)
            transfer.PopFlags();
        if (transfer.IsWritingBack())
            ObjectArrayToScripting(items, slot, command.elementClass);
        // This return is not an else, so the code below is still compiled for the remap transfer,
        // down to the final branch. The calls made there have to exist on that type too.
        return;
    }

    const ReferenceTypeName typeName(command.elementClass);
    if constexpr (kIsBuild<TF>)
    {
        transfer.BeginField(command.name, "vector", nullptr, MetaOf(command));
        transfer.BeginArray("Array", "Array", nullptr, kMetaFlagNone);
        // An empty reference stands for all elements, since the type tree needs the element's
        // layout once.
        InstanceID id = kInstanceIDNone;
        TransferReference(transfer, id, "data", typeName.text, kMetaFlagNone);
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (kIsTypeTreeRead<TF>)
    {
        TypeConverter converter = nullptr;
        // A missing field returns before anything is written back, so the managed array keeps its
        // contents.
        if (transfer.BeginField(command.name, "vector", &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
            return;
        int32_t count = 0;
        if (transfer.BeginArray("Array", "Array", count))
        {
            // A negative stored count gives an empty list. Elements are initialised first, so one
            // whose "data" field is not found keeps that initial value.
            items.items.resize_initialized(static_cast<size_t>(count > 0 ? count : 0));
            for (ObjectReferenceRecord& item : items.items)
                TransferReference(transfer, item.instanceID, "data", typeName.text, kMetaFlagNone);
            transfer.EndArray();
        }
        transfer.EndField();
        // Also reached when the array did not open. The list is then empty, and that is what goes
        // to the managed side.
        ObjectArrayToScripting(items, slot, command.elementClass);
    }
    else
    {
        // For a write this is the real element count; for a read the list is still empty and the
        // stored count replaces the 0.
        int32_t count = static_cast<int32_t>(items.items.size());
        transfer.TransferBasicData(count);
        if constexpr (kIsStreamRead<TF>)
        {
            // The count is checked against the smallest size a stored reference can have before
            // memory is reserved. If that were 12 bytes, a count of 100 would need 1200 bytes
            // left, and with fewer it becomes 0.
            if (count < 0 || !transfer.GetCachedReader().CheckCount(count, SerializeTraits<PPtr<Object>>::kMinimumStreamSize))
                count = 0;
            items.items.resize_initialized(static_cast<size_t>(count));
        }
        for (ObjectReferenceRecord& item : items.items)
            TransferReference(transfer, item.instanceID, "data", typeName.text, kMetaFlagNone);
        // Reads and writes both align after the last element, even for an empty array, so the next
        // field starts at the same place for both.
        transfer.Align();
        if constexpr (kIsStreamRead<TF>)
            ObjectArrayToScripting(items, slot, command.elementClass);
    }
}
} // namespace scriptfields
