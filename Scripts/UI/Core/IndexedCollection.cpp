/*
 * Keeps a list and a dictionary in step: the list holds the items in slots, and the dictionary
 * maps each item back to its slot's index. Membership tests and searches go to the dictionary,
 * access by index goes to the list, and a change updates both before it returns. Removal fills the
 * hole with the last item, so at most one other index has to change. The bodies that take
 * addresses unwrap generic arguments and forward to the functions C++ callers use, and the class
 * table at the end binds them to C# signatures.
 */
#include "Scripts/UI/Core/IndexedCollection.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::UI
{
namespace
{
using vurdel::GenericArgument;
using vurdel::GenericResult;

VurdelClass* ItemClassOf(IndexedCollection_t* self) { return vurdel::GenericArgumentClass(self, 0); }

// GenericArgument carries the address of a value, so the item goes in as the address of the
// parameter and the index comes back through the caller's pointer. Dictionary raises on a null
// key, here as in the other map calls that take an item.
bool TryGetIndex(IndexedCollection_t* self, VurdelObject* item, int32_t* index)
{
    static const auto tryGetValue = LibraryBody<bool (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(self->m_Dictionary, "TryGetValue", 2);
    return tryGetValue(self->m_Dictionary, GenericArgument{&item}, GenericArgument{index});
}
// Dictionary's Add raises when the key is present, where set_Item in MapSet overwrites. Append
// depends on that refusal; moving an item that is already mapped needs the overwrite.
void MapAdd(IndexedCollection_t* self, VurdelObject* item, int32_t index)
{
    static const auto add = LibraryBody<void (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(self->m_Dictionary, "Add", 2);
    add(self->m_Dictionary, GenericArgument{&item}, GenericArgument{&index});
}
void MapSet(IndexedCollection_t* self, VurdelObject* item, int32_t index)
{
    static const auto setItem = LibraryBody<void (*)(VurdelDictionary*, GenericArgument, GenericArgument)>(self->m_Dictionary, "set_Item", 2);
    setItem(self->m_Dictionary, GenericArgument{&item}, GenericArgument{&index});
}
void MapRemove(IndexedCollection_t* self, VurdelObject* item)
{
    static const auto remove = LibraryBody<bool (*)(VurdelDictionary*, GenericArgument)>(self->m_Dictionary, "Remove", 1);
    remove(self->m_Dictionary, GenericArgument{&item});
}
void MapClear(IndexedCollection_t* self)
{
    static const auto clear = LibraryBody<void (*)(VurdelDictionary*)>(self->m_Dictionary, "Clear", 0);
    clear(self->m_Dictionary);
}

vurdel::Ref<VurdelObject>& Slot(VurdelList* list, int32_t index) { return vurdel::ArrayAt<VurdelObject*>(list->items, index); }

void CheckIndex(IndexedCollection_t* self, int32_t index)
{
    // Valid indexes run from 0 to size - 1: with three items, 2 passes and 3 raises. An empty list
    // refuses any index.
    if (index < 0 || index >= self->m_List->size)
        vurdel::RaiseNew(vurdel::Corlib().argumentOutOfRangeException, "index");
}

void DropLastSlot(VurdelList* list)
{
    // Precondition: the list is not empty. The size goes down first, so it then names the old last
    // slot: from 3 it becomes 2, and slot 2 is cleared.
    --list->size;
    Slot(list, list->size) = nullptr;  // the collector must not keep the item alive
    ++list->version;
}

// Insertion sort on the list's own slots: the queues it sorts are short and
// mostly ordered, and it needs no scratch memory. Not stable by contract.
void SortSlots(VurdelList* list, VurdelObject* comparison)
{
    // Slots before i are already sorted. For 3, 1, 2 the first pass lifts out 1 and shifts 3
    // right, giving 1, 3, 2; the second lifts out 2, shifts 3 and gives 1, 2, 3. An empty or
    // one-item list runs no pass.
    for (int32_t i = 1; i < list->size; ++i)
    {
        VurdelObject* moving = Slot(list, i);
        int32_t j = i - 1;
        // Only a strictly positive result shifts an item, so the scan stops at an equal one.
        // Testing j first keeps the comparison from being called on slot -1.
        while (j >= 0 && CallDelegate<int32_t>(comparison, Slot(list, j), moving) > 0)
        {
            Slot(list, j + 1) = Slot(list, j);
            --j;
        }
        Slot(list, j + 1) = moving;
    }
    ++list->version;
}

void IndexedCollection_ctor(IndexedCollection_t* self)
{
    VURDEL_METHOD_FRAME(IndexedCollection_ctor);
    VurdelClass* item = ItemClassOf(self);
    self->m_List = vurdel::NewList(item);
    static VurdelClass* dictionary = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
    // The closed dictionary class depends on T, so it is asked for on each construction, while the
    // open definition above is the same for every collection and is looked up once.
    VurdelClass* klass = InflatedClass(dictionary, {item, vurdel::Corlib().int32});
    self->m_Dictionary = static_cast<VurdelDictionary*>(vurdel::NewObject(klass));
    vurdel::Invoke(vurdel::FindMethod(klass, ".ctor", 0), self->m_Dictionary, nullptr);
}

void Append_Body(IndexedCollection_t* self, GenericArgument item) { IndexedCollection_Append(self, *static_cast<VurdelObject* const*>(item.address)); }
bool AppendIfAbsent_Body(IndexedCollection_t* self, GenericArgument item)
{
    VURDEL_RECEIVER(AppendIfAbsent_Body);
    return IndexedCollection_AppendIfAbsent(self, *static_cast<VurdelObject* const*>(item.address));
}
bool RemoveItem_Body(IndexedCollection_t* self, GenericArgument item)
{
    VURDEL_RECEIVER(RemoveItem_Body);
    return IndexedCollection_RemoveItem(self, *static_cast<VurdelObject* const*>(item.address));
}
bool Contains_Body(IndexedCollection_t* self, GenericArgument item)
{
    VURDEL_RECEIVER(Contains_Body);
    return IndexedCollection_Contains(self, *static_cast<VurdelObject* const*>(item.address));
}
int32_t IndexOf_Body(IndexedCollection_t* self, GenericArgument item)
{
    VURDEL_RECEIVER(IndexOf_Body);
    return IndexedCollection_IndexOf(self, *static_cast<VurdelObject* const*>(item.address));
}
void GetItem_Body(IndexedCollection_t* self, int32_t index, GenericResult result)
{
    *static_cast<VurdelObject**>(result.address) = IndexedCollection_ItemAt(self, index);
}
void SetItem_Body(IndexedCollection_t* self, int32_t index, GenericArgument value)
{
    IndexedCollection_SetItemAt(self, index, *static_cast<VurdelObject* const*>(value.address));
}
bool IndexedCollection_get_IsReadOnly(IndexedCollection_t*) { return false; }
void IndexedCollection_CopyTo(IndexedCollection_t* self, VurdelArray* array, int32_t start)
{
    VURDEL_METHOD_FRAME(IndexedCollection_CopyTo);
    for (int32_t i = 0; i < self->m_List->size; ++i)
        vurdel::ArraySetReference(array, start + i, Slot(self->m_List, i));
}
void IndexedCollection_Insert(IndexedCollection_t*, int32_t, GenericArgument)
{
    VURDEL_METHOD_FRAME(IndexedCollection_Insert);
    vurdel::RaiseNew(vurdel::Corlib().notSupportedException, "An indexed collection keeps no order to insert into; use Append.");
}
VurdelObject* IndexedCollection_GetEnumerator(IndexedCollection_t*)
{
    VURDEL_METHOD_FRAME(IndexedCollection_GetEnumerator);
    // RaiseNew does not return, which is why no value follows; a C# foreach that reaches this gets
    // the exception.
    vurdel::RaiseNew(vurdel::Corlib().notImplementedException, "Walk an indexed collection by index.");
}
}

VurdelClass* IndexedCollectionClassOf(VurdelClass* elementClass)
{
    return InflatedClass(vurdel::ClassOf<IndexedCollection_t>(), {elementClass});
}

IndexedCollection_t* IndexedCollection_New(VurdelClass* collectionClass)
{
    auto* collection = static_cast<IndexedCollection_t*>(vurdel::NewObject(collectionClass));
    IndexedCollection_ctor(collection);
    return collection;
}

void IndexedCollection_Append(IndexedCollection_t* self, VurdelObject* item)
{
    VURDEL_METHOD_FRAME(Append_Body);
    // The map refuses a present item before the list grows.
    MapAdd(self, item, self->m_List->size);
    // The size given to the map just before is the slot this add fills: with three items held, the
    // new one is mapped to 3 and lands in slot 3.
    vurdel::ListAdd(self->m_List, &item);
}

bool IndexedCollection_AppendIfAbsent(IndexedCollection_t* self, VurdelObject* item)
{
    if (IndexedCollection_Contains(self, item))
        return false;
    IndexedCollection_Append(self, item);
    return true;
}

bool IndexedCollection_RemoveItem(IndexedCollection_t* self, VurdelObject* item)
{
    int32_t index = -1;
    if (!TryGetIndex(self, item, &index))
        return false;
    IndexedCollection_RemoveAtSwap(self, index);
    return true;
}

void IndexedCollection_RemoveAtSwap(IndexedCollection_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(IndexedCollection_RemoveAtSwap);
    CheckIndex(self, index);
    vurdel::Ref<VurdelList> list = self->m_List;
    // The item leaves the map while its slot still names it. Removing index 1 from A, B, C, D then
    // puts D in slot 1, remaps D from 3 to 1 and clears slot 3, leaving A, D, C.
    MapRemove(self, Slot(list, index));
    const int32_t last = list->size - 1;
    // When the item is itself the last, the move is skipped: MapSet would put the item just
    // removed back into the map.
    if (index != last)
    {
        VurdelObject* moved = Slot(list, last);
        Slot(list, index) = moved;
        MapSet(self, moved, index);
    }
    DropLastSlot(list);
}

void IndexedCollection_RemoveWhere(IndexedCollection_t* self, VurdelObject* predicate)
{
    VURDEL_METHOD_FRAME(IndexedCollection_RemoveWhere);
    int32_t index = 0;
    // The size is read again on each turn because removals shrink it. With B and D matching in A,
    // B, C, D: B goes and D takes slot 1, D is tested there and goes, then C takes slot 1 and
    // stays, leaving A, C.
    while (index < self->m_List->size)
    {
        VurdelObject* item = Slot(self->m_List, index);
        if (CallDelegate<bool>(predicate, item))
            IndexedCollection_RemoveItem(self, item);  // the last item now sits here: look again
        else
            ++index;
    }
}

void IndexedCollection_SortWith(IndexedCollection_t* self, VurdelObject* comparison)
{
    VURDEL_METHOD_FRAME(IndexedCollection_SortWith);
    SortSlots(self->m_List, comparison);
    // Sorting moves items in the list alone, so the map holds the old indexes until this loop has
    // written them again. A comparison therefore must not rely on IndexOf.
    for (int32_t i = 0; i < self->m_List->size; ++i)
        MapSet(self, Slot(self->m_List, i), i);
}

int32_t IndexedCollection_Count(IndexedCollection_t* self) { VURDEL_RECEIVER(IndexedCollection_Count); return self->m_List->size; }

bool IndexedCollection_Contains(IndexedCollection_t* self, VurdelObject* item)
{
    int32_t index = -1;
    return TryGetIndex(self, item, &index);
}

int32_t IndexedCollection_IndexOf(IndexedCollection_t* self, VurdelObject* item)
{
    int32_t index = -1;
    // A miss must be read from the returned flag: Dictionary's TryGetValue stores the default, 0,
    // in its out value when the key is absent, so the initial -1 would not survive.
    return TryGetIndex(self, item, &index) ? index : -1;
}

VurdelObject* IndexedCollection_ItemAt(IndexedCollection_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(GetItem_Body);
    CheckIndex(self, index);
    return Slot(self->m_List, index);
}

void IndexedCollection_SetItemAt(IndexedCollection_t* self, int32_t index, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(SetItem_Body);
    CheckIndex(self, index);
    // The old item goes before the new value is mapped. When both are the same object this order
    // leaves it mapped, where the reverse would end with its entry removed.
    MapRemove(self, Slot(self->m_List, index));
    Slot(self->m_List, index) = value;
    MapSet(self, value, index);
}

void IndexedCollection_Clear(IndexedCollection_t* self)
{
    VURDEL_RECEIVER(IndexedCollection_Clear);
    while (self->m_List->size > 0)
        DropLastSlot(self->m_List);
    MapClear(self);
}

// Signatures that take or return a bare T bind to the bodies that pass addresses; the others bind
// straight to the plain functions.
VURDEL_CLASS(IndexedCollection_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.Collections.IndexedCollection<T>")
{
    VURDEL_FIELD("private readonly List<T> m_List", m_List);
    VURDEL_FIELD("private Dictionary<T, int> m_Dictionary", m_Dictionary);
    VURDEL_METHOD("public .ctor()", IndexedCollection_ctor);
    VURDEL_METHOD("public void Append(T item)", Append_Body);
    VURDEL_METHOD("public bool AppendIfAbsent(T item)", AppendIfAbsent_Body);
    VURDEL_METHOD("public bool RemoveItem(T item)", RemoveItem_Body);
    VURDEL_METHOD("public void RemoveAtSwap(int index)", IndexedCollection_RemoveAtSwap);
    VURDEL_METHOD("public void RemoveWhere(Predicate<T> match)", IndexedCollection_RemoveWhere);
    VURDEL_METHOD("public void SortWith(Comparison<T> comparison)", IndexedCollection_SortWith);
    VURDEL_METHOD("public int get_Count()", IndexedCollection_Count);
    VURDEL_METHOD("public bool get_IsReadOnly()", IndexedCollection_get_IsReadOnly);
    VURDEL_METHOD("public bool Contains(T item)", Contains_Body);
    VURDEL_METHOD("public int IndexOf(T item)", IndexOf_Body);
    VURDEL_METHOD("public T get_Item(int index)", GetItem_Body);
    VURDEL_METHOD("public void set_Item(int index, T value)", SetItem_Body);
    VURDEL_METHOD("public void CopyTo(T[] array, int arrayIndex)", IndexedCollection_CopyTo);
    VURDEL_METHOD("public void Clear()", IndexedCollection_Clear);
    VURDEL_METHOD("public void Insert(int index, T item)", IndexedCollection_Insert);
    VURDEL_METHOD("public IEnumerator GetEnumerator()", IndexedCollection_GetEnumerator);
}
}
