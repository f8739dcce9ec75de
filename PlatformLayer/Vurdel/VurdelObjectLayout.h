#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelLimits.h"

// The memory layout of managed values as native code reads them. Translated
// classes derive their instance structs from VurdelObject, so field offsets
// count from the object start, header included.

struct VurdelClass;
struct VurdelMonitor;
struct VurdelType;

struct VurdelObject
{
    VurdelClass* klass;
    // Null until the object is first locked; then the monitor record that the
    // object's lock and wait queue live in.
    VurdelMonitor* monitor;
};
static_assert(sizeof(VurdelObject) == kVurdelObjectHeaderSize, "object header is two words");

struct VurdelArray : VurdelObject
{
    void* bounds;         // null: every array is one-dimensional and zero-based
    uintptr_t maxLength;  // element count
};
static_assert(sizeof(VurdelArray) == kVurdelArrayHeaderSize, "array header is four words");

// UTF-16, zero-terminated after `length` units.
struct VurdelString : VurdelObject
{
    int32_t length;
    char16_t chars[1];

    struct Statics
    {
        VurdelString* Empty;
    };
};
static_assert(offsetof(VurdelString, length) == kVurdelStringLengthOffset, "string length follows the header");
static_assert(offsetof(VurdelString, chars) == kVurdelStringCharsOffset, "string text follows the length");

// System.Exception as the runtime fills it when it raises.
struct VurdelException : VurdelObject
{
    VurdelString* message;
    VurdelException* innerException;
    VurdelArray* stackFrames; // IntPtr[]: method, source file, line of each frame at the raise, innermost first
    int32_t hresult;
};

// System.ArgumentException and its subclasses.
struct VurdelArgumentException : VurdelException
{
    VurdelString* paramName;
};

// System.Type: the managed face of a type descriptor.
struct VurdelReflectionType : VurdelObject
{
    const VurdelType* type;
};

inline void* VurdelArrayElements(VurdelArray* array)
{
    return reinterpret_cast<char*>(array) + kVurdelArrayHeaderSize;
}

// A boxed value starts right after the header.
inline void* VurdelBoxedValue(VurdelObject* object)
{
    return reinterpret_cast<char*>(object) + kVurdelObjectHeaderSize;
}
