#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "PlatformLayer/Vurdel/VurdelReference.h"

// The class library as translated code uses it: the layouts of its classes
// that C++ bodies read, and helpers for what C# does implicitly (boxing,
// unboxing with its exact type test, delegate calls, generic lists).
// Failures raise managed exceptions into the managed caller.

struct VurdelField;
struct VurdelMethod;

// System.Delegate and System.MulticastDelegate. A combined delegate lists
// its single delegates, in the order they were combined; a single one has
// no list.
struct VurdelDelegate : VurdelObject
{
    VurdelObject* target;  // null for a static method
    const VurdelMethod* method;
};

struct VurdelMulticastDelegate : VurdelDelegate
{
    VurdelArray* invocationList;  // Delegate[], or null
};

// System.Reflection.MethodInfo and ConstructorInfo.
struct VurdelReflectionMethod : VurdelObject
{
    const VurdelMethod* method;
};

// System.Reflection.FieldInfo.
struct VurdelReflectionField : VurdelObject
{
    VurdelField* field;
};

// System.Reflection.ParameterInfo.
struct VurdelReflectionParameter : VurdelObject
{
    const VurdelMethod* method;
    int32_t position;
};

// System.Collections.Generic.List`1: items[0..size) are the elements.
struct VurdelList : VurdelObject
{
    VurdelArray* items;
    int32_t size;
    int32_t version;
};

// System.Collections.Generic.Stack`1: array[0..size) bottom to top.
struct VurdelStack : VurdelObject
{
    VurdelArray* array;
    int32_t size;
    int32_t version;
};

// System.Collections.Generic.Queue`1: size elements from head on, in a ring
// over array; tail is the next free slot.
struct VurdelQueue : VurdelObject
{
    VurdelArray* array;
    int32_t head;
    int32_t tail;
    int32_t size;
    int32_t version;
};

// System.Collections.Generic.Dictionary`2: hashed entries in parallel arrays.
struct VurdelDictionary : VurdelObject
{
    VurdelArray* buckets;    // int[]: first entry + 1 of each bucket, 0 for none
    VurdelArray* hashCodes;  // int[]: -1 for a free entry
    VurdelArray* next;       // int[]: next entry + 1 in the bucket or free list
    VurdelArray* keys;
    VurdelArray* values;
    int32_t count;
    int32_t freeList;  // first free entry + 1
    int32_t freeCount;
    int32_t version;
};

// System.WeakReference.
struct VurdelWeakReference : VurdelObject
{
    int32_t handle;  // a weak collector handle, 0 for none
    bool trackResurrection;
};

namespace vurdel
{
// System.DateTime: ticks (100 ns since 0001-01-01) in the low 62 bits, the
// DateTimeKind (0 unspecified, 1 universal, 2 local) in the top two.
struct DateTimeValue
{
    int64_t ticks;
};

// System.Guid, laid out as the class library's: one int32, two int16 and
// eight bytes, in the order of the text form.
struct GuidValue
{
    int32_t a;
    int16_t b;
    int16_t c;
    uint8_t d[8];
};
}

