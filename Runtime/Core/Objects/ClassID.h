#pragma once
#include <cstdint>

// The persistent identifier of an engine class, as data files store it.
using ClassID = int32_t;

enum NativeClassFlags : uint32_t
{
    kNativeClassAbstract = 1u << 0,
    kNativeClassSealed = 1u << 1,
};

// The class IDs of the native class table and of the non-object types:
// ClassIDs::GameObject, ClassIDs::Int, ...
namespace ClassIDs
{
constexpr ClassID Object = 0;
#define NATIVE_CLASS(classID, Name, nameSpace, Base, flags) constexpr ClassID Name = classID;
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
#define NON_OBJECT_TYPE(classID, Identifier, name) constexpr ClassID Identifier = classID;
#include "Runtime/Core/Objects/NonObjectTypes.inc"
#undef NON_OBJECT_TYPE
// Files store -1 where a class reference is empty.
constexpr ClassID None = -1;
}

// Positions in the native class table, for the per-class registration slots.
namespace NativeClassIndex
{
enum : int32_t
{
#define NATIVE_CLASS(classID, Name, nameSpace, Base, flags) Name,
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
    Count
};
}
constexpr int32_t kNativeClassCount = NativeClassIndex::Count;

namespace NonObjectTypeIndex
{
enum : int32_t
{
#define NON_OBJECT_TYPE(classID, Identifier, name) Identifier,
#include "Runtime/Core/Objects/NonObjectTypes.inc"
#undef NON_OBJECT_TYPE
    Count
};
}
constexpr int32_t kNonObjectTypeCount = NonObjectTypeIndex::Count;
