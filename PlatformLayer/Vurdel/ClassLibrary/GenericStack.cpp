/*
 * Keeps a last-in first-out list in the low slots of a managed array: slots 0 to size - 1 are live
 * and the top is the last of them. Push writes at size and then raises it, replacing the array
 * first when it is full; Pop lowers size and zeroes the slot it leaves. Push, Pop and Clear also
 * raise version, while Peek, Contains and ToArray leave the stack as it is.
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

// System.Collections.Generic.Stack`1: one body for every element type.
namespace vurdel
{
namespace
{
using namespace collections;

VurdelClass* StackElement(VurdelStack* self)
{
    return GenericArgumentClass(self, 0);
}
// An empty array rather than none, so the first Push can read maxLength; it finds 0 equal to size
// and grows before writing.
void Stack_ctor(VurdelStack* self) { self->array = NewArray(StackElement(self), 0); }
int32_t Stack_get_Count(VurdelStack* self) { return self->size; }
void Stack_Push(VurdelStack* self, GenericArgument value)
{
    const int32_t capacity = static_cast<int32_t>(self->array->maxLength);
    // Growth must come before the slot address is taken, because it replaces the array that
    // address points into.
    if (self->size == capacity)
        self->array = Grown(StackElement(self), self->array, self->size, GrownCapacity(capacity, self->size + 1));
    // The array's element class is the stack's: its size is read from the
    // array at hand rather than through the generic arguments.
    CopyElement(Slot(self->array, self->size), value.address, SizeOf(self->array->klass->elementClass));
    ++self->size;
    ++self->version;
}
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
    // Lowered first, so size is itself the index of the old top: from 3 to 2, then slot 2. The
    // value is copied out before the slot is zeroed, and zeroing drops the array's reference to a
    // popped object.
    --self->size;
    char* slot = Slot(self->array, self->size);
    CopyElement(result.address, slot, size);
    ClearElements(slot, 1, size);
    ++self->version;
}
void Stack_Clear(VurdelStack* self)
{
    // The first size slots are enough, since Pop has already cleared those it left above.
    std::memset(VurdelArrayElements(self->array), 0, static_cast<size_t>(self->size) * SizeOf(StackElement(self)));
    self->size = 0;
    ++self->version;
}
// Searches from the bottom up and leaves equality to ValuesEqual for the element class; an empty
// stack gives false.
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
    // As long as size, not capacity, so there are no spare slots. With size 3, result slots 0, 1,
    // 2 take stack slots 2, 1, 0.
    VurdelArray* result = NewArray(element, self->size);
    for (int32_t i = 0; i < self->size; ++i)
        std::memcpy(Slot(result, i), Slot(self->array, self->size - 1 - i), SizeOf(element));
    return result;
}
}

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
}
