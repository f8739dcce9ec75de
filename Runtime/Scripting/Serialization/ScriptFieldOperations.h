#pragma once
// The operations of the script transfer tables, one instantiation per back
// end; included only by the sources that fill a table. Operations run on the
// thread that transfers the behaviour (the main thread or the loading
// thread attached to the runtime).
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
// ---- Back-end traits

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

// ---- Plain values: the managed bytes are the stored form's bytes

// n >= 1 bytes of a few plain fields, copied in fixed-size pieces (the last
// two overlapping) instead of a library call sized at run time.
inline void CopyFieldBytes(char* destination, const uint8_t* source, uint32_t n)
{
    if (n >= 16)
    {
        uint32_t done = 0;
        for (; done + 16 <= n; done += 16)
            std::memcpy(destination + done, source + done, 16);
        if (done != n)
            std::memcpy(destination + n - 16, source + n - 16, 16);
    }
    else if (n >= 8)
    {
        std::memcpy(destination, source, 8);
        std::memcpy(destination + n - 8, source + n - 8, 8);
    }
    else if (n >= 4)
    {
        std::memcpy(destination, source, 4);
        std::memcpy(destination + n - 4, source + n - 4, 4);
    }
    else
    {
        destination[0] = static_cast<char>(source[0]);
        destination[n - 1] = static_cast<char>(source[n - 1]);
        destination[n / 2] = static_cast<char>(source[n / 2]);
    }
}

// The native-order streams move a value whose stored bytes are its memory
// bytes as one copy, without its member-by-member form.
template <class TF, class N>
constexpr bool kCopiedWhole = (std::is_same_v<TF, StreamReadTransfer> || kIsWrite<TF>) &&
                              (SerializeTraits<N>::IsBasicType() || SerializeTraits<N>::AllowTransferOptimization());

// The value a stored form moves through the back ends: its own type, or
// for a script bool the byte it is stored as.
template <class N>
using PlainValueOf = std::conditional_t<std::is_same_v<N, ScriptBooleanByte>, uint8_t, N>;

// After a read: a script bool's bytes made 0 or 1.
template <class N>
void NormaliseReadValues(void* values, size_t count)
{
    if constexpr (std::is_same_v<N, ScriptBooleanByte>)
    {
        uint8_t* bytes = static_cast<uint8_t*>(values);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = bytes[i] != 0 ? 1 : 0;
    }
}

template <class TF, class N, bool kAlign>
void PlainSingle(const SerializationCommand& command, SerializationCommandState& state)
{
    if constexpr (!kIsRemap<TF>)
    {
        TF& transfer = TransferOf<TF>(state);
        void* address = FieldAddress(command, state);
        if constexpr (kCopiedWhole<TF, N>)
        {
            if (address != nullptr)
            {
                if constexpr (kIsWrite<TF>)
                    transfer.GetCachedWriter().Write(*static_cast<const N*>(address));
                else
                    transfer.GetCachedReader().Read(*static_cast<N*>(address));
                if constexpr (kAlign)
                    transfer.Align();
                return;
            }
        }
        using V = PlainValueOf<N>;
        V local{};
        V& value = address != nullptr ? *static_cast<V*>(address) : local;
        transfer.Transfer(value, command.name, MetaOf(command));
        if constexpr (kIsReading<TF>)
            NormaliseReadValues<N>(&value, 1);
        if constexpr (kAlign)
            transfer.Align();
    }
}

template <class TF, class N, bool kAlign>
void PlainArray(const SerializationCommand& command, SerializationCommandState& state)
{
    if constexpr (!kIsRemap<TF>)
    {
        TF& transfer = TransferOf<TF>(state);
        ScriptingArraySlot& slot = *state.arraySlot;
        using V = PlainValueOf<N>;
        dynamic_array<V> items(kMemTempAlloc);
        if constexpr (kIsWrite<TF>)
        {
            // Written straight from the managed array.
            const uint32_t count = SlotCount(slot);
            if (count > 0)
            {
                V* first = static_cast<V*>(ScriptingArrayElementAddress(slot.array, 0, sizeof(V)));
                items.assign_external(first, first + count);
            }
        }
        transfer.Transfer(items, command.name, MetaOf(command));
        transfer.Align();
        if constexpr (kAlign)
            transfer.Align();
        if constexpr (kIsReading<TF>)
        {
            if (!FieldWasRead(transfer) || !FitSlot(slot, static_cast<int32_t>(items.size()), command.elementClass))
                return;
            NormaliseReadValues<N>(items.data(), items.size());
            if (!items.empty())
                std::memcpy(ScriptingArrayElementAddress(slot.array, 0, sizeof(V)), items.data(), items.size() * sizeof(V));
        }
    }
}

