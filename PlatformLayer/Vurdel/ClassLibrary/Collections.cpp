/*
 * Implements managed collection classes over raw element bytes: methods find a slot with Slot and
 * copy or clear it by the size of the element class, which comes from GenericArgumentClass for
 * generic types and from Corlib().object for the others. Growth does not happen in place;
 * GrownCapacity picks a length and a new array takes over, so a slot address taken earlier still
 * points into the old one. Dictionary`2 and Hashtable run the same functions, told apart by a
 * Hashing value. Operations that alter contents bump a version, which enumerators compare with
 * their own copy. The VURDEL_CLASS blocks at the end tie the functions to managed signatures.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// The collections: List`1, Dictionary`2, Queue`1 and Stack`1 (one body for every
// element type: values are copied by the element class's size), their
// non-generic interfaces, ArrayList and Hashtable.
namespace vurdel
{
namespace
{
constexpr const char kIndexOutOfRange[] = "Index was out of range. Must be non-negative and less than the size of the collection.";
constexpr const char kCollectionModified[] = "Collection was modified; enumeration operation may not execute.";

// The generic dictionary has the hash table's layout.
struct GenericDictionary_t : VurdelDictionary
{
};

struct ListEnumerator_t : VurdelObject
{
    // The live list, not a snapshot: elements are read through it at each step.
    VurdelList* list;
    // -1 before the first MoveNext, the list's size once the end was reached.
    int32_t index;
    // The list's version when the enumerator was made; a difference means the list was altered
    // since.
    int32_t version;
};

// Bytes one element takes inside an array: a reference's width for classes, the whole value for
// value types. The result is size_t so that products with element counts are worked out in that
// width.
size_t SizeOf(const VurdelClass* element)
{
    return static_cast<size_t>(element->arrayElementSize);
}

// Finds an element by the stride of the array's own element class. No bounds are tested here, so
// callers check the index first; insert and remove also form the address one past the last used
// slot.
char* Slot(VurdelArray* array, int32_t index)
{
    return static_cast<char*>(VurdelArrayElements(array)) + static_cast<size_t>(index) * SizeOf(array->klass->elementClass);
}

// Most elements are references: a word is moved or cleared in place, with
// no library call for a size only known at run time.
void CopyElement(void* to, const void* from, size_t size)
{
    // The test is on size alone, so a value type exactly as wide as a pointer takes this path too.
    // Going through a local word with memcpy asks nothing of the alignment or the type of either
    // side.
    if (size == sizeof(void*))
    {
        void* word;
        std::memcpy(&word, from, sizeof(word));
        std::memcpy(to, &word, sizeof(word));
        return;
    }
    std::memcpy(to, from, size);
}
void ClearElements(void* first, size_t count, size_t size)
{
    // Popping one reference writes a single null here, while clearing nine references goes to
    // memset.
    if (size == sizeof(void*) && count <= 8)
    {
        void** words = static_cast<void**>(first);
        for (size_t i = 0; i < count; ++i)
            words[i] = nullptr;
        return;
    }
    std::memset(first, 0, count * size);
}

// A new array of the element class holding the first `count` elements of `old`.
VurdelArray* Grown(VurdelClass* element, VurdelArray* old, int32_t count, int32_t capacity)
{
    // The capacity must be at least count, because the copy below is not clipped to the new
    // length.
    VurdelArray* array = NewArray(element, capacity);
    // A list may have no array yet, and an empty source has nothing to copy; both simply give the
    // fresh array.
    if (old != nullptr && count > 0)
        std::memcpy(VurdelArrayElements(array), VurdelArrayElements(old), static_cast<size_t>(count) * SizeOf(element));
    return array;
}

// Doubles the capacity, starting from 4, but goes straight to the needed length if that is larger:
// (0, 1) gives 4, (4, 5) gives 8 and (4, 20) gives 20.
int32_t GrownCapacity(int32_t current, int32_t needed)
{
    // Doubled in 64 bits so that it cannot overflow: 1500000000 becomes 3000000000, which the last
    // line cuts to 2147483647.
    int64_t capacity = current == 0 ? 4 : static_cast<int64_t>(current) * 2;
    capacity = std::max<int64_t>(capacity, needed);
    return static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX));
}

// ---- List<T> ----------------------------------------------------------------

VurdelClass* ListElement(VurdelList* self)
{
    return GenericArgumentClass(self, 0);
}

// Makes room for `needed` elements, treating a missing array as capacity zero. It may replace
// items, so it has to run before a slot address is taken. Size and version stay as they are.
void ListReserve(VurdelList* self, int32_t needed)
{
    const int32_t capacity = self->items != nullptr ? static_cast<int32_t>(self->items->maxLength) : 0;
    if (needed > capacity)
        self->items = Grown(ListElement(self), self->items, self->size, GrownCapacity(capacity, needed));
}

// Accepts 0 to size - 1, so an empty collection rejects every index. Slot does no test of its own,
// which makes this the guard before a read or write. The insert methods test for themselves
// because they also allow index == size.
void CheckIndex(int32_t index, int32_t size)
{
    if (index < 0 || index >= size)
        RaiseOutOfRange("index", kIndexOutOfRange);
}

// Starts with an empty array rather than null; the first Add then grows it to 4 slots.
void List_ctor(VurdelList* self) { self->items = NewArray(ListElement(self), 0); }
void List_ctorCapacity(VurdelList* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(List_ctorCapacity);
    if (capacity < 0)
        RaiseOutOfRange("capacity", "Non-negative number required.");
    self->items = NewArray(ListElement(self), capacity);
}
int32_t List_get_Count(VurdelList* self) { return self->size; }
// Counts a list without an array as having no capacity, as ListReserve does.
int32_t List_get_Capacity(VurdelList* self) { return self->items != nullptr ? static_cast<int32_t>(self->items->maxLength) : 0; }
// Sets the exact capacity, which may shrink the array down to the current size but no further. A
// new array is made even if the length is unchanged. The version is not bumped: an enumerator
// reads through the list and finds the same elements in the new array.
void List_set_Capacity(VurdelList* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(List_set_Capacity);
    if (capacity < self->size)
        RaiseOutOfRange("value", "capacity was less than the current size.");
    self->items = Grown(ListElement(self), self->items, self->size, capacity);
}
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
    // Replacing an element counts as a modification, so an enumeration under way raises at its
    // next MoveNext.
    ++self->version;
}
void List_Add(VurdelList* self, GenericArgument value)
{
    ListAdd(self, value.address);
}
// An index equal to the size is allowed and appends.
void List_Insert(VurdelList* self, int32_t index, GenericArgument value)
{
    VURDEL_METHOD_FRAME(List_Insert);
    if (index < 0 || index > self->size)
        RaiseOutOfRange("index", "Index must be within the bounds of the List.");
    // Reserve first: the addresses below must lie in the array that will hold the result.
    ListReserve(self, self->size + 1);
    const size_t size = SizeOf(ListElement(self));
    // Opens a gap by moving the tail up one slot; the ranges overlap, hence memmove. With size 3
    // and index 1, two elements go from slots 1 and 2 to slots 2 and 3. With index 3 nothing
    // moves.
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
    // Closes the gap by moving the tail down. With size 4 and index 1, slots 2 and 3 move to 1 and
    // 2, and slot 3 is the one cleared below. Removing the last element moves nothing.
    std::memmove(Slot(self->items, index), Slot(self->items, index + 1), static_cast<size_t>(self->size - index - 1) * size);
    --self->size;
    // The vacated slot must not keep an object alive.
    std::memset(Slot(self->items, self->size), 0, size);
    ++self->version;
}
// Scans from the front with ValuesEqual under the element class's rules and gives the first match,
// or -1 if there is none.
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
// Takes out the first equal element; later duplicates stay. With no match the list and its version
// are untouched.
bool List_Remove(VurdelList* self, GenericArgument value)
{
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
    // The array is looked at only if there are elements, so an empty list without an array passes
    // through.
    const VurdelClass* element = self->size > 0 ? self->items->klass->elementClass : nullptr;
    // A value type counts too when it has reference fields. A list of plain integers skips the
    // clearing, and its old bytes remain until overwritten.
    if (element != nullptr && (!element->isValueType || element->hasReferences))
        ClearElements(VurdelArrayElements(self->items), static_cast<size_t>(self->size), SizeOf(element));
    self->size = 0;
    ++self->version;
}
// A new array of exactly the list's size, with no spare slots; changing it does not affect the
// list.
VurdelArray* List_ToArray(VurdelList* self)
{
    return Grown(ListElement(self), self->items, self->size, self->size);
}
// Swaps pairs from both ends inward: with 5 elements, slots 0 and 4, then 1 and 3, while the
// middle one stays. One buffer of an element's size serves every swap, since that size is known
// only at run time.
void List_Reverse(VurdelList* self)
{
    const size_t size = SizeOf(ListElement(self));
    std::vector<char> swap(size);
    for (int32_t i = 0, j = self->size - 1; i < j; ++i, --j)
    {
        std::memcpy(swap.data(), Slot(self->items, i), size);
        std::memcpy(Slot(self->items, i), Slot(self->items, j), size);
        std::memcpy(Slot(self->items, j), swap.data(), size);
    }
    ++self->version;
}
// Sorts by a comparison delegate in three steps: list the positions, sort the positions, then
// build a new array from them. The list's own array is not written to, and the sorted one is put
// in place at the very end.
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
    VurdelArray* items = self->items;
    // Stable, so elements that compare as equal keep their earlier order. The predicate is true
    // for a negative result only, as a strict less-than has to be.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        // The delegate call takes a pointer to the data of a value type but the reference itself
        // for an object, so the slot's address is passed for the first and the slot's content for
        // the second.
        void* arguments[] = {element->isValueType ? static_cast<void*>(Slot(items, a)) : *reinterpret_cast<void**>(Slot(items, a)),
                             element->isValueType ? static_cast<void*>(Slot(items, b)) : *reinterpret_cast<void**>(Slot(items, b))};
        // The delegate's int comes back boxed and is read out of the box.
        VurdelObject* result = InvokeDelegate(comparison, arguments);
        int32_t compared = 0;
        std::memcpy(&compared, VurdelBoxedValue(result), sizeof(compared));
        return compared < 0;
    });
    // Keeps the old capacity, so sorting does not use up the spare room. With order {2, 0, 1},
    // slot 0 of the new array receives old slot 2.
    VurdelArray* sorted = NewArray(element, static_cast<intptr_t>(items->maxLength));
    for (int32_t i = 0; i < self->size; ++i)
        std::memcpy(Slot(sorted, i), Slot(items, order[static_cast<size_t>(i)]), size);
    self->items = sorted;
    ++self->version;
}
// The enumerator starts before the first element and carries the version it was made at; making
// one does not change the list.
VurdelObject* List_GetEnumerator(VurdelList* self)
{
    ListEnumerator_t* enumerator = reinterpret_cast<ListEnumerator_t*>(NewObject(ClassOf<ListEnumerator_t>()));
    enumerator->list = self;
    enumerator->index = -1;
    enumerator->version = self->version;
    return enumerator;
}

// The enumerators of List<T> and ArrayList: a list with items, size and
// version, a position and the version the enumeration started at.
template <typename Enumerator>
bool SequenceMoveNext(Enumerator* self)
{
    // Tested before the position moves, so even a step that would only have reported the end
    // raises after a modification.
    if (self->version != self->list->version)
        RaiseInvalidOperation(kCollectionModified);
    // With 2 elements the index goes -1, 0, 1; the third call parks it at 2 and returns false, as
    // do further calls. An empty list goes from -1 straight to 0 and returns false.
    if (self->index + 1 >= self->list->size)
    {
        self->index = self->list->size;
        return false;
    }
    ++self->index;
    return true;
}
// The current element's slot.
template <typename Enumerator>
char* SequenceCurrent(Enumerator* self)
{
    // Covers both ends: -1 before the first MoveNext, and the size after the last. The version is
    // left to MoveNext and Reset.
    if (self->index < 0 || self->index >= self->list->size)
        RaiseInvalidOperation("Enumeration has either not started or has already finished.");
    // The array is fetched from the list at each call, so one swapped in by a capacity change is
    // picked up.
    return Slot(self->list->items, self->index);
}
template <typename Enumerator>
void SequenceReset(Enumerator* self)
{
    // The stored version is not renewed, so an enumerator whose list was modified cannot be
    // restarted; a new one has to be made.
    if (self->version != self->list->version)
        RaiseInvalidOperation(kCollectionModified);
    self->index = -1;
}

bool ListEnumerator_MoveNext(ListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ListEnumerator_MoveNext);
    return SequenceMoveNext(self);
}
// The managed signature returns object, so a value type is boxed into a new object at each call,
// while a reference is handed over as it is.
VurdelObject* ListEnumerator_get_Current(ListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ListEnumerator_get_Current);
    char* slot = SequenceCurrent(self);
    VurdelClass* element = ListElement(self->list);
    return element->isValueType ? Box(element, slot) : *reinterpret_cast<VurdelObject**>(slot);
}
void ListEnumerator_Reset(ListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ListEnumerator_Reset);
    SequenceReset(self);
}
// The enumerator holds nothing but managed references and integers, so there is nothing to
// release; the method is there for the IDisposable the class declares.
void ListEnumerator_Dispose(ListEnumerator_t*) {}

// ---- Stack<T> ---------------------------------------------------------------

VurdelClass* StackElement(VurdelStack* self)
{
    return GenericArgumentClass(self, 0);
}
// Push reads the array's length without a null test, so the array has to exist from construction
// on.
void Stack_ctor(VurdelStack* self) { self->array = NewArray(StackElement(self), 0); }
int32_t Stack_get_Count(VurdelStack* self) { return self->size; }
void Stack_Push(VurdelStack* self, GenericArgument value)
{
    const int32_t capacity = static_cast<int32_t>(self->array->maxLength);
    // Happens only when the array is full: the first Push goes from 0 to 4 slots, the fifth from 4
    // to 8.
    if (self->size == capacity)
        self->array = Grown(StackElement(self), self->array, self->size, GrownCapacity(capacity, self->size + 1));
    // The array's element class is the stack's: its size is read from the
    // array at hand rather than through the generic arguments.
    CopyElement(Slot(self->array, self->size), value.address, SizeOf(self->array->klass->elementClass));
    ++self->size;
    ++self->version;
}
// Copies the top element, in slot size - 1, and leaves size and version alone.
void Stack_Peek(VurdelStack* self, GenericResult result)
{
    VURDEL_METHOD_FRAME(Stack_Peek);
    if (self->size == 0)
        RaiseInvalidOperation("Stack empty.");
    std::memcpy(result.address, Slot(self->array, self->size - 1), SizeOf(StackElement(self)));
}
void Stack_Pop(VurdelStack* self, GenericResult result)
{
    VURDEL_METHOD_FRAME(Stack_Pop);
    if (self->size == 0)
        RaiseInvalidOperation("Stack empty.");
    const size_t size = SizeOf(self->array->klass->elementClass);
    // Lowered first, so that the new size is the index of the element being taken: with 3
    // elements, slot 2 is copied out and cleared.
    --self->size;
    char* slot = Slot(self->array, self->size);
    CopyElement(result.address, slot, size);
    // Cleared after the copy, or the result would be zeros. A reference left here would keep its
    // object alive until the slot was reused.
    ClearElements(slot, 1, size);
    ++self->version;
}
// Clears the used slots only; those above the size are zero already, because Pop clears what it
// vacates. The array keeps its capacity.
void Stack_Clear(VurdelStack* self)
{
    std::memset(VurdelArrayElements(self->array), 0, static_cast<size_t>(self->size) * SizeOf(StackElement(self)));
    self->size = 0;
    ++self->version;
}
// Compares from the bottom of the stack up, and stops at the first equal element.
bool Stack_Contains(VurdelStack* self, GenericArgument value)
{
    VurdelClass* element = StackElement(self);
    for (int32_t i = 0; i < self->size; ++i)
    {
        if (ValuesEqual(element, Slot(self->array, i), value.address))
            return true;
    }
    return false;
}
VurdelArray* Stack_ToArray(VurdelStack* self)
{
    // Top first, the order Pop gives.
    VurdelClass* element = StackElement(self);
    VurdelArray* result = NewArray(element, self->size);
    // With 3 elements, slot 0 of the result receives stack slot 2 and slot 2 receives stack slot
    // 0.
    for (int32_t i = 0; i < self->size; ++i)
        std::memcpy(Slot(result, i), Slot(self->array, self->size - 1 - i), SizeOf(element));
    return result;
}

// ---- Dictionary<TKey, TValue> and Hashtable ---------------------------------

struct Hashing
{
    // Decides the key stride, whether null keys have to be refused, and how keys are hashed and
    // compared.
    VurdelClass* key;
    // Gives the stride of the values array and how ContainsValue compares.
    VurdelClass* value;
};

// Key and value classes of a Dictionary, read from the object's generic arguments 0 and 1.
Hashing GenericHashing(VurdelDictionary* self)
{
    return Hashing{GenericArgumentClass(self, 0), GenericArgumentClass(self, 1)};
}

// A Hashtable has no generic arguments, so both sides are treated as plain object references.
Hashing ObjectHashing()
{
    return Hashing{Corlib().object, Corlib().object};
}

// Unchecked access to an int array. It returns a reference, so the same call serves for reading
// and for writing.
int32_t& IntAt(VurdelArray* array, int32_t index)
{
    return static_cast<int32_t*>(VurdelArrayElements(array))[index];
}

// Sets up an empty table. Entry i is spread over hashCodes, next, keys and values at index i,
// while buckets holds the start of each chain. Links are stored as index + 1, so a zero means none
// and a new bucket array has to read as zeros.
void Initialise(VurdelDictionary* self, const Hashing& hashing, int32_t capacity)
{
    // At least 3 slots, so that taking a hash modulo the bucket count never divides by zero.
    const int32_t size = std::max(capacity, 3);
    self->buckets = NewArray(Corlib().int32, size);
    self->hashCodes = NewArray(Corlib().int32, size);
    self->next = NewArray(Corlib().int32, size);
    self->keys = NewArray(hashing.key, size);
    self->values = NewArray(hashing.value, size);
    self->count = 0;
    self->freeList = 0;
    self->freeCount = 0;
}

// Hashes the key found at the given address. For reference types that address holds the reference,
// which is read first to refuse a null key.
int32_t HashOf(const Hashing& hashing, const void* key)
{
    if (!hashing.key->isValueType && *static_cast<VurdelObject* const*>(key) == nullptr)
        Raise(vurdel_get_exception_argument_null("key"));
    // Dropping the sign bit keeps hash codes from 0 up. That makes the modulo a valid bucket and
    // leaves -1 free to mark a removed entry.
    return ValueHashCode(hashing.key, key) & 0x7FFFFFFF;
}

// Follows one bucket's chain and returns the entry's index, or -1. The hash must come from HashOf
// for this same key, otherwise the wrong chain is searched.
int32_t FindEntryOfHash(VurdelDictionary* self, const Hashing& hashing, const void* key, int32_t hash)
{
    const int32_t buckets = static_cast<int32_t>(self->buckets->maxLength);
    // The - 1 undoes the stored index + 1: a link of 1 is entry 0, and a link of 0 becomes -1 and
    // ends the walk.
    for (int32_t i = IntAt(self->buckets, hash % buckets) - 1; i >= 0; i = IntAt(self->next, i) - 1)
    {
        // Hash codes are compared first, so ValuesEqual runs only for entries whose full hash
        // agrees, not for others that merely share the bucket.
        if (IntAt(self->hashCodes, i) == hash && ValuesEqual(hashing.key, Slot(self->keys, i), key))
            return i;
    }
    return -1;
}

int32_t FindEntry(VurdelDictionary* self, const Hashing& hashing, const void* key)
{
    return FindEntryOfHash(self, hashing, key, HashOf(hashing, key));
}

// Moves the table to longer arrays and rebuilds the chains, as a bucket number depends on the
// bucket count. Insert calls it when the arrays are full and the free list is empty. Entries keep
// their indexes.
void Resize(VurdelDictionary* self, const Hashing& hashing)
{
    // Double the count, made odd by the low bit: 3 entries give 6 | 1 = 7 slots, and 7 give 14 | 1
    // = 15.
    const int32_t size = GrownCapacity(self->count, self->count + 1) | 1;
    VurdelArray* buckets = NewArray(Corlib().int32, size);
    VurdelArray* hashCodes = Grown(Corlib().int32, self->hashCodes, self->count, size);
    VurdelArray* next = Grown(Corlib().int32, self->next, self->count, size);
    VurdelArray* keys = Grown(hashing.key, self->keys, self->count, size);
    VurdelArray* values = Grown(hashing.value, self->values, self->count, size);
    for (int32_t i = 0; i < self->count; ++i)
    {
        // A removed entry has hash code -1 and belongs to no chain.
        if (IntAt(hashCodes, i) < 0)
            continue;
        // The stored hash is reused, so no key is hashed again. A hash of 10 was in bucket 1 of 3
        // and goes to bucket 3 of 7.
        const int32_t bucket = IntAt(hashCodes, i) % size;
        // The copied link belonged to the old chains; it is replaced by the head of the new one,
        // and the entry then becomes the head itself.
        IntAt(next, i) = IntAt(buckets, bucket);
        IntAt(buckets, bucket) = i + 1;
    }
    // The new arrays are put in place together once they are complete; until here the table still
    // uses the old ones.
    self->buckets = buckets;
    self->hashCodes = hashCodes;
    self->next = next;
    self->keys = keys;
    self->values = values;
}

// The key is hashed once, for the search and the new entry.
void Insert(VurdelDictionary* self, const Hashing& hashing, const void* key, const void* value, bool add)
{
    const int32_t hash = HashOf(hashing, key);
    const int32_t existing = FindEntryOfHash(self, hashing, key, hash);
    if (existing >= 0)
    {
        // Add refuses a key that is present, while set_Item replaces its value.
        if (add)
            RaiseArgument("An item with the same key has already been added.");
        // Only the value is written; the key stored first remains, even if the new one is a
        // different object that compares as equal.
        std::memcpy(Slot(self->values, existing), value, SizeOf(hashing.value));
        ++self->version;
        return;
    }
    int32_t index;
    // Slots of removed entries are used up before the table grows. The free list is chained
    // through next, and the latest removal is reused first.
    if (self->freeCount > 0)
    {
        index = self->freeList - 1;
        self->freeList = IntAt(self->next, index);
        --self->freeCount;
    }
    else
    {
        // keys has the same length as the other arrays, so this means that no slot is left in any
        // of them.
        if (self->count == static_cast<int32_t>(self->keys->maxLength))
            Resize(self, hashing);
        index = self->count++;
    }
    // Worked out after the possible Resize, which changes the bucket count.
    const int32_t bucket = hash % static_cast<int32_t>(self->buckets->maxLength);
    IntAt(self->hashCodes, index) = hash;
    // The old head has to be saved as this entry's link before the bucket is pointed at the entry,
    // or the rest of the chain would be lost.
    IntAt(self->next, index) = IntAt(self->buckets, bucket);
    std::memcpy(Slot(self->keys, index), key, SizeOf(hashing.key));
    std::memcpy(Slot(self->values, index), value, SizeOf(hashing.value));
    IntAt(self->buckets, bucket) = index + 1;
    ++self->version;
}

// Unlinks the entry with this key and puts its slot on the free list. Returns false, with the
// version unchanged, when the key is absent. count does not go down, since it is the number of
// slots ever handed out since the last clear.
bool Erase(VurdelDictionary* self, const Hashing& hashing, const void* key)
{
    const int32_t hash = HashOf(hashing, key);
    const int32_t bucket = hash % static_cast<int32_t>(self->buckets->maxLength);
    int32_t previous = -1;
    // Remembers the entry before the current one, because chains link forward only; the step also
    // runs on continue.
    for (int32_t i = IntAt(self->buckets, bucket) - 1; i >= 0; previous = i, i = IntAt(self->next, i) - 1)
    {
        if (IntAt(self->hashCodes, i) != hash || !ValuesEqual(hashing.key, Slot(self->keys, i), key))
            continue;
        // The first entry of a chain is unlinked from the bucket, a later one from its
        // predecessor. This comes before the entry's own link is reused for the free list.
        if (previous < 0)
            IntAt(self->buckets, bucket) = IntAt(self->next, i);
        else
            IntAt(self->next, previous) = IntAt(self->next, i);
        // Marks the slot as free for loops that go over entries by index, such as ContainsValue
        // and the Hashtable enumerator.
        IntAt(self->hashCodes, i) = -1;
        IntAt(self->next, i) = self->freeList;
        // Zeroed so that the removed key and value do not keep objects alive.
        std::memset(Slot(self->keys, i), 0, SizeOf(hashing.key));
        std::memset(Slot(self->values, i), 0, SizeOf(hashing.value));
        self->freeList = i + 1;
        ++self->freeCount;
        ++self->version;
        return true;
    }
    return false;
}

// Empties the table but keeps its capacity. Zeroed buckets cut off every chain. The hashCodes and
// next arrays are left as they are: with count at zero their contents are out of reach, and Insert
// writes both before linking an entry.
void ClearEntries(VurdelDictionary* self, const Hashing& hashing)
{
    const int32_t size = static_cast<int32_t>(self->buckets->maxLength);
    std::memset(VurdelArrayElements(self->buckets), 0, static_cast<size_t>(size) * sizeof(int32_t));
    std::memset(VurdelArrayElements(self->keys), 0, static_cast<size_t>(self->count) * SizeOf(hashing.key));
    std::memset(VurdelArrayElements(self->values), 0, static_cast<size_t>(self->count) * SizeOf(hashing.value));
    self->count = 0;
    self->freeList = 0;
    self->freeCount = 0;
    ++self->version;
}

void Dictionary_ctor(VurdelDictionary* self) { Initialise(self, GenericHashing(self), 0); }
// The capacity is raised to 3 if it is smaller, so 0 is accepted.
void Dictionary_ctorCapacity(VurdelDictionary* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(Dictionary_ctorCapacity);
    if (capacity < 0)
        RaiseOutOfRange("capacity", "Non-negative number required.");
    Initialise(self, GenericHashing(self), capacity);
}
// count includes removed slots that wait for reuse: 5 handed out with 2 on the free list make 3
// items.
int32_t Dictionary_get_Count(VurdelDictionary* self) { return self->count - self->freeCount; }
// Raises for a missing key, unlike Hashtable's getter, which returns null.
void Dictionary_get_Item(VurdelDictionary* self, GenericArgument key, GenericResult result)
{
    VURDEL_METHOD_FRAME(Dictionary_get_Item);
    const Hashing hashing = GenericHashing(self);
    const int32_t index = FindEntry(self, hashing, key.address);
    if (index < 0)
        RaiseNew(Corlib().keyNotFoundException, "The given key was not present in the dictionary.");
    std::memcpy(result.address, Slot(self->values, index), SizeOf(hashing.value));
}
void Dictionary_set_Item(VurdelDictionary* self, GenericArgument key, GenericArgument value)
{
    VURDEL_METHOD_FRAME(Dictionary_set_Item);
    Insert(self, GenericHashing(self), key.address, value.address, false);
}
void Dictionary_Add(VurdelDictionary* self, GenericArgument key, GenericArgument value)
{
    VURDEL_METHOD_FRAME(Dictionary_Add);
    Insert(self, GenericHashing(self), key.address, value.address, true);
}
// Reports a missing key by returning false instead of raising; a null key still raises in HashOf.
bool Dictionary_TryGetValue(VurdelDictionary* self, GenericArgument key, GenericArgument value)
{
    VURDEL_METHOD_FRAME(Dictionary_TryGetValue);
    const Hashing hashing = GenericHashing(self);
    const int32_t index = FindEntry(self, hashing, key.address);
    // The second parameter is the managed `out` argument: its address is the caller's variable,
    // which is written to here.
    void* out = const_cast<void*>(value.address);
    if (index < 0)
    {
        // The out variable is set in the missing case as well, to the type's default of all zero
        // bytes.
        std::memset(out, 0, SizeOf(hashing.value));
        return false;
    }
    std::memcpy(out, Slot(self->values, index), SizeOf(hashing.value));
    return true;
}
bool Dictionary_ContainsKey(VurdelDictionary* self, GenericArgument key)
{
    VURDEL_METHOD_FRAME(Dictionary_ContainsKey);
    return FindEntry(self, GenericHashing(self), key.address) >= 0;
}
// Looks at every entry in turn, as values are not hashed; the cost grows with the number of slots
// handed out.
bool Dictionary_ContainsValue(VurdelDictionary* self, GenericArgument value)
{
    const Hashing hashing = GenericHashing(self);
    for (int32_t i = 0; i < self->count; ++i)
    {
        // Removed entries have zeroed values, so without the hash code test a search for 0 or null
        // would match one of them.
        if (IntAt(self->hashCodes, i) >= 0 && ValuesEqual(hashing.value, Slot(self->values, i), value.address))
            return true;
    }
    return false;
}
bool Dictionary_Remove(VurdelDictionary* self, GenericArgument key)
{
    VURDEL_METHOD_FRAME(Dictionary_Remove);
    return Erase(self, GenericHashing(self), key.address);
}
void Dictionary_Clear(VurdelDictionary* self) { ClearEntries(self, GenericHashing(self)); }

void Hashtable_ctor(VurdelDictionary* self) { Initialise(self, ObjectHashing(), 0); }
int32_t Hashtable_get_Count(VurdelDictionary* self) { return self->count - self->freeCount; }
// Returns null for a missing key, which looks the same as a stored null; Contains tells the two
// apart.
VurdelObject* Hashtable_get_Item(VurdelDictionary* self, VurdelObject* key)
{
    VURDEL_METHOD_FRAME(Hashtable_get_Item);
    // The shared functions expect the address of a slot holding the key, so the address of the
    // parameter is passed and not the reference itself.
    const int32_t index = FindEntry(self, ObjectHashing(), &key);
    return index >= 0 ? *reinterpret_cast<VurdelObject**>(Slot(self->values, index)) : nullptr;
}
void Hashtable_set_Item(VurdelDictionary* self, VurdelObject* key, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Hashtable_set_Item);
    Insert(self, ObjectHashing(), &key, &value, false);
}
void Hashtable_Add(VurdelDictionary* self, VurdelObject* key, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Hashtable_Add);
    Insert(self, ObjectHashing(), &key, &value, true);
}
bool Hashtable_Contains(VurdelDictionary* self, VurdelObject* key)
{
    VURDEL_METHOD_FRAME(Hashtable_Contains);
    return FindEntry(self, ObjectHashing(), &key) >= 0;
}
// Erase's answer is dropped: removing an absent key does nothing and raises nothing.
void Hashtable_Remove(VurdelDictionary* self, VurdelObject* key)
{
    VURDEL_METHOD_FRAME(Hashtable_Remove);
    Erase(self, ObjectHashing(), &key);
}
void Hashtable_Clear(VurdelDictionary* self) { ClearEntries(self, ObjectHashing()); }
// Walks the entries in storage order, skipping the free ones.
struct HashtableEnumerator_t : VurdelObject
{
    VurdelDictionary* table;
    // Position among the entries: -1 before the start, the table's count at the end.
    int32_t index;
    // Must equal the table's version for MoveNext and Reset to go on.
    int32_t version;
};

VurdelObject* Hashtable_GetEnumerator(VurdelDictionary* self)
{
    HashtableEnumerator_t* enumerator = reinterpret_cast<HashtableEnumerator_t*>(NewObject(ClassOf<HashtableEnumerator_t>()));
    enumerator->table = self;
    enumerator->index = -1;
    enumerator->version = self->version;
    return enumerator;
}

bool HashtableEnumerator_MoveNext(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_MoveNext);
    VurdelDictionary* table = self->table;
    if (self->version != table->version)
        RaiseInvalidOperation(kCollectionModified);
    // With entries 0 and 2 in use and 1 removed, the calls stop at 0, then at 2, and then the
    // index reaches 3 and false is returned. Later calls do not enter the loop.
    while (self->index < table->count)
    {
        ++self->index;
        if (self->index < table->count && IntAt(table->hashCodes, self->index) >= 0)
            return true;
    }
    return false;
}
// Shared check of the position for the key and value getters; returns the entry's index.
int32_t HashtableEnumerator_CurrentEntry(HashtableEnumerator_t* self)
{
    if (self->index < 0 || self->index >= self->table->count)
        RaiseInvalidOperation("Enumeration has either not started or has already finished.");
    return self->index;
}
VurdelObject* HashtableEnumerator_get_Key(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_get_Key);
    return *reinterpret_cast<VurdelObject**>(Slot(self->table->keys, HashtableEnumerator_CurrentEntry(self)));
}
VurdelObject* HashtableEnumerator_get_Value(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_get_Value);
    return *reinterpret_cast<VurdelObject**>(Slot(self->table->values, HashtableEnumerator_CurrentEntry(self)));
}
void HashtableEnumerator_Reset(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_Reset);
    if (self->version != self->table->version)
        RaiseInvalidOperation(kCollectionModified);
    self->index = -1;
}

// ---- ArrayList ----------------------------------------------------------------

struct ArrayList_t : VurdelObject
{
    // An object[] whose length is the capacity; slots from size on are null.
    VurdelArray* items;
    // Number of elements in use, at most the length of items.
    int32_t size;
    int32_t version;
};

// Insert reads the array's length without a null test, so an empty array is made here.
void ArrayList_ctor(ArrayList_t* self) { self->items = NewArray(Corlib().object, 0); }
int32_t ArrayList_get_Count(ArrayList_t* self) { return self->size; }
VurdelObject* ArrayList_get_Item(ArrayList_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(ArrayList_get_Item);
    CheckIndex(index, self->size);
    return *reinterpret_cast<VurdelObject**>(Slot(self->items, index));
}
void ArrayList_set_Item(ArrayList_t* self, int32_t index, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(ArrayList_set_Item);
    CheckIndex(index, self->size);
    *reinterpret_cast<VurdelObject**>(Slot(self->items, index)) = value;
    ++self->version;
}
// The one place where the list grows; Add goes through it. An index equal to the size appends.
void ArrayList_Insert(ArrayList_t* self, int32_t index, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(ArrayList_Insert);
    if (index < 0 || index > self->size)
        RaiseOutOfRange("index", kIndexOutOfRange);
    const int32_t capacity = static_cast<int32_t>(self->items->maxLength);
    if (self->size == capacity)
        self->items = Grown(Corlib().object, self->items, self->size, GrownCapacity(capacity, self->size + 1));
    // Shifts the references from index on up by one slot to open the gap. When appending, the byte
    // count is zero.
    std::memmove(Slot(self->items, index + 1), Slot(self->items, index), static_cast<size_t>(self->size - index) * kVurdelReferenceSize);
    *reinterpret_cast<VurdelObject**>(Slot(self->items, index)) = value;
    ++self->size;
    ++self->version;
}
// Returns the position of the new element: the size was just raised, so it is size - 1.
int32_t ArrayList_Add(ArrayList_t* self, VurdelObject* value)
{
    ArrayList_Insert(self, self->size, value);
    return self->size - 1;
}
// Compares with ObjectEquals from the front and returns the first match, or -1.
int32_t ArrayList_IndexOf(ArrayList_t* self, VurdelObject* value)
{
    for (int32_t i = 0; i < self->size; ++i)
    {
        if (ObjectEquals(*reinterpret_cast<VurdelObject**>(Slot(self->items, i)), value))
            return i;
    }
    return -1;
}
bool ArrayList_Contains(ArrayList_t* self, VurdelObject* value) { return ArrayList_IndexOf(self, value) >= 0; }
void ArrayList_RemoveAt(ArrayList_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(ArrayList_RemoveAt);
    CheckIndex(index, self->size);
    // Moves the later references down over the removed one. The last used slot then holds a
    // duplicate, which is set to null below.
    std::memmove(Slot(self->items, index), Slot(self->items, index + 1), static_cast<size_t>(self->size - index - 1) * kVurdelReferenceSize);
    --self->size;
    *reinterpret_cast<VurdelObject**>(Slot(self->items, self->size)) = nullptr;
    ++self->version;
}
// Removes the first equal element; if there is none, the list and its version stay unchanged.
void ArrayList_Remove(ArrayList_t* self, VurdelObject* value)
{
    const int32_t index = ArrayList_IndexOf(self, value);
    if (index >= 0)
        ArrayList_RemoveAt(self, index);
}
// Nulls the used slots so that their objects can be collected; the capacity stays.
void ArrayList_Clear(ArrayList_t* self)
{
    std::memset(VurdelArrayElements(self->items), 0, static_cast<size_t>(self->size) * kVurdelReferenceSize);
    self->size = 0;
    ++self->version;
}
// Has the same list, index and version members as ListEnumerator_t, which the Sequence templates
// rely on by name.
struct ArrayListEnumerator_t : VurdelObject
{
    ArrayList_t* list;
    int32_t index;
    int32_t version;
};

VurdelObject* ArrayList_GetEnumerator(ArrayList_t* self)
{
    ArrayListEnumerator_t* enumerator = reinterpret_cast<ArrayListEnumerator_t*>(NewObject(ClassOf<ArrayListEnumerator_t>()));
    enumerator->list = self;
    enumerator->index = -1;
    enumerator->version = self->version;
    return enumerator;
}

bool ArrayListEnumerator_MoveNext(ArrayListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayListEnumerator_MoveNext);
    return SequenceMoveNext(self);
}
// Elements here are references already, so nothing is boxed, unlike in the List<T> enumerator.
VurdelObject* ArrayListEnumerator_get_Current(ArrayListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayListEnumerator_get_Current);
    return *reinterpret_cast<VurdelObject**>(SequenceCurrent(self));
}
void ArrayListEnumerator_Reset(ArrayListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayListEnumerator_Reset);
    SequenceReset(self);
}

// ---- Queue<T> ----------------------------------------------------------------

VurdelClass* QueueElement(VurdelQueue* self)
{
    return GenericArgumentClass(self, 0);
}

// With a length of 0 the first enqueue finds the queue full and makes room before it takes a
// modulo by the length.
void Queue_ctor(VurdelQueue* self) { self->array = NewArray(QueueElement(self), 0); }
void Queue_ctorCapacity(VurdelQueue* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(Queue_ctorCapacity);
    if (capacity < 0)
        RaiseOutOfRange("capacity", "Non-negative number required.");
    self->array = NewArray(QueueElement(self), capacity);
}
int32_t Queue_get_Count(VurdelQueue* self) { return self->size; }
void Queue_Enqueue(VurdelQueue* self, GenericArgument item) { QueueEnqueue(self, item.address); }
void Queue_Dequeue(VurdelQueue* self, GenericResult result)
{
    VURDEL_METHOD_FRAME(Queue_Dequeue);
    QueueDequeue(self, result.address);
}
// Copies the oldest element and changes nothing; an empty queue raises.
void Queue_Peek(VurdelQueue* self, GenericResult result)
{
    VURDEL_METHOD_FRAME(Queue_Peek);
    if (self->size == 0)
        RaiseInvalidOperation("Queue empty.");
    std::memcpy(result.address, Slot(self->array, self->head), SizeOf(QueueElement(self)));
}
// Clears the whole array, as the used slots may wrap around its end and need not start at slot 0.
void Queue_Clear(VurdelQueue* self)
{
    std::memset(VurdelArrayElements(self->array), 0, self->array->maxLength * SizeOf(QueueElement(self)));
    self->head = self->tail = self->size = 0;
    ++self->version;
}
}

// Creates a Queue`1 for native code with an element class known only at run time: the generic
// definition is inflated with that class, then an instance gets its array directly.
VurdelQueue* NewQueue(VurdelClass* elementClass, int32_t capacity)
{
    VurdelClass* definition = ClassOf<VurdelQueue>();
    const VurdelType* argument = &elementClass->byvalType;
    std::string error;
    // A null result means that the class could not be made; the reason is in error and is raised
    // as an argument exception.
    VurdelClass* klass = InflateClass(definition, &argument, 1, true, &error);
    if (klass == nullptr)
        RaiseArgument(error.c_str());
    VurdelQueue* queue = reinterpret_cast<VurdelQueue*>(NewObject(klass));
    queue->array = NewArray(elementClass, capacity);
    return queue;
}

// A ring over the array: head is the oldest element, tail the next free slot.
void QueueEnqueue(VurdelQueue* queue, const void* value)
{
    CheckNotNull(queue);
    VurdelClass* element = QueueElement(queue);
    const int32_t capacity = static_cast<int32_t>(queue->array->maxLength);
    // Head and tail coincide both when the ring is empty and when it is full, so size is what
    // tells the two apart.
    if (queue->size == capacity)
    {
        const int32_t grown = GrownCapacity(capacity, capacity + 1);
        VurdelArray* array = NewArray(element, grown);
        // Unrolls the ring so that the oldest element lands in slot 0. With capacity 4 and head 2,
        // old slots 2, 3, 0, 1 become 0, 1, 2, 3 of an array of 8; head is then 0 and tail 4.
        for (int32_t i = 0; i < queue->size; ++i)
            std::memcpy(Slot(array, i), Slot(queue->array, (queue->head + i) % capacity), SizeOf(element));
        queue->array = array;
        queue->head = 0;
        queue->tail = queue->size;
    }
    std::memcpy(Slot(queue->array, queue->tail), value, SizeOf(element));
    // Wraps at the end: in an array of 4, tail goes from 3 to 0. The length is read again because
    // the array may have been replaced above.
    queue->tail = (queue->tail + 1) % static_cast<int32_t>(queue->array->maxLength);
    ++queue->size;
    ++queue->version;
}

// Copies the oldest element to value and frees its slot. An empty queue raises before value is
// written.
void QueueDequeue(VurdelQueue* queue, void* value)
{
    CheckNotNull(queue);
    if (queue->size == 0)
        RaiseInvalidOperation("Queue empty.");
    const size_t size = SizeOf(QueueElement(queue));
    char* slot = Slot(queue->array, queue->head);
    std::memcpy(value, slot, size);
    std::memset(slot, 0, size);  // the collector must not keep what left the queue
    // A non-empty queue has an array of at least one slot, so the modulo is not by zero.
    queue->head = (queue->head + 1) % static_cast<int32_t>(queue->array->maxLength);
    --queue->size;
    ++queue->version;
}

// Finds the class bound to a generic parameter of the object's type: index 0 for the T of List<T>,
// 0 and 1 for the key and value of a Dictionary. The object must not be null.
VurdelClass* GenericArgumentClass(const VurdelObject* object, uint32_t index)
{
    const VurdelClass* klass = object->klass;
    while (klass != nullptr && !klass->isInflated)
        klass = klass->parent;  // a class derived from an instance, like a stack of objects
    // Reached with null when no class in the parent chain is generic; the index test keeps a
    // request for argument 1 of a one-parameter type out of the array.
    if (klass == nullptr || index >= klass->genericArgumentCount)
        RaiseInvalidOperation("The object is no instance of a generic class.");
    return klass->genericArguments[index]->klass;
}

// The List`1 counterpart of NewQueue. The capacity only reserves slots; elements are still added
// with ListAdd.
VurdelList* NewList(VurdelClass* elementClass, int32_t capacity)
{
    VurdelClass* definition = ClassOf<VurdelList>();
    const VurdelType* argument = &elementClass->byvalType;
    std::string error;
    VurdelClass* klass = InflateClass(definition, &argument, 1, true, &error);
    if (klass == nullptr)
        RaiseArgument(error.c_str());
    VurdelList* list = reinterpret_cast<VurdelList*>(NewObject(klass));
    list->items = NewArray(elementClass, capacity);
    return list;
}

// Appends the element whose bytes are at value; for a reference type, value points to the
// reference. The managed Add method comes through here as well.
void ListAdd(VurdelList* list, const void* value)
{
    CheckNotNull(list);
    // Before Slot is called, since items may be missing or be replaced here.
    ListReserve(list, list->size + 1);
    CopyElement(Slot(list->items, list->size), value, SizeOf(ListElement(list)));
    ++list->size;
    ++list->version;
}

// Gives direct access to an element without a copy. The address refers to the current array, so it
// goes stale when the list grows, is sorted or has its capacity set. Writing through it does not
// bump the version.
void* ListElementAddress(VurdelList* list, int32_t index)
{
    CheckNotNull(list);
    CheckIndex(index, list->size);
    return Slot(list->items, index);
}

// Implemented below by the enumerators of List<T>, ArrayList and Hashtable.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IEnumerator")
{
    VURDEL_ABSTRACT_METHOD("bool MoveNext()");
    VURDEL_ABSTRACT_METHOD("object get_Current()");
    VURDEL_ABSTRACT_METHOD("void Reset()");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("IEnumerator GetEnumerator()");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.ICollection : IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("int get_Count()");
}
// ArrayList below binds a function for each of these and for the inherited get_Count and
// GetEnumerator; a method added here needs one there too.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IList : ICollection, IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("object get_Item(int index)");
    VURDEL_ABSTRACT_METHOD("void set_Item(int index, object value)");
    VURDEL_ABSTRACT_METHOD("int Add(object value)");
    VURDEL_ABSTRACT_METHOD("void Clear()");
    VURDEL_ABSTRACT_METHOD("bool Contains(object value)");
    VURDEL_ABSTRACT_METHOD("int IndexOf(object value)");
    VURDEL_ABSTRACT_METHOD("void Insert(int index, object value)");
    VURDEL_ABSTRACT_METHOD("void Remove(object value)");
    VURDEL_ABSTRACT_METHOD("void RemoveAt(int index)");
}
// Implemented by Hashtable only; the generic Dictionary below declares no interfaces.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IDictionary : ICollection, IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("object get_Item(object key)");
    VURDEL_ABSTRACT_METHOD("void set_Item(object key, object value)");
    VURDEL_ABSTRACT_METHOD("void Add(object key, object value)");
    VURDEL_ABSTRACT_METHOD("void Clear()");
    VURDEL_ABSTRACT_METHOD("bool Contains(object key)");
    VURDEL_ABSTRACT_METHOD("void Remove(object key)");
}

// Each field line pairs a managed declaration with a member of ArrayList_t, and each method line
// pairs a signature with a function above, whose parameters after self have to match it.
VURDEL_CLASS(ArrayList_t, "mscorlib.dll", "[Serializable] public class System.Collections.ArrayList : IList, ICollection, IEnumerable")
{
    VURDEL_FIELD("private object[] _items", items);
    VURDEL_FIELD("private int _size", size);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", ArrayList_ctor);
    VURDEL_METHOD("public virtual int get_Count()", ArrayList_get_Count);
    VURDEL_METHOD("public virtual object get_Item(int index)", ArrayList_get_Item);
    VURDEL_METHOD("public virtual void set_Item(int index, object value)", ArrayList_set_Item);
    VURDEL_METHOD("public virtual int Add(object value)", ArrayList_Add);
    VURDEL_METHOD("public virtual void Clear()", ArrayList_Clear);
    VURDEL_METHOD("public virtual bool Contains(object item)", ArrayList_Contains);
    VURDEL_METHOD("public virtual int IndexOf(object value)", ArrayList_IndexOf);
    VURDEL_METHOD("public virtual void Insert(int index, object value)", ArrayList_Insert);
    VURDEL_METHOD("public virtual void Remove(object obj)", ArrayList_Remove);
    VURDEL_METHOD("public virtual void RemoveAt(int index)", ArrayList_RemoveAt);
    VURDEL_METHOD("public virtual IEnumerator GetEnumerator()", ArrayList_GetEnumerator);
}

// Bound to VurdelDictionary itself, while Dictionary`2 uses the derived GenericDictionary_t, so
// that the two managed classes have separate C++ types.
VURDEL_CLASS(VurdelDictionary, "mscorlib.dll", "[Serializable] public class System.Collections.Hashtable : IDictionary, ICollection, IEnumerable")
{
    VURDEL_FIELD("private int[] _buckets", buckets);
    VURDEL_FIELD("private int[] _hashCodes", hashCodes);
    VURDEL_FIELD("private int[] _next", next);
    VURDEL_FIELD("private object[] _keys", keys);
    VURDEL_FIELD("private object[] _values", values);
    VURDEL_FIELD("private int _count", count);
    VURDEL_FIELD("private int _freeList", freeList);
    VURDEL_FIELD("private int _freeCount", freeCount);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", Hashtable_ctor);
    VURDEL_METHOD("public virtual int get_Count()", Hashtable_get_Count);
    VURDEL_METHOD("public virtual object get_Item(object key)", Hashtable_get_Item);
    VURDEL_METHOD("public virtual void set_Item(object key, object value)", Hashtable_set_Item);
    VURDEL_METHOD("public virtual void Add(object key, object value)", Hashtable_Add);
    VURDEL_METHOD("public virtual void Clear()", Hashtable_Clear);
    VURDEL_METHOD("public virtual bool Contains(object key)", Hashtable_Contains);
    VURDEL_METHOD("public virtual void Remove(object key)", Hashtable_Remove);
    VURDEL_METHOD("public virtual IEnumerator GetEnumerator()", Hashtable_GetEnumerator);
}

// Adds the key and value of the current entry to the plain enumerator.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IDictionaryEnumerator : IEnumerator")
{
    VURDEL_ABSTRACT_METHOD("object get_Key()");
    VURDEL_ABSTRACT_METHOD("object get_Value()");
}

// Current is the key: this library has no DictionaryEntry.
VURDEL_CLASS(HashtableEnumerator_t, "mscorlib.dll", "internal sealed class System.Collections.HashtableEnumerator : IDictionaryEnumerator, IEnumerator")
{
    VURDEL_FIELD("private object _table", table);
    VURDEL_FIELD("private int _index", index);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public bool MoveNext()", HashtableEnumerator_MoveNext);
    VURDEL_METHOD("public object get_Current()", HashtableEnumerator_get_Key);
    VURDEL_METHOD("public object get_Key()", HashtableEnumerator_get_Key);
    VURDEL_METHOD("public object get_Value()", HashtableEnumerator_get_Value);
    VURDEL_METHOD("public void Reset()", HashtableEnumerator_Reset);
}

VURDEL_CLASS(ArrayListEnumerator_t, "mscorlib.dll", "internal sealed class System.Collections.ArrayListEnumerator : IEnumerator")
{
    VURDEL_FIELD("private object _list", list);
    VURDEL_FIELD("private int _index", index);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public bool MoveNext()", ArrayListEnumerator_MoveNext);
    VURDEL_METHOD("public object get_Current()", ArrayListEnumerator_get_Current);
    VURDEL_METHOD("public void Reset()", ArrayListEnumerator_Reset);
}

// The only interface is the non-generic IEnumerable, so enumeration goes through ListEnumerator
// and yields object. T parameters arrive as GenericArgument and T results leave through
// GenericResult, both as addresses.
VURDEL_CLASS(VurdelList, "mscorlib.dll", "[Serializable] public class System.Collections.Generic.List<T> : IEnumerable")
{
    // The item array must be the second field: the engine's list readers
    // take it by position.
    VURDEL_CONSTANT("private const int _defaultCapacity = 4");
    // Second after the constant above; a declaration added or removed before this one would shift
    // its position.
    VURDEL_FIELD("private T[] _items", items);
    VURDEL_FIELD("private int _size", size);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", List_ctor);
    VURDEL_METHOD("public .ctor(int capacity)", List_ctorCapacity);
    VURDEL_METHOD("public int get_Count()", List_get_Count);
    VURDEL_METHOD("public int get_Capacity()", List_get_Capacity);
    VURDEL_METHOD("public void set_Capacity(int value)", List_set_Capacity);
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

// One non-generic class serves lists of every element type, since the element class is looked up
// from the list itself.
VURDEL_CLASS(ListEnumerator_t, "mscorlib.dll", "internal sealed class System.Collections.Generic.ListEnumerator : IEnumerator, IDisposable")
{
    VURDEL_FIELD("private object _list", list);
    VURDEL_FIELD("private int _index", index);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public bool MoveNext()", ListEnumerator_MoveNext);
    VURDEL_METHOD("public object get_Current()", ListEnumerator_get_Current);
    VURDEL_METHOD("public void Reset()", ListEnumerator_Reset);
    VURDEL_METHOD("public void Dispose()", ListEnumerator_Dispose);
}

// Enqueue and Dequeue lead to QueueEnqueue and QueueDequeue, so managed and native callers share
// one ring logic.
VURDEL_CLASS(VurdelQueue, "mscorlib.dll", "[Serializable] public class System.Collections.Generic.Queue<T>")
{
    VURDEL_FIELD("private T[] _array", array);
    VURDEL_FIELD("private int _head", head);
    VURDEL_FIELD("private int _tail", tail);
    VURDEL_FIELD("private int _size", size);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", Queue_ctor);
    VURDEL_METHOD("public .ctor(int capacity)", Queue_ctorCapacity);
    VURDEL_METHOD("public int get_Count()", Queue_get_Count);
    VURDEL_METHOD("public void Enqueue(T item)", Queue_Enqueue);
    VURDEL_METHOD("public T Dequeue()", Queue_Dequeue);
    VURDEL_METHOD("public T Peek()", Queue_Peek);
    VURDEL_METHOD("public void Clear()", Queue_Clear);
}

// The element at size - 1 is the top; slot 0 is the oldest.
VURDEL_CLASS(VurdelStack, "mscorlib.dll", "[Serializable] public class System.Collections.Generic.Stack<T>")
{
    VURDEL_FIELD("private T[] _array", array);
    VURDEL_FIELD("private int _size", size);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", Stack_ctor);
    VURDEL_METHOD("public int get_Count()", Stack_get_Count);
    VURDEL_METHOD("public void Push(T item)", Stack_Push);
    VURDEL_METHOD("public T Peek()", Stack_Peek);
    VURDEL_METHOD("public T Pop()", Stack_Pop);
    VURDEL_METHOD("public void Clear()", Stack_Clear);
    VURDEL_METHOD("public bool Contains(T item)", Stack_Contains);
    VURDEL_METHOD("public T[] ToArray()", Stack_ToArray);
}

// Uses the same fields as Hashtable but with typed key and value arrays. GenericDictionary_t adds
// no members, so the functions that take a VurdelDictionary work on both.
VURDEL_CLASS(GenericDictionary_t, "mscorlib.dll", "[Serializable] public class System.Collections.Generic.Dictionary<TKey, TValue>")
{
    VURDEL_FIELD("private int[] _buckets", buckets);
    VURDEL_FIELD("private int[] _hashCodes", hashCodes);
    VURDEL_FIELD("private int[] _next", next);
    VURDEL_FIELD("private TKey[] _keys", keys);
    VURDEL_FIELD("private TValue[] _values", values);
    VURDEL_FIELD("private int _count", count);
    VURDEL_FIELD("private int _freeList", freeList);
    VURDEL_FIELD("private int _freeCount", freeCount);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", Dictionary_ctor);
    VURDEL_METHOD("public .ctor(int capacity)", Dictionary_ctorCapacity);
    VURDEL_METHOD("public int get_Count()", Dictionary_get_Count);
    VURDEL_METHOD("public TValue get_Item(TKey key)", Dictionary_get_Item);
    VURDEL_METHOD("public void set_Item(TKey key, TValue value)", Dictionary_set_Item);
    VURDEL_METHOD("public void Add(TKey key, TValue value)", Dictionary_Add);
    VURDEL_METHOD("public bool TryGetValue(TKey key, out TValue value)", Dictionary_TryGetValue);
    VURDEL_METHOD("public bool ContainsKey(TKey key)", Dictionary_ContainsKey);
    VURDEL_METHOD("public bool ContainsValue(TValue value)", Dictionary_ContainsValue);
    VURDEL_METHOD("public bool Remove(TKey key)", Dictionary_Remove);
    VURDEL_METHOD("public void Clear()", Dictionary_Clear);
}
}
