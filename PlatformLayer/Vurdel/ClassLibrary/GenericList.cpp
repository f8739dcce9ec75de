/*
 * Stores the elements of a managed list as raw bytes in one array and moves them by a size looked
 * up from the element class at run time. Managed calls and native callers meet in the same
 * helpers: List_Add forwards to ListAdd, which reserves room, copies the value in and steps the
 * size and version. Growing and sorting replace the array, so an element address is good only
 * until then. The enumerator refers back to its list and leaves stepping and resetting to shared
 * sequence helpers. The declarations at the end bind the functions to their managed signatures.
 */
#include <algorithm>
#include <cstring>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/ClassLibrary/CollectionStorage.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Collections.Generic.List`1 and its enumerator: one body for every
// element type, values copied by the element class's size.
namespace vurdel
{
namespace
{
using namespace collections;

// Has no type parameter of its own, so the element class has to be asked of the list it points to.
struct ListEnumerator_t : VurdelObject
{
    VurdelList* list;
    int32_t index;
    int32_t version;
};

VurdelClass* ListElement(VurdelList* self)
{
    return GenericArgumentClass(self, 0);
}

// Makes room for needed elements but leaves size and version alone. A null array counts as
// capacity 0. When it grows, items points at another array, so callers must take Slot addresses
// after this call and not before.
void ListReserve(VurdelList* self, int32_t needed)
{
    const int32_t capacity = self->items != nullptr ? static_cast<int32_t>(self->items->maxLength) : 0;
    if (needed > capacity)
        self->items = Grown(ListElement(self), self->items, self->size, GrownCapacity(capacity, needed));
}

// Starts with a zero-length array, so the first Add already goes through growth.
void List_ctor(VurdelList* self) { self->items = NewArray(ListElement(self), 0); }
void List_ctorCapacity(VurdelList* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(List_ctorCapacity);
    if (capacity < 0)
        RaiseOutOfRange("capacity", "Non-negative number required.");
    self->items = NewArray(ListElement(self), capacity);
}
int32_t List_get_Count(VurdelList* self) { return self->size; }
int32_t List_get_Capacity(VurdelList* self) { return self->items != nullptr ? static_cast<int32_t>(self->items->maxLength) : 0; }
void List_set_Capacity(VurdelList* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(List_set_Capacity);
    // A capacity equal to the size is accepted and drops the spare slots; a smaller one would cut
    // off live elements.
    if (capacity < self->size)
        RaiseOutOfRange("value", "capacity was less than the current size.");
    self->items = Grown(ListElement(self), self->items, self->size, capacity);
}
// The result goes through an address because the size of T is known only at run time. For a
// reference type the bytes copied are the pointer itself.
void List_get_Item(VurdelList* self, int32_t index, GenericResult result)
{
    VURDEL_METHOD_FRAME(List_get_Item);
    CheckIndex(index, self->size);
    CopyElement(result.address, Slot(self->items, index), SizeOf(ListElement(self)));
}
void List_set_Item(VurdelList* self, int32_t index, GenericArgument value)
{
    VURDEL_METHOD_FRAME(List_set_Item);
    CheckIndex(index, self->size);
    std::memcpy(Slot(self->items, index), value.address, SizeOf(ListElement(self)));
    // Overwriting an element counts as a change just like adding or removing one, so the version
    // steps although the size stays.
    ++self->version;
}
void List_Add(VurdelList* self, GenericArgument value)
{
    ListAdd(self, value.address);
}
void List_Insert(VurdelList* self, int32_t index, GenericArgument value)
{
    VURDEL_METHOD_FRAME(List_Insert);
    // An index equal to the size is allowed here, unlike in RemoveAt, and appends: the move below
    // then covers zero bytes.
    if (index < 0 || index > self->size)
        RaiseOutOfRange("index", "Index must be within the bounds of the List.");
    ListReserve(self, self->size + 1);
    const size_t size = SizeOf(ListElement(self));
    // Source and target overlap, so this has to be memmove. With size 4 and index 1, three
    // elements go from slots 1 to 3 into slots 2 to 4, which is why room for one more is reserved
    // first.
    std::memmove(Slot(self->items, index + 1), Slot(self->items, index), static_cast<size_t>(self->size - index) * size);
    std::memcpy(Slot(self->items, index), value.address, size);
    ++self->size;
    ++self->version;
}
void List_RemoveAt(VurdelList* self, int32_t index)
{
    VURDEL_METHOD_FRAME(List_RemoveAt);
    CheckIndex(index, self->size);
    const size_t size = SizeOf(ListElement(self));
    // Closes the gap: with size 5 and index 1, the three elements behind it move down by one.
    // Removing the last element moves zero bytes.
    std::memmove(Slot(self->items, index), Slot(self->items, index + 1), static_cast<size_t>(self->size - index - 1) * size);
    // The size drops before the clearing, so that it is the index of the slot just vacated.
    --self->size;
    // The vacated slot must not keep an object alive.
    std::memset(Slot(self->items, self->size), 0, size);
    ++self->version;
}
// A linear search that returns the first match, or -1. Because it compares with ValuesEqual,
// strings match by their text, a NaN can be found, and null matches a null element.
int32_t List_IndexOf(VurdelList* self, GenericArgument value)
{
    VurdelClass* element = ListElement(self);
    for (int32_t i = 0; i < self->size; ++i)
    {
        if (ValuesEqual(element, Slot(self->items, i), value.address))
            return i;
    }
    return -1;
}
bool List_Contains(VurdelList* self, GenericArgument value) { return List_IndexOf(self, value) >= 0; }
bool List_Remove(VurdelList* self, GenericArgument value)
{
    // Only the first equal element goes; later duplicates stay.
    const int32_t index = List_IndexOf(self, value);
    if (index < 0)
        return false;
    List_RemoveAt(self, index);
    return true;
}
// Slots past the size are never read, so only slots that hold managed
// pointers are cleared (the collector would keep their objects alive).
void List_Clear(VurdelList* self)
{
    // With a size of 0 the array is not touched at all, so it may be null here. The array itself
    // is kept, and with it the capacity.
    const VurdelClass* element = self->size > 0 ? self->items->klass->elementClass : nullptr;
    if (element != nullptr && (!element->isValueType || element->hasReferences))
        ClearElements(VurdelArrayElements(self->items), static_cast<size_t>(self->size), SizeOf(element));
    self->size = 0;
    ++self->version;
}
VurdelArray* List_ToArray(VurdelList* self)
{
    // Asks for a capacity equal to the size, so the spare slots of the list do not show up in the
    // result.
    return Grown(ListElement(self), self->items, self->size, self->size);
}
void List_Reverse(VurdelList* self)
{
    const size_t size = SizeOf(ListElement(self));
    // One element's worth of bytes serves as the swap space, since the element size is not known
    // at compile time.
    std::vector<char> swap(size);
    // The indexes close in from both ends: with 5 elements, 0 swaps with 4 and 1 with 3, and the
    // middle one stays. For an empty list j starts at -1 and the loop does not run.
    for (int32_t i = 0, j = self->size - 1; i < j; ++i, --j)
    {
        std::memcpy(swap.data(), Slot(self->items, i), size);
        std::memcpy(Slot(self->items, i), Slot(self->items, j), size);
        std::memcpy(Slot(self->items, j), swap.data(), size);
    }
    ++self->version;
}
void List_Sort(VurdelList* self, VurdelObject* comparison)
{
    VURDEL_METHOD_FRAME(List_Sort);
    if (comparison == nullptr)
        Raise(vurdel_get_exception_argument_null("comparison"));
    VurdelClass* element = ListElement(self);
    const size_t size = SizeOf(element);
    // The order is worked out on positions first, so a comparison that throws
    // leaves the list as it was.
    std::vector<int32_t> order(static_cast<size_t>(self->size));
    for (int32_t i = 0; i < self->size; ++i)
        order[static_cast<size_t>(i)] = i;
    // Held in a local so that the comparisons and the final copy read from the same array.
    VurdelArray* items = self->items;
    // Stable: elements the comparison holds equal keep their order, so one
    // list sorts the same way every time.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        // A value type is passed as the address of its slot, a reference type as the reference
        // read out of the slot.
        void* arguments[] = {element->isValueType ? static_cast<void*>(Slot(items, a)) : *reinterpret_cast<void**>(Slot(items, a)),
                             element->isValueType ? static_cast<void*>(Slot(items, b)) : *reinterpret_cast<void**>(Slot(items, b))};
        // The delegate's int comes back boxed. Only a negative number means that a goes before b;
        // zero and positive both answer false, as a strict ordering requires.
        VurdelObject* result = InvokeDelegate(comparison, arguments);
        int32_t compared = 0;
        std::memcpy(&compared, VurdelBoxedValue(result), sizeof(compared));
        return compared < 0;
    });
    // The new array has the old length, so sorting does not change the capacity. For 30, 10, 20
    // the order is 1, 2, 0: slot 0 takes the element at position 1, and so on. Writing in place
    // would overwrite elements still to be copied.
    VurdelArray* sorted = NewArray(element, static_cast<intptr_t>(items->maxLength));
    for (int32_t i = 0; i < self->size; ++i)
        std::memcpy(Slot(sorted, i), Slot(items, order[static_cast<size_t>(i)]), size);
    self->items = sorted;
    ++self->version;
}
// The member pointer tells the shared helper which field of the new enumerator receives the list.
VurdelObject* List_GetEnumerator(VurdelList* self) { return NewEnumerator(self, &ListEnumerator_t::list); }

