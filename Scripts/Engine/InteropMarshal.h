#pragma once
#include <cstddef>

struct VurdelClass;

// The conversions of a structure (or a class of sequential layout) handed to
// native code through platform interop, derived from its declared fields:
// plain values and native pointers are copied in declaration order, strings
// become UTF-8 C strings (freed by the clean-up) and come back as new
// managed strings, and any other reference field makes both conversions
// raise System.Runtime.InteropServices.MarshalDirectiveException naming it
// (an array field without the sentence of why).
// `managed` is a value's address for value classes, else the object.
namespace KestuEngine
{
// Bytes of the native form: the fields in order at their natural alignment.
size_t InteropNativeSize(VurdelClass* klass);
void InteropToNative(VurdelClass* klass, const void* managed, void* native);
void InteropFromNative(VurdelClass* klass, const void* native, void* managed);
// Frees the C strings of a native form made by InteropToNative.
void InteropCleanup(VurdelClass* klass, void* native);
}
