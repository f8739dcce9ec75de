#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

struct VurdelReflectionType;

// What translated engine classes share: literals from the metadata, the
// float equality of Single.Equals, bit-pattern hashes, boxed Equals and
// ToString through KestuString.Format.
namespace KestuEngine
{
// The text of a string constant of the class (VURDEL_CONSTANT), as kept in
// the metadata; a missing constant raises System.MissingFieldException.
VurdelString* ClassLiteral(VurdelClass* klass, const char* constantName);

// The reflection object (System.Type) of the class.
VurdelReflectionType* TypeObject(VurdelClass* klass);

// System.IndexOutOfRangeException with the class's string constant "IndexError".
[[noreturn]] void RaiseIndexOutOfRange(VurdelClass* klass);
// A message of the log type (0 error, 2 warning, 3 plain) to the engine's
// log through the debug log handler's internal call, with its context
// object or null.
void LogThroughDebugHandler(int32_t logType, VurdelString* text, VurdelObject* context);

// System.ArgumentException with the class's string constant of that name.
[[noreturn]] void RaiseArgumentLiteral(VurdelClass* klass, const char* constantName);

// Single.Equals: NaN equals NaN, +0 equals -0.
inline bool SingleEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}

// The float's bit pattern as a signed 32-bit integer.
inline int32_t SingleHash(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// 32-bit left shift without undefined behaviour on the sign bit.
inline int32_t ShiftLeft(int32_t value, int bits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

// The class's static storage as its static constructor writes it, and the
// same after running that constructor for every other reader.
void* StaticStorage(VurdelClass* klass);
void* InitializedStaticStorage(VurdelClass* klass);
template <typename T>
typename T::Statics& StaticStorageOf()
{
    return *static_cast<typename T::Statics*>(StaticStorage(vurdel::ClassOf<T>()));
}
template <typename T>
typename T::Statics& StaticsOf()
{
    return *static_cast<typename T::Statics*>(InitializedStaticStorage(vurdel::ClassOf<T>()));
}

// A method of the class library's class as translated code calls it: by
// name and parameter count and, where overloads share the count, the name of
// the class of one parameter (its position, -1 for none). Found once by the
// caller; raises System.MissingMethodException when there is none.
const VurdelMethod* LibraryMethod(VurdelClass* klass, const char* name, int32_t parameterCount, int32_t parameter = -1,
                                  const char* parameterClassName = nullptr);

// The virtual table entry of the object's class for a method that `base`
// declares (abstract or not), as C# calls it: the body to call.
void* VirtualBody(VurdelObject* object, const VurdelMethod* base);

// An event's delegate field replaced by what the change makes of its current
// value (combined or removed), retried until no other thread changed the
// field in between, as C# field-like events do.
template <typename Change>
void ExchangeDelegate(VurdelObject*& field, Change change)
{
    std::atomic_ref<VurdelObject*> slot(field);
    VurdelObject* seen = slot.load();
    while (!slot.compare_exchange_weak(seen, change(seen)))
    {
    }
}

// The class library's generic delegate System.<definitionName> ("Action`1",
// "Action`2" ...) of the argument classes; arguments that do not fit raise
// System.ArgumentException.
VurdelClass* InflatedAction(const char* definitionName, std::initializer_list<VurdelClass*> arguments);

// The value in the box when it holds exactly the class, else null.
const void* UnboxExact(VurdelObject* box, VurdelClass* klass);

// KestuString.Format of the class's string constant "FormatText" with the
// floats boxed as System.Single.
VurdelString* FormatFloats(VurdelClass* klass, const float* values, int count);
}
