#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Objects/ClassID.h"
#include "Runtime/Core/Objects/ObjectLimits.h"

class Object;
struct TypeRecord;

// How Object::CreateFromType registers what a factory made.
enum ObjectCreationMode : int32_t
{
    kCreateObjectDefault = 0,        // register under the lock
    kCreateObjectDeferred = 1,       // loading thread: stays out of the map until integrated
    kCreateObjectLockHeld = 2,       // register; the caller already holds the map lock
};

// Makes an object of the class under the label; null for classes that cannot be made.
using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);
using TypeCallback = void (*)();

struct TypeAttribute
{
    const TypeRecord* attributeType;
    const void* value;
};

// One registered class (or non-object type). Every class owns one static
// record; registration copies its real values in, and until then it reads
// as "[UNREGISTERED]".
struct TypeRecord
{
    const TypeRecord* base;
    ObjectFactory factory;
    const char* className;
    const char* classNamespace;
    ClassID classID;
    int32_t size;
    uint32_t runtimeTypeIndex;
    uint32_t descendantCount;
    bool isAbstract;
    bool isSealed;
    bool isReserved; // no class sets it
    bool isStripped; // known but not present: no index, not found by name
    const TypeAttribute* attributes;
    size_t attributeCount;

    // This class is `other` or derives from it: one subtraction and one
    // unsigned comparison against other's descendant range.
    bool IsDerivedFrom(const TypeRecord* other) const
    {
        return runtimeTypeIndex - other->runtimeTypeIndex < other->descendantCount;
    }
    // The first attribute value of the given attribute type, or null.
    const void* FindAttribute(const TypeRecord* attributeType) const;
};

constexpr TypeRecord kUnregisteredTypeRecord = {
    nullptr, nullptr, "[UNREGISTERED]", "", -1, -1, kRuntimeTypeIndexUnassigned, 0, false, false, false, false, nullptr, 0,
};

// The test behind every "is this object of class T or derived" question.
inline bool IsDerivedFrom(uint32_t typeIndex, const TypeRecord* base)
{
    return typeIndex - base->runtimeTypeIndex < base->descendantCount;
}

// What a class hands to TypeRegistry::RegisterType.
struct ClassRegistrationRecord
{
    TypeRecord type;
    TypeRecord* destination;
    TypeCallback initCallback;
    TypeCallback postInitCallback;
    TypeCallback cleanupCallback;
};
