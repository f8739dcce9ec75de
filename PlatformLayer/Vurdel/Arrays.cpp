/*
 * Makes the class record for one-dimensional arrays of an element class, allocates arrays in the
 * collector's memory, and offers both through C functions. An element class caches its array class
 * in arrayClass, published atomically so that threads agree on one record. NewArray gets that
 * class from ArrayClassOf, then memory from AllocateArray, and raises a managed exception where
 * those return null; the C entry point catches it and returns null.
 */
#include "PlatformLayer/Vurdel/VurdelArrays.h"

#include <atomic>
#include <string>

#include "PlatformLayer/Vurdel/PermanentStorage.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
VurdelClass* MakeArrayClass(VurdelClass* elementClass, VurdelClass* arrayBase, bool allowUnbuiltElement)
{
    // Pairs with the exchange below: a thread that sees the pointer also sees the filled record.
    // If the exchange fails, it stores the winner's pointer in existing.
    VurdelClass* existing = std::atomic_ref<VurdelClass*>(elementClass->arrayClass).load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    // typeHierarchyDepth is 0 until a class is built, so an unbuilt element needs the caller's
    // consent and an unbuilt array base is refused outright.
    if (elementClass->byvalType.typeEnum == VURDEL_TYPE_VOID || (elementClass->typeHierarchyDepth == 0 && !allowUnbuiltElement) ||
        arrayBase == nullptr || arrayBase->typeHierarchyDepth == 0)
        return nullptr;

    VurdelClass* klass = NewPermanent<VurdelClass>();
    klass->image = elementClass->image;
    klass->name = CopyPermanentString((std::string(elementClass->name) + "[]").c_str());
    klass->namespaze = elementClass->namespaze;
    klass->parent = arrayBase;
    klass->declaringType = elementClass->declaringType;
    klass->elementClass = elementClass;
    klass->byvalType.klass = klass;
    klass->byvalType.typeEnum = VURDEL_TYPE_SZARRAY;
    klass->byrefType.klass = klass;
    klass->byrefType.typeEnum = VURDEL_TYPE_SZARRAY;
    klass->byrefType.byref = true;
    klass->flags = VURDEL_TYPE_ATTRIBUTE_PUBLIC | VURDEL_TYPE_ATTRIBUTE_SEALED | VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE;
    // The header alone; AllocateArray adds the elements' bytes for each array.
    klass->instanceSize = static_cast<uint32_t>(kVurdelArrayHeaderSize);
    klass->fieldsEnd = klass->instanceSize;
    klass->alignment = 8;
    // The element size for an array of these arrays, whose elements are references, not this
    // array's own element size.
    klass->arrayElementSize = static_cast<int32_t>(kVurdelReferenceSize);
    klass->rank = 1;
    // Decided again at each allocation: an element class still being loaded
    // does not know yet whether it holds references.
    klass->hasReferences = !elementClass->isValueType || elementClass->hasReferences;
    klass->vtable = arrayBase->vtable;
    klass->vtableCount = arrayBase->vtableCount;
    // Done before the record is published below, so other threads see it complete.
    SetTypeHierarchy(klass);
    klass->initState = kVurdelClassInitDone;

    // A thread that loses the race leaves its record unused.
    if (!std::atomic_ref<VurdelClass*>(elementClass->arrayClass).compare_exchange_strong(existing, klass, std::memory_order_acq_rel))
        return existing;
    return klass;
}

VurdelClass* ArrayClassOf(VurdelClass* elementClass)
{
    return elementClass != nullptr ? MakeArrayClass(elementClass, Corlib().array) : nullptr;
}

VurdelArray* AllocateArray(VurdelClass* arrayClass, uintptr_t length)
{
    const uint64_t elementSize = static_cast<uint64_t>(arrayClass->elementClass->arrayElementSize);
    // Dividing the limit avoids an overflow in length * elementSize; with 16-byte elements, at
    // most kVurdelMaxArrayBytes / 16 of them are allowed.
    if (elementSize != 0 && length > kVurdelMaxArrayBytes / elementSize)
        return nullptr;
    const size_t size = kVurdelArrayHeaderSize + static_cast<size_t>(length * elementSize);
    // Elements that hold references are scanned word by word; plain values
    // never are.
    const VurdelClass* element = arrayClass->elementClass;
    const bool scanned = !element->isValueType || element->hasReferences;
    void* memory = scanned ? collector::AllocateConservative(size) : collector::AllocateAtomic(size);
    VurdelArray* array = static_cast<VurdelArray*>(memory);
    if (array == nullptr)
        return nullptr;
    array->klass = arrayClass;
    array->maxLength = length;
    return array;
}

VurdelArray* NewArray(VurdelClass* elementClass, intptr_t length)
{
    if (length < 0)
        RaiseOverflow("Arithmetic operation resulted in an overflow.");
    VurdelClass* arrayClass = ArrayClassOf(elementClass);
    if (arrayClass == nullptr)
        RaiseArgument("Arrays of this element type cannot be created.");
    VurdelArray* array = AllocateArray(arrayClass, static_cast<uintptr_t>(length));
    if (array == nullptr)
        RaiseOutOfMemory();
    return array;
}
}

extern "C" {

VurdelArray* vurdel_array_new(VurdelClass* elementClass, uintptr_t length)
{
    // A length above INTPTR_MAX would turn negative in the cast below.
    if (elementClass == nullptr || length > static_cast<uintptr_t>(INTPTR_MAX))
        return nullptr;
    // Managed exceptions are C++ exceptions here and stop at the C boundary; the caller just sees
    // null.
    try
    {
        return vurdel::NewArray(elementClass, static_cast<intptr_t>(length));
    }
    catch (const VurdelManagedException& exception)
    {
        vurdel::ReportUnhandledException(exception.GetException(), "vurdel_array_new");
        return nullptr;
    }
}

VurdelClass* vurdel_array_class_get(VurdelClass* elementClass, uint32_t rank)
{
    return rank == 1 ? vurdel::ArrayClassOf(elementClass) : nullptr;
}

uintptr_t vurdel_array_length(VurdelArray* array)
{
    return array != nullptr ? array->maxLength : 0;
}

int32_t vurdel_array_element_size(VurdelClass* arrayClass)
{
    // Classes with rank 0 may have no elementClass, so the rank is tested before it is read.
    return arrayClass != nullptr && arrayClass->rank > 0 ? arrayClass->elementClass->arrayElementSize : 0;
}

} // extern "C"
