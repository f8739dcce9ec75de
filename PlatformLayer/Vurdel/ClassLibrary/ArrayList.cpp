/*
 * Implements a growable managed list of object references as free functions over a C++ struct,
 * bound to managed signatures by the declarations at the end. Elements sit packed from slot 0 of a
 * managed array, with spare capacity behind them. Changes to the contents go through set_Item,
 * Insert, RemoveAt or Clear, which advance a version number. An enumerator records that number
 * when it is made, and its move and reset steps raise an error once the two differ.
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

// System.Collections.ArrayList and its enumerator.
namespace vurdel
{
namespace
{
using namespace collections;

struct ArrayList_t : VurdelObject
{
    VurdelArray* items;
    // Elements in use, never more than the array's maxLength; slots from this index on are spare.
    int32_t size;
    int32_t version;
};

// A zero-length array instead of null lets the other methods read items without a test; the first
// Insert grows it to four slots.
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
    // Replacing an element counts as a modification too, so running enumerators stop.
    ++self->version;
}
void ArrayList_Insert(ArrayList_t* self, int32_t index, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(ArrayList_Insert);
    // An index equal to size is valid here, unlike in get_Item, and means append.
    if (index < 0 || index > self->size)
        RaiseOutOfRange("index", kIndexOutOfRange);
    const int32_t capacity = static_cast<int32_t>(self->items->maxLength);
    // Capacity 0 becomes 4, and 4 becomes 8. Growing must come before the shift, which writes one
    // slot past the last element.
    if (self->size == capacity)
        self->items = Grown(Corlib().object, self->items, self->size, GrownCapacity(capacity, self->size + 1));
    // The ranges overlap, hence memmove. With size 5 and index 2, three references move from slots
    // 2-4 to 3-5; an append moves none.
    std::memmove(Slot(self->items, index + 1), Slot(self->items, index), static_cast<size_t>(self->size - index) * kVurdelReferenceSize);
    *reinterpret_cast<VurdelObject**>(Slot(self->items, index)) = value;
    ++self->size;
    ++self->version;
}
int32_t ArrayList_Add(ArrayList_t* self, VurdelObject* value)
{
    ArrayList_Insert(self, self->size, value);
    return self->size - 1;
}
int32_t ArrayList_IndexOf(ArrayList_t* self, VurdelObject* value)
{
    // The scan stops at size, so a search for null cannot match a spare slot.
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
    std::memmove(Slot(self->items, index), Slot(self->items, index + 1), static_cast<size_t>(self->size - index - 1) * kVurdelReferenceSize);
    // Lowered first, so that size names the vacated last slot; nulling it keeps the array from
    // holding on to a stale reference.
    --self->size;
    *reinterpret_cast<VurdelObject**>(Slot(self->items, self->size)) = nullptr;
    ++self->version;
}
void ArrayList_Remove(ArrayList_t* self, VurdelObject* value)
{
    // Only the first match goes; when there is none, the version stays as it was.
    const int32_t index = ArrayList_IndexOf(self, value);
    if (index >= 0)
        ArrayList_RemoveAt(self, index);
}
void ArrayList_Clear(ArrayList_t* self)
{
    // The array itself is kept, so the capacity survives for later adds.
    std::memset(VurdelArrayElements(self->items), 0, static_cast<size_t>(self->size) * kVurdelReferenceSize);
    self->size = 0;
    ++self->version;
}
struct ArrayListEnumerator_t : VurdelObject
{
    ArrayList_t* list;
    // -1 before the first element, the list's size after the last.
    int32_t index;
    int32_t version;
};

VurdelObject* ArrayList_GetEnumerator(ArrayList_t* self) { return NewEnumerator(self, &ArrayListEnumerator_t::list); }

bool ArrayListEnumerator_MoveNext(ArrayListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayListEnumerator_MoveNext);
    // Over two elements the index goes -1, 0, 1 and then 2, where the result is false; further
    // calls stay there.
    return SequenceMoveNext(self);
}
VurdelObject* ArrayListEnumerator_get_Current(ArrayListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayListEnumerator_get_Current);
    // Checks the position but not the version, so Current can still be read after the list was
    // modified.
    return *reinterpret_cast<VurdelObject**>(SequenceCurrent(self));
}
void ArrayListEnumerator_Reset(ArrayListEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayListEnumerator_Reset);
    // Keeps the recorded version: after a modification a new enumerator is needed, as Reset raises
    // too.
    SequenceReset(self);
}
}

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

VURDEL_CLASS(ArrayListEnumerator_t, "mscorlib.dll", "internal sealed class System.Collections.ArrayListEnumerator : IEnumerator")
{
    VURDEL_FIELD("private object _list", list);
    VURDEL_FIELD("private int _index", index);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public bool MoveNext()", ArrayListEnumerator_MoveNext);
    VURDEL_METHOD("public object get_Current()", ArrayListEnumerator_get_Current);
    VURDEL_METHOD("public void Reset()", ArrayListEnumerator_Reset);
}
}
