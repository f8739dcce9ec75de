#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"

// The runtime's C++ interface for translated code and the metadata layer.
// Unlike the C interface, failures here raise managed exceptions
// (VurdelExceptions.h) into the managed caller.
namespace vurdel
{
// Runs the class's static constructor first when it has not run.
VurdelObject* NewObject(VurdelClass* klass);
// A negative length raises System.OverflowException.
VurdelArray* NewArray(VurdelClass* elementClass, intptr_t length);
VurdelString* NewString(const char* utf8, size_t byteLength);
VurdelString* NewString(const char* utf8);
VurdelString* NewStringUTF16(const char16_t* text, size_t length);
VurdelObject* Box(VurdelClass* klass, const void* value);
// Raises System.TypeInitializationException when the static constructor
// threw (now or before).
void ClassInit(VurdelClass* klass);
VurdelClass* ArrayClassOf(VurdelClass* elementClass);
// Runs a method like vurdel_runtime_invoke, letting its exception unwind.
VurdelObject* Invoke(const VurdelMethod* method, void* object, void** params);

// A managed string's text in UTF-8; empty for null.
std::string ToUTF8(const VurdelString* string);
// "Namespace.Class" ("Namespace.Outer/Inner" for nested classes).
std::string GetClassFullName(const VurdelClass* klass);
// "at Namespace.Class.Method(ParameterTypes)".
std::string FormatFrame(const VurdelMethod* method);

// The folder set with vurdel_set_data_dir ("" until then).
std::string GetDataDirectory();

// Registers a new image and its assembly in the domain; null (logged) when
// the name is taken. Main thread, before any class of it is used.
VurdelImage* CreateImage(const char* imageName);
}
