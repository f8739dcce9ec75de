#pragma once

struct VurdelClass;

// The class library's classes that the runtime itself creates, raises or
// checks against, taken from the loaded "mscorlib.dll".
struct VurdelCorlib
{
#define VURDEL_CORLIB_CLASS(member, namespaze, name) VurdelClass* member;
#include "PlatformLayer/Vurdel/VurdelCorlibClasses.inc"
#undef VURDEL_CORLIB_CLASS
#define VURDEL_CORLIB_EXCEPTION(member, namespaze, name, parent) VurdelClass* member;
#include "PlatformLayer/Vurdel/VurdelCorlibExceptions.inc"
#undef VURDEL_CORLIB_EXCEPTION
};

namespace vurdel
{
// Loads the metadata on first use (VurdelMetadataLoader.h says from where).
// While the class library itself loads, the classes built so far.
const VurdelCorlib& Corlib();
}
