/*
 * Builds the type name of a reference, cut to 95 characters and a terminator when too long.
 */
#include "Runtime/Core/Objects/PPtr.h"

#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"

PPtrTypeName::PPtrTypeName(const TypeRecord* target)
{
    AssertMsg(target->runtimeTypeIndex != kRuntimeTypeIndexUnassigned, "reference type names are built after class registration");
    std::snprintf(text, sizeof(text), "PPtr<%s>", target->className);
}