// A fixed-size buffer: the stored count is the capacity when written; a read
// fills at most the capacity and leaves the rest.
template <class TF, class N, bool kAlign>
void PlainFixedBuffer(const SerializationCommand& command, SerializationCommandState& state)
{
    if constexpr (!kIsRemap<TF>)
    {
        TF& transfer = TransferOf<TF>(state);
        void* address = FieldAddress(command, state);
        using V = PlainValueOf<N>;
        const int32_t bytes = ScriptingClassArrayElementSize(command.klass);
        const size_t capacity = address != nullptr && bytes > 0 ? static_cast<size_t>(bytes) / sizeof(V) : 0;
        dynamic_array<V> items(kMemTempAlloc);
        if constexpr (kIsWrite<TF>)
        {
            if (capacity > 0)
                items.assign_external(static_cast<V*>(address), static_cast<V*>(address) + capacity);
        }
        transfer.Transfer(items, command.name, MetaOf(command));
        transfer.Align();
        if constexpr (kAlign)
            transfer.Align();
        if constexpr (kIsReading<TF>)
        {
            if (!FieldWasRead(transfer))
                return;
            const size_t count = items.size() < capacity ? items.size() : capacity;
            NormaliseReadValues<N>(items.data(), count);
            if (count > 0)
                std::memcpy(address, items.data(), count * sizeof(V));
        }
    }
}

// ---- Strings

template <class TF>
void StringSingle(const SerializationCommand& command, SerializationCommandState& state)
{
    if constexpr (!kIsRemap<TF>)
    {
        TF& transfer = TransferOf<TF>(state);
        void* cell = FieldAddress(command, state);
        core::string text(kMemString);
        if constexpr (kIsWrite<TF>)
        {
            if (cell != nullptr)
                StringFromScripting(command.klass, reinterpret_cast<ScriptingStringPtr>(LoadReference(cell)), text);
        }
        transfer.Transfer(text, command.name, MetaOf(command));
        if constexpr (kIsReading<TF>)
        {
            if (cell != nullptr && FieldWasRead(transfer))
                StoreReference(cell, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewWithLength(text.c_str(), text.size())));
        }
    }
}

// ---- Wrapper classes: a managed object over a native record

template <class N>
struct WrapperConverters
{
    void (*fromScripting)(ScriptingClassPtr, ScriptingObjectPtr*, N&);
    void (*toScripting)(ScriptingClassPtr, const N&, ScriptingObjectPtr*);
    void (*arrayFromScripting)(NativeElementVector<N>&, const ScriptingArraySlot&);
    void (*arrayToScripting)(const NativeElementVector<N>&, ScriptingArraySlot&, ScriptingClassPtr);
};

template <class N>
const WrapperConverters<N>& ConvertersOf();

template <>
inline const WrapperConverters<AnimationCurve>& ConvertersOf<AnimationCurve>()
{
    static const WrapperConverters<AnimationCurve> converters{&AnimationCurveFromScripting, &AnimationCurveToScripting,
                                                              &AnimationCurveArrayFromScripting, &AnimationCurveArrayToScripting};
    return converters;
}
template <>
inline const WrapperConverters<Gradient>& ConvertersOf<Gradient>()
{
    static const WrapperConverters<Gradient> converters{&GradientFromScripting, &GradientToScripting, &GradientArrayFromScripting,
                                                        &GradientArrayToScripting};
    return converters;
}
template <>
inline const WrapperConverters<RectOffset>& ConvertersOf<RectOffset>()
{
    static const WrapperConverters<RectOffset> converters{&RectOffsetFromScripting, &RectOffsetToScripting, &RectOffsetArrayFromScripting,
                                                          &RectOffsetArrayToScripting};
    return converters;
}
template <>
inline const WrapperConverters<GUIStyle>& ConvertersOf<GUIStyle>()
{
    static const WrapperConverters<GUIStyle> converters{&GUIStyleFromScripting, &GUIStyleToScripting, &GUIStyleArrayFromScripting,
                                                        &GUIStyleArrayToScripting};
    return converters;
}
template <>
inline const WrapperConverters<core::string>& ConvertersOf<core::string>()
{
    static const WrapperConverters<core::string> converters{nullptr, nullptr, &StringArrayFromScripting, &StringArrayToScripting};
    return converters;
}

