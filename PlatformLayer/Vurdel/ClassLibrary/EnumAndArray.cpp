/*
 * Implements the shared behaviour of enums and one-dimensional arrays on raw object memory. Enum
 * operations read the boxed value through EnumValue as a 64-bit integer, then compare it, test its
 * bits or match it against the constants of the class's fields to find names. Array operations
 * find elements by multiplying the index by the element size, and split on whether the element
 * class is a value type, stored in place, or a reference, stored as a pointer. Single-element
 * access goes through ArrayElementAddress for its null and bounds checks, whereas bulk operations
 * check the whole range once.
 */
#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Enum and System.Array.
namespace vurdel
{
namespace
{
// ---- System.Enum ------------------------------------------------------------

int64_t EnumValue(VurdelObject* box)
{
    const VurdelClass* underlying = box->klass->elementClass;
    // The instance size includes the object header, so what remains is the width of the stored
    // integer.
    const size_t size = underlying->instanceSize - kVurdelObjectHeaderSize;
    const void* address = VurdelBoxedValue(box);
    // The signed narrow types are widened with their sign: an sbyte of -1 must give -1 and not
    // 255, or it would not match a field constant of -1.
    switch (underlying->byvalType.typeEnum)
    {
        case VURDEL_TYPE_I1: { int8_t v; std::memcpy(&v, address, 1); return v; }
        case VURDEL_TYPE_I2: { int16_t v; std::memcpy(&v, address, 2); return v; }
        case VURDEL_TYPE_I4: { int32_t v; std::memcpy(&v, address, 4); return v; }
        default:
        {
            // Must start at zero, since a narrow unsigned value fills only the low bytes on a
            // little-endian machine. Eight-byte values keep their bit pattern, so a ulong above
            // the signed range comes back negative.
            uint64_t v = 0;
            std::memcpy(&v, address, size);
            return static_cast<int64_t>(v);
        }
    }
}

// Matches on the attribute's short name alone, without its namespace.
bool HasFlagsAttribute(const VurdelClass* klass)
{
    for (uint32_t i = 0; i < klass->attributeCount; ++i)
    {
        if (std::strcmp(klass->attributes[i]->name, "FlagsAttribute") == 0)
            return true;
    }
    return false;
}

// Turns a boxed enum into text in three attempts: a member with exactly this value, then, if
// asked, a list of flags, and finally the plain number. When several members share a value, the
// first in field order gives the name.
std::string EnumName(VurdelObject* box, bool asFlags)
{
    const VurdelClass* klass = box->klass;
    const int64_t value = EnumValue(box);
    for (uint32_t i = 0; i < klass->fieldCount; ++i)
    {
        const VurdelField& field = klass->fields[i];
        // Fields without a constant are not enum members and are skipped.
        if (field.constant != nullptr && field.constant->integer == value)
            return field.name;
    }
    // Zero is left out because no set of flags can spell it; without a member of its own it prints
    // as a number.
    if (asFlags && value != 0)
    {
        // Members from the largest down, as long as they fit the value.
        std::string text;
        int64_t rest = value;
        for (uint32_t i = klass->fieldCount; i-- > 0;)
        {
            const VurdelField& field = klass->fields[i];
            // Skips members equal to zero, which would fit any value, and members with a bit that
            // is no longer in rest.
            if (field.constant == nullptr || field.constant->integer == 0 || (rest & field.constant->integer) != field.constant->integer)
                continue;
            // Clearing the bits stops a smaller member from being listed beside one that covers
            // it. With Read = 1, Write = 2 and ReadWrite = 3 in that order, a value with bits 1, 2
            // and a later Execute = 4 gives "ReadWrite, Execute".
            rest &= ~field.constant->integer;
            text = text.empty() ? std::string(field.name) : std::string(field.name) + ", " + text;
        }
        // Bits left over discard the whole list: 5 with only Read = 1 and Write = 2 leaves 4 and
        // prints as a number.
        if (rest == 0 && !text.empty())
            return text;
    }
    std::string number;
    FormatNumber(PrimitiveOf(klass), VurdelBoxedValue(box), std::string(), number);
    return number;
}

VurdelString* EnumFormat(VurdelObject* self, const std::string& format)
{
    // An empty format means the general one, which lists flags only for enums that carry the
    // attribute; "F" lists them for any enum.
    if (format.empty() || format == "G" || format == "g")
        return NewString(EnumName(self, HasFlagsAttribute(self->klass)).c_str());
    if (format == "F" || format == "f")
        return NewString(EnumName(self, true).c_str());
    if (format == "D" || format == "d" || format == "X" || format == "x")
    {
        std::string text;
        // Hexadecimal asks for two digits per byte of the underlying type: "X" on a four-byte enum
        // becomes "X8", and a lower-case "x" keeps its case as "x8".
        const std::string numberFormat =
            format[0] == 'D' || format[0] == 'd' ? std::string() : format + std::to_string((self->klass->instanceSize - kVurdelObjectHeaderSize) * 2);
        FormatNumber(PrimitiveOf(self->klass), VurdelBoxedValue(self), numberFormat, text);
        return NewString(text.c_str());
    }
    RaiseNew(Corlib().formatException, "Format String can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".");
}

VurdelString* Enum_ToString(VurdelObject* self)
{
    VURDEL_METHOD_FRAME(Enum_ToString);
    return EnumFormat(self, std::string());
}
VurdelString* Enum_ToStringFormat(VurdelObject* self, VurdelString* format)
{
    VURDEL_METHOD_FRAME(Enum_ToStringFormat);
    return EnumFormat(self, ToUTF8(format));
}
VurdelString* Enum_ToStringFormatProvider(VurdelObject* self, VurdelString* format, VurdelObject*)
{
    VURDEL_METHOD_FRAME(Enum_ToStringFormatProvider);
    return EnumFormat(self, ToUTF8(format));
}
bool Enum_Equals(VurdelObject* self, VurdelObject* other)
{
    // The same number in two different enum types is not equal, so the class is compared before
    // the value.
    return other != nullptr && other->klass == self->klass && EnumValue(self) == EnumValue(other);
}
int32_t Enum_GetHashCode(VurdelObject* self) { return ValueHashCode(self->klass->elementClass, VurdelBoxedValue(self)); }
int32_t Enum_CompareTo(VurdelObject* self, VurdelObject* other)
{
    VURDEL_METHOD_FRAME(Enum_CompareTo);
    // Any value sorts after null.
    if (other == nullptr)
        return 1;
    if (other->klass != self->klass)
        RaiseArgument(("Object must be the same type as the enum. The type passed in was '" + TypeFullName(other->klass) +
                       "'; the enum type was '" + TypeFullName(self->klass) + "'.")
                          .c_str());
    const int64_t a = EnumValue(self);
    const int64_t b = EnumValue(other);
    return a < b ? -1 : (a > b ? 1 : 0);
}
bool Enum_HasFlag(VurdelObject* self, VurdelObject* flag)
{
    VURDEL_METHOD_FRAME(Enum_HasFlag);
    if (flag == nullptr)
        Raise(vurdel_get_exception_argument_null("flag"));
    if (flag->klass != self->klass)
        RaiseArgument("The argument type is not the same as the enum type.");
    // All bits of the flag must be present: 5 has flag 4 but not flag 6, since 5 & 6 is 4. A flag
    // of zero is always present.
    const int64_t mask = EnumValue(flag);
    return (EnumValue(self) & mask) == mask;
}

// ---- System.Array -----------------------------------------------------------

int32_t Array_get_Length(VurdelArray* self)
{
    VURDEL_METHOD_FRAME(Array_get_Length);
    // Lengths are stored pointer-sized. One that does not fit an int raises here instead of being
    // cut short, while get_LongLength still reports it.
    if (self->maxLength > static_cast<uintptr_t>(INT32_MAX))
        RaiseOverflow("Arithmetic operation resulted in an overflow.");
    return static_cast<int32_t>(self->maxLength);
}
int64_t Array_get_LongLength(VurdelArray* self) { return static_cast<int64_t>(self->maxLength); }
int32_t Array_get_Rank(VurdelArray*) { return 1; }
int32_t Array_GetLength(VurdelArray* self, int32_t dimension)
{
    VURDEL_METHOD_FRAME(Array_GetLength);
    // Arrays here have a rank of 1, so 0 is the only valid dimension.
    if (dimension != 0)
        RaiseIndexOutOfRange();
    return Array_get_Length(self);
}
// The result of a value-type element is a new box, so changing that object does not change the
// array. A reference element is returned directly.
VurdelObject* Array_GetValue(VurdelArray* self, int32_t index)
{
    VURDEL_METHOD_FRAME(Array_GetValue);
    void* address = ArrayElementAddress(self, index);
    VurdelClass* element = self->klass->elementClass;
    return element->isValueType ? Box(element, address) : *static_cast<VurdelObject**>(address);
}
void Array_SetValue(VurdelArray* self, VurdelObject* value, int32_t index)
{
    VURDEL_METHOD_FRAME(Array_SetValue);
    VurdelClass* element = self->klass->elementClass;
    // Reference elements go through ArraySetReference, which also checks the value's class against
    // the element class.
    if (!element->isValueType)
    {
        ArraySetReference(self, index, value);
        return;
    }
    void* address = ArrayElementAddress(self, index);
    // Null stored into a value-type element resets it to all zero bytes; the index has already
    // been checked by then.
    if (value == nullptr)
    {
        std::memset(address, 0, static_cast<size_t>(element->arrayElementSize));
        return;
    }
    std::memcpy(address, Unbox(value, element), static_cast<size_t>(element->arrayElementSize));
}

// Takes 64-bit arguments so that two large int values cannot wrap when added. An empty range just
// past the end is allowed: in an array of 10, index 7 with length 3 passes, as does index 10 with
// length 0, but 7 with 4 raises.
void CheckRange(VurdelArray* array, int64_t index, int64_t length, const char* indexName)
{
    if (index < 0)
        RaiseNew(Corlib().argumentOutOfRangeException, (std::string("Non-negative number required.\nParameter name: ") + indexName).c_str());
    if (length < 0)
        RaiseNew(Corlib().argumentOutOfRangeException, "Non-negative number required.\nParameter name: length");
    if (static_cast<uint64_t>(index) + static_cast<uint64_t>(length) > array->maxLength)
        RaiseArgument("Destination array was not long enough. Check destIndex and length, and the array's lower bounds.");
}

// Chooses among three ways of copying by the two element classes: whole bytes, checked references,
// or boxing each value. Combinations outside these raise a type mismatch, for example int[] to
// long[], because no number is converted.
void Array_CopyRange(VurdelArray* source, int32_t sourceIndex, VurdelArray* destination, int32_t destinationIndex, int32_t length)
{
    VURDEL_METHOD_FRAME(Array_CopyRange);
    if (source == nullptr)
        Raise(vurdel_get_exception_argument_null("sourceArray"));
    if (destination == nullptr)
        Raise(vurdel_get_exception_argument_null("destinationArray"));
    // Both ranges are checked before the first write, so a bad index leaves the destination
    // untouched.
    CheckRange(source, sourceIndex, length, "srcIndex");
    CheckRange(destination, destinationIndex, length, "dstIndex");
    VurdelClass* from = source->klass->elementClass;
    VurdelClass* to = destination->klass->elementClass;
    // Bytes can move directly when the classes are the same, or when exactly one of them is an
    // enum with the same primitive type as the other. memmove is required because both ranges may
    // overlap within one array.
    if (from == to || (from->isValueType && to->isValueType && from->isEnum != to->isEnum && PrimitiveOf(from) == PrimitiveOf(to)))
    {
        const size_t size = static_cast<size_t>(from->arrayElementSize);
        std::memmove(static_cast<char*>(VurdelArrayElements(destination)) + static_cast<size_t>(destinationIndex) * size,
                     static_cast<char*>(VurdelArrayElements(source)) + static_cast<size_t>(sourceIndex) * size, static_cast<size_t>(length) * size);
        return;
    }
    if (!from->isValueType && !to->isValueType)
    {
        // Element by element, each checked against the destination's class;
        // overlapping ranges of one array copy in the right direction.
        const bool backwards = source == destination && sourceIndex < destinationIndex;
        for (int32_t k = 0; k < length; ++k)
        {
            const int32_t i = backwards ? length - 1 - k : k;
            VurdelObject* value = static_cast<VurdelObject**>(VurdelArrayElements(source))[sourceIndex + i];
            // Null fits any reference array. A failure here comes after earlier elements were
            // already stored, so the destination stays partly written.
            if (value != nullptr && !vurdel_class_is_subclass_of(value->klass, to, true))
                RaiseNew(Corlib().invalidCastException, "At least one element in the source array could not be cast down to the destination array type.");
            static_cast<VurdelObject**>(VurdelArrayElements(destination))[destinationIndex + i] = value;
        }
        return;
    }
    // Covers copies such as int[] to object[], or to an array of an interface the value type
    // implements; each element gets a box of its own.
    if (from->isValueType && !to->isValueType && vurdel_class_is_subclass_of(from, to, true))
    {
        for (int32_t i = 0; i < length; ++i)
        {
            VurdelObject* box = Box(from, static_cast<char*>(VurdelArrayElements(source)) + static_cast<size_t>(sourceIndex + i) * static_cast<size_t>(from->arrayElementSize));
            static_cast<VurdelObject**>(VurdelArrayElements(destination))[destinationIndex + i] = box;
        }
        return;
    }
    RaiseNew(Corlib().arrayTypeMismatchException, "Source array type cannot be assigned to destination array type.");
}
void Array_Copy(VurdelArray* source, VurdelArray* destination, int32_t length)
{
    Array_CopyRange(source, 0, destination, 0, length);
}
void Array_CopyTo(VurdelArray* self, VurdelArray* destination, int32_t index)
{
    // Reading the length through Array_get_Length raises for arrays too long for the int parameter
    // of Array_CopyRange.
    Array_CopyRange(self, 0, destination, index, Array_get_Length(self));
}
void Array_Clear(VurdelArray* array, int32_t index, int32_t length)
{
    VURDEL_METHOD_FRAME(Array_Clear);
    if (array == nullptr)
        Raise(vurdel_get_exception_argument_null("array"));
    // The lower bounds are tested first, because a negative int cast to unsigned would become a
    // huge number. Clearing nothing at the very end is accepted.
    if (index < 0 || length < 0 || static_cast<uint64_t>(index) + static_cast<uint64_t>(length) > array->maxLength)
        RaiseIndexOutOfRange();
    const size_t size = static_cast<size_t>(array->klass->elementClass->arrayElementSize);
    // Zero bytes mean null for references and the default value for value types, so one memset
    // serves both.
    std::memset(static_cast<char*>(VurdelArrayElements(array)) + static_cast<size_t>(index) * size, 0, static_cast<size_t>(length) * size);
}
// Scans from the front and returns the first match, or -1. References are compared through
// ObjectEquals, values by content. For a value-type array the sought box must have exactly the
// element class, so a boxed long is not found in an int[] and null is found in no value-type
// array.
int32_t Array_IndexOf(VurdelArray* array, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Array_IndexOf);
    if (array == nullptr)
        Raise(vurdel_get_exception_argument_null("array"));
    VurdelClass* element = array->klass->elementClass;
    for (uintptr_t i = 0; i < array->maxLength; ++i)
    {
        void* address = static_cast<char*>(VurdelArrayElements(array)) + i * static_cast<size_t>(element->arrayElementSize);
        if (!element->isValueType)
        {
            if (ObjectEquals(*static_cast<VurdelObject**>(address), value))
                return static_cast<int32_t>(i);
        }
        else if (value != nullptr && value->klass == element && ValuesEqual(element, address, VurdelBoxedValue(value)))
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}
// An array cannot change length, so unlike the list enumerators this one
// has no version to check.
struct ArrayEnumerator_t : VurdelObject
{
    VurdelArray* array;
    // Is -1 before the first MoveNext, a valid position during the walk and equal to the length
    // once finished.
    int64_t index;
};

bool ArrayEnumerator_MoveNext(ArrayEnumerator_t* self)
{
    const int64_t length = static_cast<int64_t>(self->array->maxLength);
    // The index stops at the length, so further calls after the end keep returning false. With an
    // empty array the first call moves from -1 to 0 and already returns false.
    if (self->index < length)
        ++self->index;
    return self->index < length;
}
VurdelObject* ArrayEnumerator_get_Current(ArrayEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(ArrayEnumerator_get_Current);
    // The two errors tell apart a walk not yet started from one that is over; the negative test
    // must come before the unsigned cast below.
    if (self->index < 0)
        RaiseInvalidOperation("Enumeration has not started. Call MoveNext.");
    if (static_cast<uintptr_t>(self->index) >= self->array->maxLength)
        RaiseInvalidOperation("Enumeration already finished.");
    return Array_GetValue(self->array, static_cast<int32_t>(self->index));
}
void ArrayEnumerator_Reset(ArrayEnumerator_t* self) { self->index = -1; }

// A shallow copy: reference elements are copied as pointers, so both arrays refer to the same
// objects. No class checks are needed because the element class is the same.
VurdelObject* Array_Clone(VurdelArray* self)
{
    VurdelClass* element = self->klass->elementClass;
    VurdelArray* copy = NewArray(element, static_cast<intptr_t>(self->maxLength));
    std::memcpy(VurdelArrayElements(copy), VurdelArrayElements(self), self->maxLength * static_cast<size_t>(element->arrayElementSize));
    return copy;
}
}

// Common bounds check for single-element access; it raises for a null array and for an index
// outside 0 to length - 1. The address stays inside the array's own storage, so writing through it
// changes the element.
void* ArrayElementAddress(VurdelArray* array, intptr_t index)
{
    if (array == nullptr)
        RaiseNullReference("Object reference not set to an instance of an object.");
    if (index < 0 || static_cast<uintptr_t>(index) >= array->maxLength)
        RaiseIndexOutOfRange();
    return static_cast<char*>(VurdelArrayElements(array)) + static_cast<size_t>(index) * static_cast<size_t>(array->klass->elementClass->arrayElementSize);
}

VurdelObject* ArrayGetEnumerator(VurdelArray* array)
{
    if (array == nullptr)
        RaiseNullReference("Object reference not set to an instance of an object.");
    auto* enumerator = reinterpret_cast<ArrayEnumerator_t*>(NewObject(ClassOf<ArrayEnumerator_t>()));
    enumerator->array = array;
    // The start position has to be set: with 0, get_Current would return the first element before
    // MoveNext was called.
    enumerator->index = -1;
    return enumerator;
}

// Stores a reference after checking the index and then the value's class; null is accepted in any
// slot. The check is needed because a string[] may be handled as an object[], and storing another
// kind of object there must raise. Use it only with reference elements, since the slot is written
// as an object pointer.
void ArraySetReference(VurdelArray* array, intptr_t index, VurdelObject* value)
{
    VurdelObject** slot = static_cast<VurdelObject**>(ArrayElementAddress(array, index));
    VurdelClass* element = array->klass->elementClass;
    if (value != nullptr && !vurdel_class_is_subclass_of(value->klass, element, true))
        RaiseNew(Corlib().arrayTypeMismatchException, "Attempted to access an element as a type incompatible with the array.");
    *slot = value;
}

// The three ToString overloads share EnumFormat; the format provider has no influence on the text.
VURDEL_TYPE("mscorlib.dll", "[Serializable] public abstract class System.Enum : ValueType, IFormattable, IComparable")
{
    VURDEL_METHOD("public override string ToString()", Enum_ToString);
    VURDEL_METHOD("public string ToString(string format)", Enum_ToStringFormat);
    VURDEL_METHOD("public string ToString(string format, IFormatProvider provider)", Enum_ToStringFormatProvider);
    VURDEL_METHOD("public override bool Equals(object obj)", Enum_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Enum_GetHashCode);
    VURDEL_METHOD("public int CompareTo(object target)", Enum_CompareTo);
    VURDEL_METHOD("public bool HasFlag(Enum flag)", Enum_HasFlag);
}

VURDEL_CLASS(VurdelArray, "mscorlib.dll", "[Serializable] public abstract class System.Array : ICloneable, IEnumerable")
{
    VURDEL_FIELD("private IntPtr _bounds", bounds);
    VURDEL_FIELD("private UIntPtr _length", maxLength);
    VURDEL_METHOD("public int get_Length()", Array_get_Length);
    VURDEL_METHOD("public long get_LongLength()", Array_get_LongLength);
    VURDEL_METHOD("public int get_Rank()", Array_get_Rank);
    VURDEL_METHOD("public int GetLength(int dimension)", Array_GetLength);
    VURDEL_METHOD("public object GetValue(int index)", Array_GetValue);
    VURDEL_METHOD("public void SetValue(object value, int index)", Array_SetValue);
    VURDEL_METHOD("public void CopyTo(Array array, int index)", Array_CopyTo);
    VURDEL_METHOD("public object Clone()", Array_Clone);
    VURDEL_METHOD("public static void Copy(Array sourceArray, Array destinationArray, int length)", Array_Copy);
    VURDEL_METHOD("public static void Copy(Array sourceArray, int sourceIndex, Array destinationArray, int destinationIndex, int length)",
                  Array_CopyRange);
    VURDEL_METHOD("public static void Clear(Array array, int index, int length)", Array_Clear);
    VURDEL_METHOD("public static int IndexOf(Array array, object value)", Array_IndexOf);
    // Bound to the function outside the unnamed namespace, so managed foreach-style callers and
    // native callers get the same enumerator.
    VURDEL_METHOD("public virtual IEnumerator GetEnumerator()", ArrayGetEnumerator);
}

// Gives ArrayGetEnumerator the managed class it instantiates; the position is a long, matching the
// 64-bit index of the native struct.
VURDEL_CLASS(ArrayEnumerator_t, "mscorlib.dll", "private sealed class System.Array/ArrayEnumerator : IEnumerator")
{
    VURDEL_FIELD("private Array array", array);
    VURDEL_FIELD("private long index", index);
    VURDEL_METHOD("public virtual bool MoveNext()", ArrayEnumerator_MoveNext);
    VURDEL_METHOD("public virtual object get_Current()", ArrayEnumerator_get_Current);
    VURDEL_METHOD("public virtual void Reset()", ArrayEnumerator_Reset);
}
}
