/*
 * Joins the native class table with what each class's own unit supplies and feeds the result to
 * the type registry. Static initialisers fill s_Implementations by class index through
 * SetNativeClassImplementation. RegisterNativeClassList later walks the table, pairs row i with
 * slot i and registers both as one record. It has to run after those initialisers, or it would
 * register a class from a slot that is still empty.
 */
#include "Runtime/Core/Objects/NativeClassRegistration.h"

#include "Runtime/Core/Objects/TypeRegistry.h"

namespace NativeType
{
// These records have fixed addresses, so the tables below can point to a class or its base at
// compile time, before any type is registered.
constinit TypeRecord Object = kUnregisteredTypeRecord;
#define NATIVE_CLASS(classID, Name, nameSpace, Base, flags) constinit TypeRecord Name = kUnregisteredTypeRecord;
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
#define NON_OBJECT_TYPE(classID, Identifier, name) constinit TypeRecord Identifier = kUnregisteredTypeRecord;
#include "Runtime/Core/Objects/NonObjectTypes.inc"
#undef NON_OBJECT_TYPE
}

namespace
{
constinit NativeClassImplementation s_Implementations[kNativeClassCount] = {};

struct NativeClassRow
{
    ClassID classID;
    const char* name;
    const char* nameSpace;
    TypeRecord* record;
    const TypeRecord* base;
    uint32_t flags;
};

constexpr NativeClassRow kNativeClassRows[] = {
#define NATIVE_CLASS(classID, Name, nameSpace, Base, flags) {classID, #Name, nameSpace, &NativeType::Name, &NativeType::Base, flags},
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
};
// Rows and implementation slots share one index, so their counts must agree.
static_assert(sizeof(kNativeClassRows) / sizeof(kNativeClassRows[0]) == kNativeClassCount);

struct NonObjectTypeRow
{
    ClassID classID;
    const char* name;
    TypeRecord* record;
};

constexpr NonObjectTypeRow kNonObjectTypeRows[] = {
#define NON_OBJECT_TYPE(classID, Identifier, name) {classID, name, &NativeType::Identifier},
#include "Runtime/Core/Objects/NonObjectTypes.inc"
#undef NON_OBJECT_TYPE
};
}

void SetNativeClassImplementation(int32_t nativeClassIndex, const NativeClassImplementation& implementation)
{
    // An index outside the table is ignored.
    if (nativeClassIndex >= 0 && nativeClassIndex < kNativeClassCount)
        s_Implementations[nativeClassIndex] = implementation;
}

const NativeClassImplementation& GetNativeClassImplementation(int32_t nativeClassIndex)
{
    // The index must lie between 0 and kNativeClassCount - 1.
    return s_Implementations[nativeClassIndex];
}

void RegisterNativeClassList(TypeRegistry& registry)
{
    for (const NonObjectTypeRow& row : kNonObjectTypeRows)
        registry.RegisterNonObjectType(row.classID, row.record, row.name, "");

    for (int32_t i = 0; i < kNativeClassCount; ++i)
    {
        const NativeClassRow& row = kNativeClassRows[i];
        const NativeClassImplementation& implementation = s_Implementations[i];
        const bool isAbstract = (row.flags & kNativeClassAbstract) != 0;

        ClassRegistrationRecord registration = {};
        registration.type = kUnregisteredTypeRecord;
        registration.type.base = row.base;
        // The row's abstract flag wins over a factory that the unit supplied. A row whose unit
        // added nothing has a null factory and size 0: the class can still be named, but
        // Object::CreateFromType returns null for it.
        registration.type.factory = isAbstract ? nullptr : implementation.factory;
        registration.type.className = row.name;
        registration.type.classNamespace = row.nameSpace;
        registration.type.classID = row.classID;
        registration.type.size = implementation.size;
        registration.type.isAbstract = isAbstract;
        registration.type.isSealed = (row.flags & kNativeClassSealed) != 0;
        registration.type.attributes = implementation.attributes;
        registration.type.attributeCount = implementation.attributeCount;
        // This is the same address that derived rows carry as their base.
        registration.destination = row.record;
        registration.initCallback = implementation.initCallback;
        registration.postInitCallback = implementation.postInitCallback;
        registration.cleanupCallback = implementation.cleanupCallback;
        registry.RegisterType(registration);
    }
}

void RegisterNativeClassList()
{
    RegisterNativeClassList(TypeRegistry::Get());
}