template <class N>
N MakeNativeValue()
{
    if constexpr (std::is_same_v<N, AnimationCurve>)
        return AnimationCurve(kMemTempAlloc);
    else if constexpr (std::is_same_v<N, core::string>)
        return core::string(kMemString);
    else
        return N();
}

template <class TF, class N>
void WrapperSingle(const SerializationCommand& command, SerializationCommandState& state)
{
    if constexpr (kIsRemap<TF>)
    {
        // Of the wrapper records only a style refers to objects (its
        // textures and font); a null field has none to visit.
        if constexpr (std::is_same_v<N, GUIStyle>)
        {
            TF& transfer = TransferOf<TF>(state);
            void* address = FieldAddress(command, state);
            ScriptingObjectPtr cell = address != nullptr ? LoadReference(address) : nullptr;
            if (cell == nullptr)
                return;
            N value = MakeNativeValue<N>();
            ConvertersOf<N>().fromScripting(command.klass, &cell, value);
            transfer.Transfer(value, command.name, MetaOf(command));
            if (transfer.IsWritingBack())
                ConvertersOf<N>().toScripting(command.klass, value, &cell);
        }
    }
    else
    {
        TF& transfer = TransferOf<TF>(state);
        void* address = FieldAddress(command, state);
        N value = MakeNativeValue<N>();
        if constexpr (kIsWrite<TF>)
        {
            // A null field is written as a new object's value and stays null.
            ScriptingObjectPtr local = address != nullptr ? LoadReference(address) : nullptr;
            ConvertersOf<N>().fromScripting(command.klass, &local, value);
        }
        transfer.Transfer(value, command.name, MetaOf(command));
        if constexpr (kIsReading<TF>)
        {
            if (address == nullptr || !FieldWasRead(transfer))
                return;
            ScriptingObjectPtr cell = LoadReference(address);
            ConvertersOf<N>().toScripting(command.klass, value, &cell);
            StoreReference(address, cell);
        }
    }
}

template <class TF, class N, bool kAlign>
void WrapperArray(const SerializationCommand& command, SerializationCommandState& state)
{
    if constexpr (!kIsRemap<TF>)
    {
        TF& transfer = TransferOf<TF>(state);
        ScriptingArraySlot& slot = *state.arraySlot;
        NativeElementVector<N> items(command.elementClass, transfer.GetFlags(), kMemTempAlloc);
        if constexpr (kIsWrite<TF>)
            ConvertersOf<N>().arrayFromScripting(items, slot);
        transfer.Transfer(items.items, command.name, MetaOf(command));
        transfer.Align();
        if constexpr (kAlign)
            transfer.Align();
        if constexpr (kIsReading<TF>)
        {
            if (FieldWasRead(transfer))
                ConvertersOf<N>().arrayToScripting(items, slot, command.elementClass);
        }
    }
}

// ---- Engine-object references

// "PPtr<$" + the class name + ">", the name cut to fit the buffer.
struct ReferenceTypeName
{
    explicit ReferenceTypeName(ScriptingClassPtr klass)
    {
        const char* name = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
        if (name == nullptr)
            name = "";
        size_t length = std::strlen(name);
        if (length > static_cast<size_t>(kScriptReferenceClassNameLimit))
            length = static_cast<size_t>(kScriptReferenceClassNameLimit);
        std::memcpy(text, "PPtr<$", 6);
        std::memcpy(text + 6, name, length);
        text[6 + length] = '>';
        text[7 + length] = '\0';
    }
    char text[kScriptReferenceTypeNameCapacity];
};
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
        transfer.template TransferObjectReference<PersistentReferenceConversions>(id);
        transfer.EndField();
        return true;
    }
    else
    {
        transfer.template TransferObjectReference<PersistentReferenceConversions>(id);
        return true;
    }
}

