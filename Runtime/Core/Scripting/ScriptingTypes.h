#pragma once
#include <cstdint>

// The managed values and runtime handles as the engine names them. The
// runtime's own records stay opaque here: the engine stores and compares
// them and reaches inside only through the embedding layer.

struct VurdelArray;
struct VurdelAssembly;
struct VurdelClass;
struct VurdelDomain;
struct VurdelException;
struct VurdelField;
struct VurdelImage;
struct VurdelMethod;
struct VurdelObject;
struct VurdelReflectionType;
struct VurdelString;
struct VurdelThread;
struct VurdelType;

using ScriptingObjectPtr = VurdelObject*;
using ScriptingArrayPtr = VurdelArray*;
using ScriptingStringPtr = VurdelString*;
using ScriptingExceptionPtr = VurdelException*;
using ScriptingSystemTypeObjectPtr = VurdelReflectionType*;
using ScriptingClassPtr = VurdelClass*;
using ScriptingMethodPtr = const VurdelMethod*;
using ScriptingFieldPtr = VurdelField*;
using ScriptingTypePtr = const VurdelType*;
using ScriptingImagePtr = VurdelImage*;
using ScriptingAssemblyPtr = VurdelAssembly*;
using ScriptingDomainPtr = VurdelDomain*;
using ScriptingThreadPtr = VurdelThread*;
using ScriptingGCHandle = uint32_t;
