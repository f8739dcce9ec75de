/*
 * Moves script fields by converting the managed object to a native value, transferring that value
 * and converting it back. ConvertersOf picks the conversion functions for a record type at compile
 * time, and MakeNativeValue supplies the empty value. WrapperSingle and WrapperArray are
 * instantiated per back end, and their constexpr branches keep only the steps it needs: convert
 * beforehand when writing, convert back afterwards when reading, neither when describing a type
 * tree.
 */
#pragma once
// The operations of wrapper-class fields: a managed object over a native
// record, moved through the record's own transfer.
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"

namespace scriptfields
{
// The single functions take the address of a reference, not the object itself, which lets
// toScripting put another object there. The array functions handle a whole slot at once.
template <class N>
struct WrapperConverters
{
    void (*fromScripting)(ScriptingClassPtr, ScriptingObjectPtr*, N&);
    void (*toScripting)(ScriptingClassPtr, const N&, ScriptingObjectPtr*);
    void (*arrayFromScripting)(NativeElementVector<N>&, const ScriptingArraySlot&);
    void (*arrayToScripting)(const NativeElementVector<N>&, ScriptingArraySlot&, ScriptingClassPtr);
};

// Declared without a body, so a record type that has no specialization below fails at link time.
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
    // Strings have array converters only; with the single pair null, WrapperSingle must not be
    // instantiated for core::string.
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
            // The remap visits the references inside the native copy, so changed ones reach the
            // managed style only through the conversion back.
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
        // Runs even when the address is null, so that a read still moves past the field's data and
        // a type-tree build still describes it from the empty value.
        transfer.Transfer(value, command.name, MetaOf(command));
        if constexpr (kIsReading<TF>)
        {
            // When the data lacks this field, the object keeps its present value; going on would
            // overwrite it with the empty native one.
            if (address == nullptr || !FieldWasRead(transfer))
                return;
            // The converter gets the present object, and whatever reference it leaves in the cell
            // is stored, which covers a field that was null.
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
        // Starts empty; only a write fills it from the slot before the transfer.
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
} // namespace scriptfields