template <class TF>
void ReferenceSingle(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    void* cell = FieldAddress(command, state);
    InstanceID id = cell != nullptr ? ScriptingObjectGetInstanceID(LoadReference(cell)) : kInstanceIDNone;
    if constexpr (kIsRemap<TF>)
    {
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
        if constexpr (kIsReading<TF>)
            id = kInstanceIDNone;
        const bool found = TransferReference(transfer, id, command.name, typeName.text, MetaOf(command));
        if constexpr (kIsReading<TF>)
        {
            if (found && cell != nullptr)
                StoreScriptingObjectFromInstanceID(state.object, cell, id, command.klass, transfer.GetFlags());
        }
    }
}

template <class TF>
void ReferenceArray(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    ScriptingArraySlot& slot = *state.arraySlot;
    NativeElementVector<ObjectReferenceRecord> items(command.elementClass, transfer.GetFlags(), kMemTempAlloc);
    if constexpr (!kIsReading<TF>)
        ObjectArrayFromScripting(items, slot);

    if constexpr (kIsRemap<TF>)
    {
        if (command.metaFlags != 0)
            transfer.PushFlags(command.metaFlags);
        for (ObjectReferenceRecord& item : items.items)
        {
            const InstanceID answer = transfer.VisitReference(item.instanceID);
            if (transfer.IsWritingBack())
                item.instanceID = answer;
        }
        if (command.metaFlags != 0)
            transfer.PopFlags();
        if (transfer.IsWritingBack())
            ObjectArrayToScripting(items, slot, command.elementClass);
        return;
    }

    const ReferenceTypeName typeName(command.elementClass);
    if constexpr (kIsBuild<TF>)
    {
        transfer.BeginField(command.name, "vector", nullptr, MetaOf(command));
        transfer.BeginArray("Array", "Array", nullptr, kMetaFlagNone);
        InstanceID id = kInstanceIDNone;
        TransferReference(transfer, id, "data", typeName.text, kMetaFlagNone);
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (kIsTypeTreeRead<TF>)
    {
        TypeConverter converter = nullptr;
        if (transfer.BeginField(command.name, "vector", &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
            return;
        int32_t count = 0;
        if (transfer.BeginArray("Array", "Array", count))
        {
            items.items.resize_initialized(static_cast<size_t>(count > 0 ? count : 0));
            for (ObjectReferenceRecord& item : items.items)
                TransferReference(transfer, item.instanceID, "data", typeName.text, kMetaFlagNone);
            transfer.EndArray();
        }
        transfer.EndField();
        ObjectArrayToScripting(items, slot, command.elementClass);
    }
    else
    {
        int32_t count = static_cast<int32_t>(items.items.size());
        transfer.TransferBasicData(count);
        if constexpr (kIsStreamRead<TF>)
        {
            if (count < 0 || !transfer.GetCachedReader().CheckCount(count, SerializeTraits<PPtr<Object>>::kMinimumStreamSize))
                count = 0;
            items.items.resize_initialized(static_cast<size_t>(count));
        }
        for (ObjectReferenceRecord& item : items.items)
            TransferReference(transfer, item.instanceID, "data", typeName.text, kMetaFlagNone);
        transfer.Align();
        if constexpr (kIsStreamRead<TF>)
            ObjectArrayToScripting(items, slot, command.elementClass);
    }
}

// ---- Serialization callbacks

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

// ---- Arrays and lists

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

// ---- Nested classes

// The state of a reference-class field's object: the field's object, or a
// new constructed one stored into the field when it is null.
inline SerializationCommandState GetNestedObjectState(const SerializationCommand& command, const SerializationCommandState& state, bool store)
{
    SerializationCommandState nested;
    nested.cursor = state.cursor;
    nested.transfer = state.transfer;
    if (state.object == nullptr)
        return nested;
    void* cell = FieldAddress(command, state);
    ScriptingObjectPtr object = LoadReference(cell);
    if (object == nullptr)
    {
        object = ScriptingObjectNew(command.klass);
        ScriptingObjectConstructLogged(object);
        if (store)
            StoreReference(cell, object);
    }
    nested.object = object;
    nested.klass = command.klass;
    return nested;
}

inline SerializationCommandState NestedValueState(const SerializationCommand& command, const SerializationCommandState& state)
{
    SerializationCommandState nested;
    nested.cursor = state.cursor;
    nested.transfer = state.transfer;
    nested.klass = command.klass;
    if (state.object == nullptr)
    {
        if (command.isValueType != 0)
            nested.object = ScriptingObjectNew(command.klass);
        return nested;
    }
    if (command.isValueType != 0)
    {
        nested.boxed = 0;
        nested.object = state.object;
        nested.baseOffset = command.offset + (state.boxed != 0 ? 0 : state.baseOffset - kScriptFieldHeaderSize);
        return nested;
    }
    return GetNestedObjectState(command, state, true);
}

template <class TF>
void NestedOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    SerializationCommandState nested = NestedValueState(command, state);
    FieldCommandRange range = TakeNestedCommands(command, state);
    if constexpr (kIsBuild<TF>)
    {
        transfer.BeginField(command.name, command.typeName, nullptr, MetaOf(command));
        RunSerializationCommandRange(range, nested);
        transfer.EndField();
    }
    else if constexpr (kIsTypeTreeRead<TF>)
    {
        TypeConverter converter = nullptr;
        // Another stored class name: the members are still read by name.
        if (transfer.BeginField(command.name, command.typeName, &converter, kTypeTreeReadAnyStoredType) == kTypeTreeFieldMissing)
            return;
        RunSerializationCommandRange(range, nested);
        transfer.EndField();
    }
    else if constexpr (kIsRemap<TF>)
    {
        if (command.metaFlags != 0)
            transfer.PushFlags(command.metaFlags);
        RunSerializationCommandRange(range, nested);
        if (command.metaFlags != 0)
            transfer.PopFlags();
    }
    else
    {
        RunSerializationCommandRange(range, nested);
    }
}

// Runs the element commands for every element of the slot's array.
inline void RunForEachElement(const SerializationCommand& command, SerializationCommandState& state, FieldCommandRange& range)
{
    const ArrayFieldRequest request{state.arraySlot, command.elementClass, &range};
    ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
    const int32_t count = static_cast<int32_t>(SlotCount(*state.arraySlot));
    for (int32_t i = 0; i < count; ++i)
    {
        cursor.index = i;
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
        int32_t count = slot.length < 0 ? 0 : slot.length;
        if (transfer.BeginArray("Array", "Array", count))
        {
            if (FitSlot(slot, count, command.elementClass))
            {
                const ArrayFieldRequest request{&slot, command.elementClass, &range};
                ScriptingArrayElementCursor cursor = BeginArrayElementCursor(request);
                for (int32_t i = 0; i < count; ++i)
                {
                    cursor.index = i;
                    PositionArrayElementCursor(cursor);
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
        int32_t count = static_cast<int32_t>(SlotCount(slot));
        transfer.TransferBasicData(count);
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

// ---- Filling a table

template <class TF, class N, bool kAlign>
ScriptTypeTransfer PlainEntry(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer)
{
    ScriptTypeTransfer entry;
    entry.klass = klass;
    entry.single = &PlainSingle<TF, N, kAlign>;
    entry.array = &PlainArray<TF, N, kAlign>;
    entry.fixedBuffer = fixedBuffer ? &PlainFixedBuffer<TF, N, kAlign> : nullptr;
    entry.metaFlags = metaFlags;
    if constexpr (kCopiedWhole<TF, N>)
    {
        static_assert(sizeof(N) <= UINT16_MAX);
        entry.copiedBytes = sizeof(N);
        entry.paddedAfter = kAlign ? 1 : 0;
    }
    return entry;
}

template <class TF, class N>
ScriptTypeTransfer WrapperEntry(ScriptingClassPtr klass)
{
    ScriptTypeTransfer entry;
    entry.klass = klass;
    entry.single = &WrapperSingle<TF, N>;
    entry.array = &WrapperArray<TF, N, false>;
    return entry;
}

template <class TF>
ScriptTypeTransfer StringEntry(ScriptingClassPtr klass)
{
    ScriptTypeTransfer entry;
    entry.klass = klass;
    entry.single = &StringSingle<TF>;
    entry.array = &WrapperArray<TF, core::string, false>;
    return entry;
}
} // namespace scriptfields

namespace scriptfields
{
// The offer lasts for the field the operation opens first: its own.
template <class TF>
void FormerNameOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    transfer.OfferFormerName(command.formerName);
    command.renamedOperation(command, state);
    transfer.OfferFormerName(nullptr);
}
}

template <class TransferFunction>
void FillScriptTransferTable(ScriptTransferTable& table)
{
    using namespace scriptfields;
    using TF = TransferFunction;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    table.entries.clear();
#define SCRIPT_PLAIN_TRANSFER(source, member, native, align, metaFlags, fixed) \
    table.entries.push_back(PlainEntry<TF, native, align>(source.member, metaFlags, fixed));
#define SCRIPT_STRING_TRANSFER(source, member) table.entries.push_back(StringEntry<TF>(source.member));
#define SCRIPT_WRAPPER_TRANSFER(source, member, native) table.entries.push_back(WrapperEntry<TF, native>(source.member));
#define SCRIPT_IMGUI_WRAPPER_TRANSFER(native)                                                    \
    if (IIMGUI* gui = GetIIMGUI())                                                               \
    {                                                                                            \
        table.entries.push_back(WrapperEntry<TF, native>(gui->GetGUIStyleClass()));              \
        table.entries.back().holdsReferences = 1;                                                \
    }
#include "Runtime/Scripting/Serialization/ScriptTransferEntries.inc"
#undef SCRIPT_PLAIN_TRANSFER
#undef SCRIPT_STRING_TRANSFER
#undef SCRIPT_WRAPPER_TRANSFER
#undef SCRIPT_IMGUI_WRAPPER_TRANSFER

    table.callback = &CallbackOperation<TF>;
    table.arrayOperation = &ArrayOperation<TF>;
    table.nested = ScriptTypeTransfer{};
    table.nested.single = &NestedOperation<TF>;
    table.nested.array = &NestedArrayOperation<TF>;
    table.reference = ScriptTypeTransfer{};
    table.reference.klass = core.object;
    table.reference.single = &ReferenceSingle<TF>;
    table.reference.array = &ReferenceArray<TF>;
    table.reference.holdsReferences = 1;
    if constexpr (kIsTypeTreeRead<TF>)
        table.formerName = &FormerNameOperation<TF>;
    else
        table.formerName = nullptr;
}

template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr managedObject, ScriptingClassPtr klass, VurdelScriptCache* scriptCache)
{
    constexpr TransferKind kind = scriptfields::kKindOf<TransferFunction>;
    constexpr SerializationCommandKey key = MakeSerializationCommandKey(kind, kind == kTransferKindReferenceRemap);
    const SerializationCommandList* list = GetSerializationCommands(scriptCache, key);
    SerializationCommandState state;
    state.boxed = 1;
    state.object = managedObject;
    state.klass = klass;
    state.baseOffset = -1;
    if constexpr (scriptfields::kCopiedWhole<TransferFunction, int32_t>)
    {
        // The whole list is byte copies: each one moves the bytes the field
        // commands would have moved, in one call.
        if (list != nullptr && list->copiesOnly != 0 && managedObject != nullptr)
        {
            char* base = reinterpret_cast<char*>(managedObject);
            for (const SerializationCopy& copy : list->copies)
            {
                if constexpr (scriptfields::kIsWrite<TransferFunction>)
                    transfer.GetCachedWriter().Write(base + copy.offset, copy.bytes);
                else if (const uint8_t* bytes = transfer.GetCachedReader().TakeInBlock(copy.bytes))
                    scriptfields::CopyFieldBytes(base + copy.offset, bytes, copy.bytes);
                else
                    transfer.GetCachedReader().Read(base + copy.offset, copy.bytes);
                if (copy.paddedAfter != 0)
                    transfer.Align();
            }
            return;
        }
    }
    if (list != nullptr)
    {
        RunSerializationCommands(*list, &transfer, state);
        return;
    }
    SerializationCommandList temporary;
    BuildSerializationCommands(klass, temporary, key, 0);
    RunSerializationCommands(temporary, &transfer, state);
}

#define INSTANTIATE_SCRIPT_FIELD_TRANSFER(TransferFunction)                                  \
    template void FillScriptTransferTable<TransferFunction>(ScriptTransferTable & table); \
    template void TransferScriptFields<TransferFunction>(TransferFunction & transfer, ScriptingObjectPtr managedObject, ScriptingClassPtr klass, \
                                                         VurdelScriptCache * scriptCache);
