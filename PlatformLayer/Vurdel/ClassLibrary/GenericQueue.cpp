/*
 * Keeps a first-in first-out ring in a managed array, moving elements as raw bytes whose size
 * comes from the queue's generic argument. The managed methods and native callers meet in
 * QueueEnqueue and QueueDequeue, which advance tail and head, wrap them at the array's end and
 * keep size and version in step. Size, not the two indexes, tells empty from full, since head
 * equals tail in both cases. A constructor or NewQueue must set the array before elements are
 * added or cleared.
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

// System.Collections.Generic.Queue`1 and the engine's calls that fill and
// drain one: one body for every element type.
namespace vurdel
{
namespace
{
using namespace collections;

VurdelClass* QueueElement(VurdelQueue* self)
{
    return GenericArgumentClass(self, 0);
}

// The array starts with no slots; the first enqueue finds size and capacity both 0 and grows
// before it takes an index modulo the length.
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
void Queue_Peek(VurdelQueue* self, GenericResult result)
{
    VURDEL_METHOD_FRAME(Queue_Peek);
    if (self->size == 0)
        RaiseInvalidOperation("Queue empty.");
    // Head, size and version stay as they are, so a second Peek gives the same element.
    std::memcpy(result.address, Slot(self->array, self->head), SizeOf(QueueElement(self)));
}
void Queue_Clear(VurdelQueue* self)
{
    // The whole array is zeroed, not just size slots from the start, because live elements may
    // wrap: with capacity 4, head 3 and size 2 they sit in slots 3 and 0.
    std::memset(VurdelArrayElements(self->array), 0, self->array->maxLength * SizeOf(QueueElement(self)));
    self->head = self->tail = self->size = 0;
    ++self->version;
}
}

// Native counterpart of the managed constructors. Capacity must not be negative: the range check
// sits in Queue_ctorCapacity, which this does not pass through.
VurdelQueue* NewQueue(VurdelClass* elementClass, int32_t capacity)
{
    VurdelQueue* queue = NewGenericCollection<VurdelQueue>(elementClass);
    queue->array = NewArray(elementClass, capacity);
    return queue;
}

// A ring over the array: head is the oldest element, tail the next free slot.
void QueueEnqueue(VurdelQueue* queue, const void* value)
{
    CheckNotNull(queue);
    VurdelClass* element = QueueElement(queue);
    const int32_t capacity = static_cast<int32_t>(queue->array->maxLength);
    if (queue->size == capacity)
    {
        const int32_t grown = GrownCapacity(capacity, capacity + 1);
        VurdelArray* array = NewArray(element, grown);
        // Unrolls the ring, oldest first: with capacity 4 and head 3, old slots 3, 0, 1, 2 become
        // new slots 0, 1, 2, 3. Capacity 0 runs no pass, so the modulo never divides by zero.
        for (int32_t i = 0; i < queue->size; ++i)
            std::memcpy(Slot(array, i), Slot(queue->array, (queue->head + i) % capacity), SizeOf(element));
        queue->array = array;
        queue->head = 0;
        queue->tail = queue->size;
    }
    std::memcpy(Slot(queue->array, queue->tail), value, SizeOf(element));
    // Uses the length after any growth; in an array of 4, tail 3 wraps to 0.
    queue->tail = (queue->tail + 1) % static_cast<int32_t>(queue->array->maxLength);
    ++queue->size;
    ++queue->version;
}

void QueueDequeue(VurdelQueue* queue, void* value)
{
    CheckNotNull(queue);
    if (queue->size == 0)
        RaiseInvalidOperation("Queue empty.");
    const size_t size = SizeOf(QueueElement(queue));
    char* slot = Slot(queue->array, queue->head);
    std::memcpy(value, slot, size);
    std::memset(slot, 0, size);  // the collector must not keep what left the queue
    queue->head = (queue->head + 1) % static_cast<int32_t>(queue->array->maxLength);
    --queue->size;
    ++queue->version;
}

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
}