bool ListEnumerator_MoveNext(ListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ListEnumerator_MoveNext);
    return SequenceMoveNext(self);
}
VurdelObject* ListEnumerator_get_Current(ListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ListEnumerator_get_Current);
    char* slot = SequenceCurrent(self);
    VurdelClass* element = ListElement(self->list);
    // Current is declared as object, so a value type is boxed again on each read, while a
    // reference is returned straight from the slot.
    return element->isValueType ? Box(element, slot) : *reinterpret_cast<VurdelObject**>(slot);
}
void ListEnumerator_Reset(ListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ListEnumerator_Reset);
    SequenceReset(self);
}
// The enumerator holds nothing to release; the method is there because the class declares
// IDisposable.
void ListEnumerator_Dispose(ListEnumerator_t*) {}
}

// Lets native code create a list without running a managed constructor, so it sets the array
// itself. The capacity is passed on unchecked and must not be negative.
VurdelList* NewList(VurdelClass* elementClass, int32_t capacity)
{
    VurdelList* list = NewGenericCollection<VurdelList>(elementClass);
    list->items = NewArray(elementClass, capacity);
    return list;
}

void ListAdd(VurdelList* list, const void* value)
{
    CheckNotNull(list);
    // Reserving comes first because it may replace the array. The copy then goes to the slot at
    // the old size, the first free one, and the size steps only afterwards. The value is the
    // address of the element's bytes; for a reference type, the address of a variable holding the
    // reference.
    ListReserve(list, list->size + 1);
    CopyElement(Slot(list->items, list->size), value, SizeOf(ListElement(list)));
    ++list->size;
    ++list->version;
}

