/*
 * Binds the root classes, the primitive types and their interfaces to native bodies. Reference
 * types get identity semantics from System.Object, and System.ValueType replaces these with
 * comparison and hashing of the boxed data. The primitives share templates that take a pointer to
 * the bare value as self, while the object they are compared with arrives boxed and must be of
 * exactly the same class. DeclarePrimitive registers the set common to the numeric types, and
 * DeclareFloat adds the NaN and infinity tests to it. The declaration blocks then attach bodies,
 * constants and interface signatures to each type.
 */
#include <cmath>
#include <cstring>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Object, System.ValueType, System.Void, the primitive types and the
// small interfaces they implement.
namespace vurdel
{
namespace
{
// ---- System.Object ----------------------------------------------------------

void Object_ctor(VurdelObject*) {}
// Identity only; classes that compare by content override it. Object_GetHashCode hashes the
// address to match, so equal objects have equal hashes.
bool Object_Equals(VurdelObject* self, VurdelObject* other) { return self == other; }
int32_t Object_GetHashCode(VurdelObject* self)
{
    // Objects never move, so their address is their identity.
    const uint64_t address = reinterpret_cast<uintptr_t>(self) >> 3;
    // The product is cut to its low 32 bits, then mixed with the upper half of the shifted address
    // so that high bits count too. Address 0x1000 shifts to 0x200, the product's low half is
    // 0x6EF36200, and the upper half is zero, so the hash is 0x6EF36200.
    return static_cast<int32_t>(static_cast<uint32_t>(address * 0x9E3779B1u) ^ static_cast<uint32_t>(address >> 32));
}
VurdelString* Object_ToString(VurdelObject* self) { return NewString(TypeFullName(self->klass).c_str()); }
VurdelReflectionType* Object_GetType(VurdelObject* self) { return TypeObjectOf(self->klass); }
bool Object_ReferenceEquals(VurdelObject* a, VurdelObject* b) { return a == b; }
bool Object_StaticEquals(VurdelObject* a, VurdelObject* b)
{
    // Covers two nulls as well as the same object twice. With the next test, ObjectEquals is
    // reached only with two different, non-null objects.
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return ObjectEquals(a, b);
}
// Makes a shallow copy: reference fields in the copy point at the same objects as in the original,
// and no constructor is called here.
VurdelObject* Object_MemberwiseClone(VurdelObject* self)
{
    VURDEL_METHOD_FRAME(Object_MemberwiseClone);
    VurdelClass* klass = self->klass;
    if (klass->rank > 0 || klass->byvalType.typeEnum == VURDEL_TYPE_STRING)
        return self;  // arrays and strings clone through their own classes
    VurdelObject* copy = NewObject(klass);
    // Only the bytes after the header are copied, so the new object keeps the header NewObject
    // gave it. instanceSize counts the header, hence the subtraction; a class without fields
    // copies nothing.
    std::memcpy(reinterpret_cast<char*>(copy) + kVurdelObjectHeaderSize, reinterpret_cast<char*>(self) + kVurdelObjectHeaderSize,
                klass->instanceSize - kVurdelObjectHeaderSize);
    return copy;
}

// ---- System.ValueType -------------------------------------------------------

// Bodies of ValueType take the box, since they run on boxed values of any class.
bool ValueType_Equals(VurdelObject* self, VurdelObject* other)
{
    // The classes must match exactly, with no numeric conversion: a boxed int 1 and a boxed long 1
    // are unequal. The match also guarantees that both boxes have the layout ValuesEqual is told
    // to compare.
    if (other == nullptr || other->klass != self->klass)
        return false;
    return ValuesEqual(self->klass, VurdelBoxedValue(self), VurdelBoxedValue(other));
}
int32_t ValueType_GetHashCode(VurdelObject* self) { return ValueHashCode(self->klass, VurdelBoxedValue(self)); }
VurdelString* ValueType_ToString(VurdelObject* self) { return NewString(TypeFullName(self->klass).c_str()); }

// ---- primitives -------------------------------------------------------------

template <typename T>
VurdelString* FormatPrimitive(const T* self, const std::string& format)
{
    // All ToString overloads of the numeric types end here. The class bound to T tells
    // FormatNumber how to read the memory behind self, and a false result becomes a
    // FormatException.
    std::string text;
    if (!FormatNumber(PrimitiveOf(ClassOf<T>()), self, format, text))
        RaiseNew(Corlib().formatException, "Format specifier was invalid.");
    return NewString(text.data(), text.size());
}

template <typename T>
VurdelString* Primitive_ToString(T* self)
{
    return FormatPrimitive(self, std::string());
}
template <typename T>
VurdelString* Primitive_ToStringFormat(T* self, VurdelString* format)
{
    return FormatPrimitive(self, ToUTF8(format));
}
// The provider is ignored, so the text is the same as from the overload that takes only a format.
template <typename T>
VurdelString* Primitive_ToStringFormatProvider(T* self, VurdelString* format, VurdelObject*)
{
    return FormatPrimitive(self, ToUTF8(format));
}
// Here self points at the bare value while other is a box, so only other is unwrapped. The null
// and class tests must come first, since ValuesEqual reads other's data as a T.
template <typename T>
bool Primitive_Equals(T* self, VurdelObject* other)
{
    VurdelClass* klass = ClassOf<T>();
    return other != nullptr && other->klass == klass && ValuesEqual(klass, self, VurdelBoxedValue(other));
}
template <typename T>
int32_t Primitive_GetHashCode(T* self)
{
    return ValueHashCode(ClassOf<T>(), self);
}
// Returns -1, 0 or 1. Any value sorts after null, and an object of another class raises an
// argument exception instead of being converted, so comparing an int with a boxed long fails.
template <typename T>
int32_t Primitive_CompareTo(T* self, VurdelObject* other)
{
    if (other == nullptr)
        return 1;
    VurdelClass* klass = ClassOf<T>();
    if (other->klass != klass)
        RaiseArgument(("Object must be of type " + std::string(klass->name) + ".").c_str());
    const T value = *static_cast<const T*>(VurdelBoxedValue(other));
    // Every < with a NaN is false, so without these tests the last line would return 0 for NaN
    // against any number and sorting would be inconsistent. As it stands, NaN against 1.0 gives
    // -1, 1.0 against NaN gives 1, and two NaNs give 0.
    if constexpr (std::is_floating_point_v<T>)
    {
        // NaN sorts first and equals itself.
        if (std::isnan(*self))
            return std::isnan(value) ? 0 : -1;
        if (std::isnan(value))
            return 1;
    }
    // Two comparisons instead of a subtraction, which could overflow: int -2147483648 against 1
    // gives -1 here, but their difference doesn't fit in an int.
    return *self < value ? -1 : (value < *self ? 1 : 0);
}

// For types that support format strings. Boolean, Char and IntPtr list their members by hand
// because they lack the format overloads, and the first two also have their own ToString.
template <typename T>
void DeclarePrimitive(ClassMembers<T>& c)
{
    c.template Method<&Primitive_ToString<T>>("public override string ToString()");
    c.template Method<&Primitive_ToStringFormat<T>>("public string ToString(string format)");
    c.template Method<&Primitive_ToStringFormatProvider<T>>("public string ToString(string format, IFormatProvider provider)");
    c.template Method<&Primitive_Equals<T>>("public override bool Equals(object obj)");
    c.template Method<&Primitive_GetHashCode<T>>("public override int GetHashCode()");
    c.template Method<&Primitive_CompareTo<T>>("public int CompareTo(object value)");
}

template <typename T>
bool Float_IsNaN(T value) { return std::isnan(value); }
template <typename T>
bool Float_IsInfinity(T value) { return std::isinf(value); }
// The sign test alone would accept every positive number, and isinf alone would accept both
// infinities. NaN fails isinf, so it is neither positive nor negative infinity.
template <typename T>
bool Float_IsPositiveInfinity(T value) { return std::isinf(value) && value > 0; }
template <typename T>
bool Float_IsNegativeInfinity(T value) { return std::isinf(value) && value < 0; }

// T must be float or double: the signature strings are chosen by testing for float, and anything
// else would be declared as taking a double.
template <typename T>
void DeclareFloat(ClassMembers<T>& c)
{
    DeclarePrimitive(c);
    c.template Method<&Float_IsNaN<T>>(std::is_same_v<T, float> ? "public static bool IsNaN(float f)" : "public static bool IsNaN(double d)");
    c.template Method<&Float_IsInfinity<T>>(std::is_same_v<T, float> ? "public static bool IsInfinity(float f)" : "public static bool IsInfinity(double d)");
    c.template Method<&Float_IsPositiveInfinity<T>>(std::is_same_v<T, float> ? "public static bool IsPositiveInfinity(float f)"
                                                                              : "public static bool IsPositiveInfinity(double d)");
    c.template Method<&Float_IsNegativeInfinity<T>>(std::is_same_v<T, float> ? "public static bool IsNegativeInfinity(float f)"
                                                                              : "public static bool IsNegativeInfinity(double d)");
}

// The two texts must stay the same as the TrueString and FalseString constants declared for
// System.Boolean below.
VurdelString* Boolean_ToString(bool* self) { return NewString(*self ? "True" : "False"); }
// The length is passed explicitly, so the zero character gives a string of length one, not an
// empty one. Half of a surrogate pair is likewise kept as a single unit.
VurdelString* Char_ToString(char16_t* self) { return NewStringUTF16(self, 1); }
}

VURDEL_IMAGE("mscorlib.dll", "System.Reflection; System.Threading");

VURDEL_CLASS(VurdelObject, "mscorlib.dll", "[Serializable] public class System.Object")
{
    VURDEL_METHOD("public .ctor()", Object_ctor);
    VURDEL_METHOD("public virtual bool Equals(object obj)", Object_Equals);
    VURDEL_METHOD("public virtual int GetHashCode()", Object_GetHashCode);
    VURDEL_METHOD("public virtual string ToString()", Object_ToString);
    VURDEL_METHOD("public Type GetType()", Object_GetType);
    VURDEL_METHOD("protected object MemberwiseClone()", Object_MemberwiseClone);
    VURDEL_METHOD("public static bool ReferenceEquals(object objA, object objB)", Object_ReferenceEquals);
    // Shares its C# name with the virtual Equals above; the parameter list tells them apart.
    // Unlike the instance method, it accepts null on either side.
    VURDEL_METHOD("public static bool Equals(object objA, object objB)", Object_StaticEquals);
}

// Declared without a C++ type, because its methods serve structs of any layout and take the box as
// a plain object.
VURDEL_TYPE("mscorlib.dll", "[Serializable] public abstract class System.ValueType")
{
    VURDEL_METHOD("public override bool Equals(object obj)", ValueType_Equals);
    VURDEL_METHOD("public override int GetHashCode()", ValueType_GetHashCode);
    VURDEL_METHOD("public override string ToString()", ValueType_ToString);
}

VURDEL_TYPE("mscorlib.dll", "public struct System.Void") {}

VURDEL_CLASS(bool, "mscorlib.dll", "[Serializable] public struct System.Boolean : IComparable")
{
    VURDEL_METHOD("public override string ToString()", Boolean_ToString);
    // The shared templates work for bool too: false < true holds in C++, so CompareTo puts false
    // before true.
    VURDEL_METHOD("public override bool Equals(object obj)", Primitive_Equals<bool>);
    VURDEL_METHOD("public override int GetHashCode()", Primitive_GetHashCode<bool>);
    VURDEL_METHOD("public int CompareTo(object obj)", Primitive_CompareTo<bool>);
    VURDEL_CONSTANT("public const string TrueString = \"True\"");
    VURDEL_CONSTANT("public const string FalseString = \"False\"");
}

VURDEL_CLASS(char16_t, "mscorlib.dll", "[Serializable] public struct System.Char : IComparable")
{
    VURDEL_METHOD("public override string ToString()", Char_ToString);
    VURDEL_METHOD("public override bool Equals(object obj)", Primitive_Equals<char16_t>);
    VURDEL_METHOD("public override int GetHashCode()", Primitive_GetHashCode<char16_t>);
    // Characters are ordered by their UTF-16 code, without regard to language: 'Z' (90) comes
    // before 'a' (97).
    VURDEL_METHOD("public int CompareTo(object value)", Primitive_CompareTo<char16_t>);
}

VURDEL_CLASS(int8_t, "mscorlib.dll", "[Serializable] public struct System.SByte : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const sbyte MaxValue = 127");
    VURDEL_CONSTANT("public const sbyte MinValue = -128");
}
VURDEL_CLASS(uint8_t, "mscorlib.dll", "[Serializable] public struct System.Byte : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const byte MaxValue = 255");
    VURDEL_CONSTANT("public const byte MinValue = 0");
}
VURDEL_CLASS(int16_t, "mscorlib.dll", "[Serializable] public struct System.Int16 : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const short MaxValue = 32767");
    VURDEL_CONSTANT("public const short MinValue = -32768");
}
VURDEL_CLASS(uint16_t, "mscorlib.dll", "[Serializable] public struct System.UInt16 : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const ushort MaxValue = 65535");
    VURDEL_CONSTANT("public const ushort MinValue = 0");
}
VURDEL_CLASS(int32_t, "mscorlib.dll", "[Serializable] public struct System.Int32 : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const int MaxValue = 2147483647");
    VURDEL_CONSTANT("public const int MinValue = -2147483648");
}
VURDEL_CLASS(uint32_t, "mscorlib.dll", "[Serializable] public struct System.UInt32 : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const uint MaxValue = 4294967295");
    VURDEL_CONSTANT("public const uint MinValue = 0");
}
VURDEL_CLASS(int64_t, "mscorlib.dll", "[Serializable] public struct System.Int64 : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const long MaxValue = 9223372036854775807");
    VURDEL_CONSTANT("public const long MinValue = -9223372036854775808");
}
VURDEL_CLASS(uint64_t, "mscorlib.dll", "[Serializable] public struct System.UInt64 : IFormattable, IComparable")
{
    DeclarePrimitive(c);
    VURDEL_CONSTANT("public const ulong MaxValue = 18446744073709551615");
    VURDEL_CONSTANT("public const ulong MinValue = 0");
}
VURDEL_CLASS(float, "mscorlib.dll", "[Serializable] public struct System.Single : IFormattable, IComparable")
{
    DeclareFloat(c);
    VURDEL_CONSTANT("public const float MaxValue = 3.40282347E+38f");
    // The most negative finite value, not the smallest positive one; infinity lies beyond both
    // limits.
    VURDEL_CONSTANT("public const float MinValue = -3.40282347E+38f");
    // The smallest positive value a float can hold, a subnormal. It is not the gap between 1 and
    // the next float, which is what C++ calls epsilon.
    VURDEL_CONSTANT("public const float Epsilon = 1.401298E-45f");
}
VURDEL_CLASS(double, "mscorlib.dll", "[Serializable] public struct System.Double : IFormattable, IComparable")
{
    DeclareFloat(c);
    VURDEL_CONSTANT("public const double MaxValue = 1.7976931348623157E+308");
    VURDEL_CONSTANT("public const double MinValue = -1.7976931348623157E+308");
    VURDEL_CONSTANT("public const double Epsilon = 4.94065645841247E-324");
}
// Bound to void*, so ClassOf<void*> yields this class in the shared templates. There is no
// CompareTo, in keeping with the missing IComparable in the declaration.
VURDEL_CLASS(void*, "mscorlib.dll", "[Serializable] public struct System.IntPtr")
{
    VURDEL_METHOD("public override string ToString()", Primitive_ToString<void*>);
    VURDEL_METHOD("public override bool Equals(object obj)", Primitive_Equals<void*>);
    VURDEL_METHOD("public override int GetHashCode()", Primitive_GetHashCode<void*>);
}
// A struct of its own keeps this type apart from uint64_t, which is already bound to
// System.UInt64.
VURDEL_CLASS(UIntPtrValue, "mscorlib.dll", "[Serializable] public struct System.UIntPtr")
{
    VURDEL_FIELD("private ulong _pointer", value);
}

VURDEL_TYPE("mscorlib.dll", "public interface System.IFormattable")
{
    // The numeric types meet this with the ToString overload from DeclarePrimitive. Its last
    // parameter has a different name there, which doesn't matter, since C# matches interface
    // methods by name and parameter types.
    VURDEL_ABSTRACT_METHOD("string ToString(string format, IFormatProvider formatProvider)");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.IFormatProvider")
{
    // The primitives' ToString never calls this, as it ignores the provider it is given.
    VURDEL_ABSTRACT_METHOD("object GetFormat(Type formatType)");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.IComparable")
{
    // Primitive_CompareTo is the body behind this for each primitive that lists IComparable.
    VURDEL_ABSTRACT_METHOD("int CompareTo(object obj)");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.IDisposable")
{
    VURDEL_ABSTRACT_METHOD("void Dispose()");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.ICloneable")
{
    VURDEL_ABSTRACT_METHOD("object Clone()");
}
}
