#pragma once

struct VurdelClass;

// The class library's classes that the runtime itself creates, raises or
// checks against. Built once, by the first call; main thread.
struct VurdelCorlib
{
    VurdelClass* object;
    VurdelClass* valueType;
    VurdelClass* enumClass;
    VurdelClass* voidClass;
    VurdelClass* boolean;
    VurdelClass* charClass;
    VurdelClass* sbyte;
    VurdelClass* byte;
    VurdelClass* int16;
    VurdelClass* uint16;
    VurdelClass* int32;
    VurdelClass* uint32;
    VurdelClass* int64;
    VurdelClass* uint64;
    VurdelClass* single;
    VurdelClass* doubleClass;
    VurdelClass* intPtr;
    VurdelClass* uintPtr;
    VurdelClass* string;
    VurdelClass* array;
    VurdelClass* type;
    VurdelClass* exception;
#define VURDEL_CORLIB_EXCEPTION(member, namespaze, name, parent, hasParamName) VurdelClass* member;
#include "PlatformLayer/Vurdel/VurdelCorlibExceptions.inc"
#undef VURDEL_CORLIB_EXCEPTION
};

namespace vurdel
{
const VurdelCorlib& Corlib();
}
