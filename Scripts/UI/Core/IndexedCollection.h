#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// KestuEngine.UI.Collections.IndexedCollection<T>: an unordered list of
// references with constant-time membership, append and removal. A removal
// moves the last item into the hole, so order is insertion order only until
// the first removal. T is a reference type in every use. Main thread.
namespace KestuEngine::UI
{
struct IndexedCollection_t : VurdelObject
{
    vurdel::Ref<VurdelList> m_List;              // List<T>
    vurdel::Ref<VurdelDictionary> m_Dictionary;  // Dictionary<T, int>: each item's index in m_List
};

// A new, empty collection of the class (an IndexedCollection<T>).
IndexedCollection_t* IndexedCollection_New(VurdelClass* collectionClass);
// IndexedCollection<T> of the element class.
VurdelClass* IndexedCollectionClassOf(VurdelClass* elementClass);

void IndexedCollection_Append(IndexedCollection_t* self, VurdelObject* item);
bool IndexedCollection_AppendIfAbsent(IndexedCollection_t* self, VurdelObject* item);
bool IndexedCollection_RemoveItem(IndexedCollection_t* self, VurdelObject* item);
void IndexedCollection_RemoveAtSwap(IndexedCollection_t* self, int32_t index);
// predicate: a Predicate<T>; comparison: a Comparison<T>. Neither allocates.
void IndexedCollection_RemoveWhere(IndexedCollection_t* self, VurdelObject* predicate);
void IndexedCollection_SortWith(IndexedCollection_t* self, VurdelObject* comparison);
int32_t IndexedCollection_Count(IndexedCollection_t* self);
bool IndexedCollection_Contains(IndexedCollection_t* self, VurdelObject* item);
int32_t IndexedCollection_IndexOf(IndexedCollection_t* self, VurdelObject* item);
VurdelObject* IndexedCollection_ItemAt(IndexedCollection_t* self, int32_t index);
void IndexedCollection_SetItemAt(IndexedCollection_t* self, int32_t index, VurdelObject* value);
void IndexedCollection_Clear(IndexedCollection_t* self);
}