// Hands out the slot itself, not a copy. The address goes stale once the array is replaced, for
// instance by an Add beyond the capacity or by a sort, and writing through it does not step the
// version.
void* ListElementAddress(VurdelList* list, int32_t index)
{
    CheckNotNull(list);
    CheckIndex(index, list->size);
    return Slot(list->items, index);
}

VURDEL_CLASS(VurdelList, "mscorlib.dll", "[Serializable] public class System.Collections.Generic.List<T> : IEnumerable")
{
    // The item array must be the second field: the engine's list readers
    // take it by position.
    VURDEL_CONSTANT("private const int _defaultCapacity = 4");
    VURDEL_FIELD("private T[] _items", items);
    VURDEL_FIELD("private int _size", size);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", List_ctor);
    VURDEL_METHOD("public .ctor(int capacity)", List_ctorCapacity);
    VURDEL_METHOD("public int get_Count()", List_get_Count);
    VURDEL_METHOD("public int get_Capacity()", List_get_Capacity);
    VURDEL_METHOD("public void set_Capacity(int value)", List_set_Capacity);
    // The managed T return value has no counterpart in the function's return type: List_get_Item
    // returns void and writes to the GenericResult passed last.
    VURDEL_METHOD("public T get_Item(int index)", List_get_Item);
    VURDEL_METHOD("public void set_Item(int index, T value)", List_set_Item);
    VURDEL_METHOD("public void Add(T item)", List_Add);
    VURDEL_METHOD("public void Insert(int index, T item)", List_Insert);
    VURDEL_METHOD("public void RemoveAt(int index)", List_RemoveAt);
    VURDEL_METHOD("public bool Remove(T item)", List_Remove);
    VURDEL_METHOD("public bool Contains(T item)", List_Contains);
    VURDEL_METHOD("public int IndexOf(T item)", List_IndexOf);
    VURDEL_METHOD("public void Clear()", List_Clear);
    VURDEL_METHOD("public T[] ToArray()", List_ToArray);
    VURDEL_METHOD("public void Reverse()", List_Reverse);
    VURDEL_METHOD("public void Sort(Comparison<T> comparison)", List_Sort);
    VURDEL_METHOD("public IEnumerator GetEnumerator()", List_GetEnumerator);
}

VURDEL_CLASS(ListEnumerator_t, "mscorlib.dll", "internal sealed class System.Collections.Generic.ListEnumerator : IEnumerator, IDisposable")
{
    // Declared as object, since a class without a type parameter cannot name List<T>.
    VURDEL_FIELD("private object _list", list);
    VURDEL_FIELD("private int _index", index);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public bool MoveNext()", ListEnumerator_MoveNext);
    VURDEL_METHOD("public object get_Current()", ListEnumerator_get_Current);
    VURDEL_METHOD("public void Reset()", ListEnumerator_Reset);
    VURDEL_METHOD("public void Dispose()", ListEnumerator_Dispose);
}
}