namespace vurdel
{
// ---- objects ----------------------------------------------------------------
// Raises System.NullReferenceException for null. Inline: translated code
// checks references on nearly every call.
inline VurdelObject* CheckNotNull(VurdelObject* object)
{
    if (object == nullptr) [[unlikely]]
        RaiseNullObjectReference();
    return object;
}
// C#'s (T)object of a reference type: null stays null; an object that is
// not a klass raises System.InvalidCastException.
VurdelObject* CastClass(VurdelObject* object, VurdelClass* klass);
// The address of the value in a box that holds exactly a klass (or its
// enum's underlying type, or an enum over klass), as C#'s unboxing demands;
// null raises System.NullReferenceException, any other class
// System.InvalidCastException.
void* Unbox(VurdelObject* box, VurdelClass* klass);
template <typename T>
T UnboxValue(VurdelObject* box, VurdelClass* klass)
{
    static_assert(std::is_trivially_copyable_v<T>, "values are copied as bytes");
    T value;
    const void* address = Unbox(box, klass);
    __builtin_memcpy(&value, address, sizeof(T));
    return value;
}
// Object.Equals / GetHashCode / ToString through the object's class.
bool ObjectEquals(VurdelObject* object, VurdelObject* other);
int32_t ObjectHashCode(VurdelObject* object);
VurdelString* ObjectToString(VurdelObject* object);
// A value's Equals and GetHashCode the way the generic collections compare
// elements of the class: the class's own overrides when it has them.
bool ValuesEqual(VurdelClass* klass, const void* a, const void* b);
int32_t ValueHashCode(VurdelClass* klass, const void* value);

// ---- strings ----------------------------------------------------------------
// String.Format(format, args): args is an object[] or null.
VurdelString* FormatString(VurdelString* format, VurdelArray* args);
// String.Concat of two strings (null as empty).
VurdelString* ConcatStrings(VurdelString* a, VurdelString* b);
bool StringsEqual(const VurdelString* a, const VurdelString* b);

// ---- arrays -----------------------------------------------------------------
// The element's address; an index out of bounds raises
// System.IndexOutOfRangeException, a null array System.NullReferenceException.
void* ArrayElementAddress(VurdelArray* array, intptr_t index);
// A pointer-sized element (a reference or a native pointer) is found in
// place: its stride is known without reading the array's class. An element
// of a reference array is a Ref, so going through it is null-checked.
template <typename T>
using ArraySlot = std::conditional_t<std::is_pointer_v<T> && std::is_base_of_v<VurdelObject, std::remove_cv_t<std::remove_pointer_t<T>>>,
                                     Ref<std::remove_pointer_t<T>>, T>;
template <typename T>
ArraySlot<T>& ArrayAt(VurdelArray* array, intptr_t index)
{
    static_assert(sizeof(ArraySlot<T>) == sizeof(T));
    if constexpr (std::is_pointer_v<T>)
    {
        if (array == nullptr || index < 0 || static_cast<uintptr_t>(index) >= array->maxLength) [[unlikely]]
            return *static_cast<ArraySlot<T>*>(ArrayElementAddress(array, index));  // raises
        return static_cast<ArraySlot<T>*>(VurdelArrayElements(array))[index];
    }
    else
        return *static_cast<T*>(ArrayElementAddress(array, index));
}
// Stores a reference, with the type test C# makes for arrays of references
// (System.ArrayTypeMismatchException when the array's elements cannot hold it).
void ArraySetReference(VurdelArray* array, intptr_t index, VurdelObject* value);
// Array.GetEnumerator: an IEnumerator over the elements in index order
// (value types boxed); a null array raises System.NullReferenceException.
VurdelObject* ArrayGetEnumerator(VurdelArray* array);

// ---- delegates --------------------------------------------------------------
// A delegate of the class bound to the method (and, for instance methods,
// the target; a virtual method binds to the target's override).
VurdelObject* NewDelegate(VurdelClass* delegateClass, VurdelObject* target, const VurdelMethod* method);
// Runs every method of the delegate in order with the arguments (as
// vurdel_runtime_invoke takes them) and answers the last one's result.
VurdelObject* InvokeDelegate(VurdelObject* delegate, void** arguments);
VurdelObject* CombineDelegates(VurdelObject* a, VurdelObject* b);
VurdelObject* RemoveDelegate(VurdelObject* source, VurdelObject* value);

// ---- dates and GUIDs ---------------------------------------------------------
// new DateTime(ticks, kind); ticks or a kind out of range raise
// System.ArgumentException.
DateTimeValue MakeDateTime(int64_t ticks, int32_t kind);
int64_t DateTimeTicks(DateTimeValue date);
int32_t DateTimeKind(DateTimeValue date);
// DateTime.ToUniversalTime: a universal date as it is; a local or
// unspecified one read as the process's local time and converted.
DateTimeValue DateTimeToUniversal(DateTimeValue date);
// Guid.Parse: 32 hexadecimal digits, alone ("N"), in the dashed groups 8-4-4-4-12
// ("D"), or those in braces ("B") or parentheses ("P"), with surrounding
// white space; anything else raises System.FormatException, null
// System.ArgumentNullException.
GuidValue ParseGuid(VurdelString* text);
// The dashed lower-case form.
VurdelString* GuidToString(const GuidValue& guid);
bool GuidsEqual(const GuidValue& a, const GuidValue& b);

// ---- generic lists ----------------------------------------------------------
// List<T> of the element class, empty.
VurdelList* NewList(VurdelClass* elementClass, int32_t capacity = 0);
// Adds the value at the address (for reference elements, the address of
// the reference).
void ListAdd(VurdelList* list, const void* value);
// ListAdd of a value laid out as the list's element: written in place while
// the list has room (as ListAdd writes it), else through ListAdd, which
// grows the list (and refuses a null one).
template <typename T>
void ListAddInPlace(VurdelList* list, const T& value)
{
    VurdelArray* items = list != nullptr ? list->items : nullptr;
    if (items != nullptr && static_cast<uintptr_t>(list->size) < items->maxLength) [[likely]]
    {
        static_cast<T*>(VurdelArrayElements(items))[list->size] = value;
        ++list->size;
        ++list->version;
        return;
    }
    ListAdd(list, &value);
}
void* ListElementAddress(VurdelList* list, int32_t index);
// ---- generic queues ---------------------------------------------------------
// Queue<T> of the element class, empty, with room for capacity elements.
VurdelQueue* NewQueue(VurdelClass* elementClass, int32_t capacity = 0);
// Appends the value at the address; takes the oldest into *value (an empty
// queue raises System.InvalidOperationException).
void QueueEnqueue(VurdelQueue* queue, const void* value);
void QueueDequeue(VurdelQueue* queue, void* value);

// The element class of a list, stack or dictionary's T (argument i).
VurdelClass* GenericArgumentClass(const VurdelObject* object, uint32_t index);
}
