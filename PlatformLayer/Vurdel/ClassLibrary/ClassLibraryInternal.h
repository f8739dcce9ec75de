#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"

// What the class library's sources share among themselves.
namespace vurdel
{
// The System.UIntPtr struct (IntPtr is void*).
struct UIntPtrValue
{
    uintptr_t value;
};

// ".NET-style" names: "Namespace.Outer+Inner", instances as
// "List`1[System.Int32]", arrays "Int32[]".
std::string TypeFullName(const VurdelClass* klass);
std::string TypeShortName(const VurdelClass* klass);

// The primitive a class is, for formatting and comparing.
enum class PrimitiveKind : uint8_t
{
    kNone,
    kBoolean,
    kChar,
    kSByte,
    kByte,
    kInt16,
    kUInt16,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kSingle,
    kDouble,
    kIntPtr,
    kUIntPtr,
};
PrimitiveKind PrimitiveOf(const VurdelClass* klass);
bool IsIntegerPrimitive(PrimitiveKind kind);

// A number in a .NET format ("F2", "X8", "0.00", empty for the default);
// false (nothing written) for a format the number does not take.
bool FormatNumber(PrimitiveKind kind, const void* value, const std::string& format, std::string& out);

// The managed reflection objects, one per method, field and type.
VurdelReflectionMethod* ReflectionMethodOf(const VurdelMethod* method);
VurdelReflectionField* ReflectionFieldOf(VurdelField* field);
VurdelReflectionType* TypeObjectOf(const VurdelClass* klass);

// A value of the type made from a constant (boxed for value types) or
// written to memory of the type.
VurdelObject* BoxConstant(const VurdelConstant& constant, const VurdelType* type);
void StoreConstant(const VurdelConstant& constant, const VurdelType* type, void* destination);

// The instances of the attributes, in declaration order; of those that are
// (or derive from) filter when it is not null.
VurdelArray* MakeAttributeInstances(const VurdelCustomAttribute* attributes, VurdelClass* const* classes, uint32_t count, VurdelClass* filter);

// Reads the value a reflection argument gives for a parameter of the type:
// the address of the value (of a boxed value of exactly that type, or of
// the default value for null, boxed into *defaultHolder, which must be a
// slot the collector sees), or the object for references. Raises
// System.ArgumentException when the argument does not fit.
void* ArgumentFor(const VurdelType* type, VurdelObject* argument, VurdelObject** defaultHolder);

// The argument pointers for running the method with reflection's arguments
// (an object[] or null), each checked and converted by ArgumentFor; a null
// by-reference value is boxed back into the array so the caller sees what
// the method stores. Defaults made for null values are kept in *defaults,
// which must be a variable the collector sees. Raises
// System.Reflection.TargetParameterCountException for a wrong count.
std::vector<void*> ReflectionArguments(const VurdelMethod* method, VurdelArray* parameters, VurdelArray** defaults);

// Raises System.ArgumentOutOfRangeException with the parameter's name.
[[noreturn]] void RaiseOutOfRange(const char* parameter, const char* message);

// Raises System.Reflection.TargetInvocationException around the exception
// the method run through reflection threw.
[[noreturn]] void RaiseTargetInvocation(VurdelException* thrown);

// Virtual method of the object's class by name and parameter count, through
// the base classes; null when none.
const VurdelMethod* FindVirtual(VurdelClass* klass, const char* name, uint32_t parameterCount);

// UTF-16 helpers.
VurdelString* StringFromUTF16(const char16_t* text, size_t length);
std::u16string ToUTF16(const VurdelString* string);
}
