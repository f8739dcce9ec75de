#pragma once
#include "Runtime/Core/Objects/TypeRecord.h"

// The static type records of every native class and non-object type, named
// after their table rows: &NativeType::GameObject, &NativeType::Collision.
// They exist whether or not the class's own code is linked, so any code may
// name a class (as a message parameter, a manager slot's class) without
// depending on it.
namespace NativeType
{
extern constinit TypeRecord Object;
#define NATIVE_CLASS(classID, Name, nameSpace, Base, flags) extern constinit TypeRecord Name;
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
#define NON_OBJECT_TYPE(classID, Identifier, name) extern constinit TypeRecord Identifier;
#include "Runtime/Core/Objects/NonObjectTypes.inc"
#undef NON_OBJECT_TYPE
}
