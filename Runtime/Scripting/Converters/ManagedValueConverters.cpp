/*
 * Copies values between managed objects and native records, singly and as whole arrays. The record
 * kinds (curve, gradient, offset, style) share the templates at the top, which find or create the
 * wrapper object in a cell and then assign the record behind it; the public functions for them
 * mostly just pick the type. Arrays first settle the element count, resizing the native vector or
 * fitting the script slot, and then convert index by index. Strings and object references have
 * loops of their own, as they have no such record.
 */
#include "Runtime/Scripting/Converters/ManagedValueConverters.h"

#include <cstring>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/Converters/ScriptingObjectReferences.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The native record behind a wrapper object, or null.
template <class Record>
Record* WrapperRecord(ScriptingObjectPtr object)
{
    // The cast is unchecked: the pointer is whatever the object holds, so the caller must pair
    // Record with the right script class.
    return static_cast<Record*>(ScriptingObjectGetCachedPtr(object));
}

// Every record kind copies as a whole: a curve's caches and keys (assigned as
// an array), a style through its assignment.
template <class Record>
void RecordFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, Record& out)
{
    // Reading can write to the script side: a null cell first receives a new object, and out then
    // gets the values that object's constructor set up.
    if (const Record* record = WrapperRecord<Record>(GetOrCreateScriptingObjectInCell(klass, cell)))
        out = *record;
}

template <class Record>
void RecordToScripting(ScriptingClassPtr klass, const Record& in, ScriptingObjectPtr* cell)
{
    // The assignment goes into the record the object already owns, so script code holding that
    // object sees the new values.
    if (Record* record = WrapperRecord<Record>(GetOrCreateScriptingObjectInCell(klass, cell)))
        *record = in;
}

// The elements a slot lends: never more than its array holds.
uint32_t SlotElementCount(const ScriptingArraySlot& slot)
{
    // A negative length must be caught here, before the cast to unsigned below would turn it into
    // a huge count.
    if (slot.length <= 0 || slot.array == nullptr)
        return 0;
    const uint32_t available = ScriptingArrayLengthNonNull(slot.array);
    const uint32_t wanted = static_cast<uint32_t>(slot.length);
    // With length 5 over an array of 3 this gives 3; with length 2 over an array of 8 it gives 2.
    return wanted < available ? wanted : available;
}

template <class T>
void ResizeItems(dynamic_array<T>& items, uint32_t count)
{
    items.resize_initialized(count);
}

// Keeps the slot's array when it has exactly count elements that count;
// otherwise gives the slot a new array of count null elements. False when no
// array could be made (the slot is then unchanged).
bool FitSlotToCount(ScriptingArraySlot& slot, uint32_t count, ScriptingClassPtr elementClass)
{
    // For count 3, a slot of length 3 over an array of 8 is kept, but length 3 over an array of 2
    // is replaced, since its third element does not exist. For count 0, a slot of length 0 is kept
    // even when its array is null.
    if (slot.length >= 0 && static_cast<uint32_t>(slot.length) == count && (count == 0 || SlotElementCount(slot) == count))
        return true;
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, count);
    if (array == nullptr)
        return false;
    // Array and length change together and only after the allocation succeeded, so the slot never
    // pairs a new length with an old array.
    slot.array = array;
    slot.length = static_cast<int32_t>(count);
    return true;
}

template <class Record>
void RecordArrayFromScripting(NativeElementVector<Record>& out, const ScriptingArraySlot& slot)
{
    // The vector shrinks or grows to the elements really present, so the loop below can index both
    // sides with the same i.
    const uint32_t count = SlotElementCount(slot);
    ResizeItems(out.items, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr* cell = ScriptingArrayGetReference(slot.array, i);
        // A null element keeps its item; nothing is created for it.
        if (*cell != nullptr)
            RecordFromScripting(out.elementClass, cell, out.items[i]);
    }
}

// Two classes are in play: elementClass is the type a new array is allocated with, while
// in.elementClass is the one constructed for null elements. In a newly made array every element is
// null, so each one gets a new object.
template <class Record>
void RecordArrayToScripting(const NativeElementVector<Record>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    const uint32_t count = static_cast<uint32_t>(in.items.size());
    if (!FitSlotToCount(slot, count, elementClass))
        return;
    for (uint32_t i = 0; i < count; ++i)
        RecordToScripting(in.elementClass, in.items[i], ScriptingArrayGetReference(slot.array, i));
}
} // namespace

ScriptingObjectPtr GetOrCreateScriptingObjectInCell(ScriptingClassPtr klass, ScriptingObjectPtr* cell)
{
    // An existing object is returned without looking at klass; the class matters only for an empty
    // cell.
    if (*cell != nullptr)
        return *cell;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    // What the constructor throws is logged; the object is used all the same.
    ScriptingObjectConstructLogged(object);
    *cell = object;
    // A constructor that failed may leave the object without a native record; the record templates
    // test for that and then copy nothing.
    return object;
}

void AnimationCurveFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, AnimationCurve& out)
{
    RecordFromScripting(klass, cell, out);
}

void AnimationCurveToScripting(ScriptingClassPtr klass, const AnimationCurve& in, ScriptingObjectPtr* cell)
{
    RecordToScripting(klass, in, cell);
}

void GradientFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, Gradient& out)
{
    RecordFromScripting(klass, cell, out);
}

void GradientToScripting(ScriptingClassPtr klass, const Gradient& in, ScriptingObjectPtr* cell)
{
    RecordToScripting(klass, in, cell);
}

void RectOffsetFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, RectOffset& out)
{
    RecordFromScripting(klass, cell, out);
}

