#pragma once
// The operations of plain fields, whose managed bytes are the stored form's
// bytes, and of string fields.
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"

namespace scriptfields
{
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
} // namespace scriptfields
