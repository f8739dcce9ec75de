#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// What the collection classes share: their messages, element slots by the
// element class's size, growth, and the list enumerators' three steps.
namespace vurdel::collections
{
inline constexpr char kIndexOutOfRange[] = "Index was out of range. Must be non-negative and less than the size of the collection.";
inline constexpr char kCollectionModified[] = "Collection was modified; enumeration operation may not execute.";

inline size_t SizeOf(const VurdelClass* element)
{
    return static_cast<size_t>(element->arrayElementSize);
}

inline char* Slot(VurdelArray* array, int32_t index)
{
    return static_cast<char*>(VurdelArrayElements(array)) + static_cast<size_t>(index) * SizeOf(array->klass->elementClass);
}

// Most elements are references: a word is moved or cleared in place, with
// no library call for a size only known at run time.
inline void CopyElement(void* to, const void* from, size_t size)
{
    if (size == sizeof(void*))
    {
        void* word;
        std::memcpy(&word, from, sizeof(word));
        std::memcpy(to, &word, sizeof(word));
        return;
    }
    std::memcpy(to, from, size);
}
inline void ClearElements(void* first, size_t count, size_t size)
{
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
inline VurdelArray* Grown(VurdelClass* element, VurdelArray* old, int32_t count, int32_t capacity)
{
    VurdelArray* array = NewArray(element, capacity);
    if (old != nullptr && count > 0)
        std::memcpy(VurdelArrayElements(array), VurdelArrayElements(old), static_cast<size_t>(count) * SizeOf(element));
    return array;
}

// Doubling keeps adding n elements O(n); an empty collection starts at four,
// List's declared default capacity. Worked in 64 bits so a doubling past the
// largest count stops there instead of wrapping.
inline int32_t GrownCapacity(int32_t current, int32_t needed)
{
    int64_t capacity = current == 0 ? 4 : static_cast<int64_t>(current) * 2;
    capacity = std::max<int64_t>(capacity, needed);
    return static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX));
}

inline void CheckIndex(int32_t index, int32_t size)
{
    if (index < 0 || index >= size)
        RaiseOutOfRange("index", kIndexOutOfRange);
}

// The enumerators of List<T> and ArrayList: a list with items, size and
// version, a position and the version the enumeration started at.
template <typename Enumerator>
bool SequenceMoveNext(Enumerator* self)
{
    if (self->version != self->list->version)
        RaiseInvalidOperation(kCollectionModified);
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
    if (self->index < 0 || self->index >= self->list->size)
        RaiseInvalidOperation("Enumeration has either not started or has already finished.");
    return Slot(self->list->items, self->index);
}
template <typename Enumerator>
void SequenceReset(Enumerator* self)
{
    if (self->version != self->list->version)
        RaiseInvalidOperation(kCollectionModified);
    self->index = -1;
}

// An object of the generic collection class over the element class; its
// fields are zero.
template <typename Collection>
Collection* NewGenericCollection(VurdelClass* elementClass)
{
    const VurdelType* argument = &elementClass->byvalType;
    std::string error;
    VurdelClass* klass = InflateClass(ClassOf<Collection>(), &argument, 1, true, &error);
    if (klass == nullptr)
        RaiseArgument(error.c_str());
    return reinterpret_cast<Collection*>(NewObject(klass));
}

// A new enumerator over the collection, before its first element, held in
// the enumerator's field `source`.
template <typename Enumerator, typename Collection>
VurdelObject* NewEnumerator(Collection* self, Collection* Enumerator::*source)
{
    Enumerator* enumerator = reinterpret_cast<Enumerator*>(NewObject(ClassOf<Enumerator>()));
    enumerator->*source = self;
    enumerator->index = -1;
    enumerator->version = self->version;
    return enumerator;
}
}