void RectOffsetToScripting(ScriptingClassPtr klass, const RectOffset& in, ScriptingObjectPtr* cell)
{
    RecordToScripting(klass, in, cell);
}

namespace
{
// A style's managed side rereads what it caches from the record once the
// record was read ("InternalOnAfterDeserialize"); a class without the
// method gets no call, and what the method throws is dropped: the record is
// read all the same. May run on the loading thread.
void CallStyleAfterRead(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    // Looked up on the object's own class rather than the class the converter was given.
    ScriptingMethodPtr method = ScriptingFindMethod(ScriptingObjectGetClass(style), "InternalOnAfterDeserialize", 0);
    if (method == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    // The exception lands in a local that nobody reads, which is how it is dropped.
    ScriptingMethodInvoke(method, style, nullptr, &exception);
}
} // namespace

void GUIStyleFromScripting(ScriptingClassPtr klass, ScriptingObjectPtr* cell, GUIStyle& out)
{
    RecordFromScripting(klass, cell, out);
}

void GUIStyleToScripting(ScriptingClassPtr klass, const GUIStyle& in, ScriptingObjectPtr* cell)
{
    RecordToScripting(klass, in, cell);
    // The cell can still be null here when no object could be made; the callee returns at once in
    // that case.
    CallStyleAfterRead(*cell);
}

void StringFromScripting(ScriptingClassPtr, ScriptingStringPtr string, core::string& out)
{
    // Converted to a native copy first. The strlen below then cuts at the first zero character, so
    // a five-character text with a zero in third place yields its first two characters.
    const core::string text = ScriptingStringToString(string);
    if (text.empty())
        out.deallocate();
    else
        out.assign(text.c_str(), std::strlen(text.c_str()));
}

void StringArrayFromScripting(NativeElementVector<core::string>& out, const ScriptingArraySlot& slot)
{
    const uint32_t count = SlotElementCount(slot);
    ResizeItems(out.items, count);
    // The cells are typed as plain object references, hence the cast; the elements must really be
    // strings, as nothing checks it.
    for (uint32_t i = 0; i < count; ++i)
        StringFromScripting(out.elementClass, reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayGetReference(slot.array, i)), out.items[i]);
}

void StringArrayToScripting(const NativeElementVector<core::string>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    const uint32_t count = static_cast<uint32_t>(in.items.size());
    if (!FitSlotToCount(slot, count, elementClass))
        return;
    // Stores a new string even where the old one has the same text, so script code must not count
    // on the string's identity surviving.
    for (uint32_t i = 0; i < count; ++i)
        ScriptingArraySetReference(slot.array, i, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(in.items[i].c_str())));
}

void AnimationCurveArrayFromScripting(NativeElementVector<AnimationCurve>& out, const ScriptingArraySlot& slot)
{
    RecordArrayFromScripting(out, slot);
}

// When the slot's array is kept, its curve objects are kept too and only their contents change.
void AnimationCurveArrayToScripting(const NativeElementVector<AnimationCurve>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    RecordArrayToScripting(in, slot, elementClass);
}

void GradientArrayFromScripting(NativeElementVector<Gradient>& out, const ScriptingArraySlot& slot)
{
    RecordArrayFromScripting(out, slot);
}

void GradientArrayToScripting(const NativeElementVector<Gradient>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    RecordArrayToScripting(in, slot, elementClass);
}

void RectOffsetArrayFromScripting(NativeElementVector<RectOffset>& out, const ScriptingArraySlot& slot)
{
    RecordArrayFromScripting(out, slot);
}

void RectOffsetArrayToScripting(const NativeElementVector<RectOffset>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    RecordArrayToScripting(in, slot, elementClass);
}

void GUIStyleArrayFromScripting(NativeElementVector<GUIStyle>& out, const ScriptingArraySlot& slot)
{
    RecordArrayFromScripting(out, slot);
}

// Works in two passes: all records are copied first, and only then are the styles told to reread
// theirs.
void GUIStyleArrayToScripting(const NativeElementVector<GUIStyle>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    RecordArrayToScripting(in, slot, elementClass);
    // An empty vector can leave the slot with a null array, so the length is asked for only behind
    // this test.
    const uint32_t count = slot.array != nullptr ? ScriptingArrayLength(slot.array) : 0;
    for (uint32_t i = 0; i < count; ++i)
        CallStyleAfterRead(*ScriptingArrayGetReference(slot.array, i));
}

// Reads only the ID of each element and does not touch the engine object behind it here.
void ObjectArrayFromScripting(NativeElementVector<ObjectReferenceRecord>& out, const ScriptingArraySlot& slot)
{
    const uint32_t count = SlotElementCount(slot);
    ResizeItems(out.items, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (ScriptingObjectPtr element = *ScriptingArrayGetReference(slot.array, i))
            out.items[i].instanceID = ScriptingObjectGetInstanceID(element);
    }
}

void ObjectArrayToScripting(const NativeElementVector<ObjectReferenceRecord>& in, ScriptingArraySlot& slot, ScriptingClassPtr elementClass)
{
    const uint32_t count = static_cast<uint32_t>(in.items.size());
    if (!FitSlotToCount(slot, count, elementClass))
        return;
    // The array itself is passed along with the cell, as the object that contains it. The ID is
    // turned into an object under the vector's class and transfer flags, not the elementClass used
    // for allocating the array.
    for (uint32_t i = 0; i < count; ++i)
        StoreScriptingObjectFromInstanceID(reinterpret_cast<ScriptingObjectPtr>(slot.array), ScriptingArrayGetReference(slot.array, i),
                                           in.items[i].instanceID, in.elementClass, in.transferFlags);
}
