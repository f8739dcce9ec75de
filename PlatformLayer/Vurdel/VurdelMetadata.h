#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Vurdel/Vurdel.h"

// The runtime's records of assemblies, classes, methods, fields and types.
// The few fields that change after a record is built are plain members that
// the runtime's sources reach through std::atomic_ref (this header stays
// light: every translated class includes it).
// The class builder (VurdelClassBuilder.h) fills them from declarations in
// code; a metadata loader fills them the same way. Records live for the
// whole process and never move; names point into permanent storage.
// The embedding layer does not read these: it goes through Vurdel.h.

// ECMA-335 attribute bits the runtime itself looks at.
enum VurdelTypeAttributes : uint32_t
{
    VURDEL_TYPE_ATTRIBUTE_VISIBILITY_MASK = 0x7,
    VURDEL_TYPE_ATTRIBUTE_PUBLIC = 0x1,
    VURDEL_TYPE_ATTRIBUTE_NESTED_PUBLIC = 0x2,
    VURDEL_TYPE_ATTRIBUTE_INTERFACE = 0x20,
    VURDEL_TYPE_ATTRIBUTE_ABSTRACT = 0x80,
    VURDEL_TYPE_ATTRIBUTE_SEALED = 0x100,
    VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE = 0x2000,
    VURDEL_TYPE_ATTRIBUTE_BEFORE_FIELD_INIT = 0x100000,
};

enum VurdelFieldAttributes : uint32_t
{
    VURDEL_FIELD_ATTRIBUTE_ACCESS_MASK = 0x7,
    VURDEL_FIELD_ATTRIBUTE_PRIVATE = 0x1,
    VURDEL_FIELD_ATTRIBUTE_FAMILY = 0x4,
    VURDEL_FIELD_ATTRIBUTE_PUBLIC = 0x6,
    VURDEL_FIELD_ATTRIBUTE_STATIC = 0x10,
    VURDEL_FIELD_ATTRIBUTE_INIT_ONLY = 0x20,
    VURDEL_FIELD_ATTRIBUTE_LITERAL = 0x40,
    VURDEL_FIELD_ATTRIBUTE_NOT_SERIALIZED = 0x80,
    VURDEL_FIELD_ATTRIBUTE_SPECIAL_NAME = 0x200,
    VURDEL_FIELD_ATTRIBUTE_RT_SPECIAL_NAME = 0x400,
};

enum VurdelMethodAttributes : uint32_t
{
    VURDEL_METHOD_ATTRIBUTE_ACCESS_MASK = 0x7,
    VURDEL_METHOD_ATTRIBUTE_PRIVATE = 0x1,
    VURDEL_METHOD_ATTRIBUTE_PUBLIC = 0x6,
    VURDEL_METHOD_ATTRIBUTE_STATIC = 0x10,
    VURDEL_METHOD_ATTRIBUTE_FINAL = 0x20,
    VURDEL_METHOD_ATTRIBUTE_VIRTUAL = 0x40,
    VURDEL_METHOD_ATTRIBUTE_NEW_SLOT = 0x100,
    VURDEL_METHOD_ATTRIBUTE_ABSTRACT = 0x400,
    VURDEL_METHOD_ATTRIBUTE_SPECIAL_NAME = 0x800,
    VURDEL_METHOD_ATTRIBUTE_RT_SPECIAL_NAME = 0x1000,
};

// Unpacks the argument pointers of vurdel_runtime_invoke, calls the body and
// boxes its result (VurdelInvoker.h makes one per C++ signature).
using VurdelInvoker = VurdelObject* (*)(VurdelMethodPointer body, const VurdelMethod* method, void* self, void** arguments);

struct VurdelType
{
    VurdelClass* klass;
    int32_t typeEnum;  // VurdelTypeEnum
    bool byref;
    // Handle of the System.Type object, made on first request (atomic).
    mutable VurdelGCHandle typeObject;
};

struct VurdelParameter
{
    const char* name;
    const VurdelType* type;
};

// The value of a literal field (enum values, constants) or of an attribute
// argument. `type` says how to read it: integers (bool, char and enums
// included) in `integer`, floating point in `real`, strings in `text` (null
// for a null string), System.Type arguments in `typeValue`.
struct VurdelConstant
{
    const VurdelType* type;
    union
    {
        int64_t integer;
        double real;
        const char* text;
        const VurdelType* typeValue;
    };
};

// A named argument of an attribute: the public field it sets.
struct VurdelAttributeNamedArgument
{
    const char* name;
    VurdelConstant value;
};

// One attribute on a class, method or field, with what its instance is made
// from: the constructor, its arguments and the fields set after it.
struct VurdelCustomAttribute
{
    VurdelClass* attributeClass;
    const VurdelMethod* constructor;  // null: the parameterless one, or none
    const VurdelConstant* arguments;
    uint32_t argumentCount;
    const VurdelAttributeNamedArgument* namedArguments;
    uint32_t namedArgumentCount;
};

struct VurdelMethod
{
    const char* name;
    VurdelClass* klass;
    const VurdelType* returnType;
    const VurdelParameter* parameters;
    uint32_t parameterCount;
    uint32_t flags;            // VurdelMethodAttributes
    int32_t slot;              // virtual table slot (interface methods: index in the interface); -1 when not virtual
    VurdelMethodPointer body;  // null for abstract methods
    VurdelInvoker invoker;
    bool isGenericDefinition;
    bool isInflated;
    VurdelClass* const* attributes;
    const VurdelCustomAttribute* customAttributes;  // parallel to attributes; may be null
    uint32_t attributeCount;
    // Generic method definitions: their parameters' placeholder classes.
    VurdelClass* const* genericParameters;
    uint32_t genericParameterCount;
    // Handle of the System.Reflection object, made on first request (atomic).
    mutable VurdelGCHandle reflectionObject;
};

struct VurdelField
{
    const char* name;
    const VurdelType* type;
    VurdelClass* parent;
    int32_t offset;
    uint32_t flags;  // VurdelFieldAttributes
    VurdelClass* const* attributes;
    const VurdelCustomAttribute* customAttributes;  // parallel to attributes; may be null
    uint32_t attributeCount;
    const VurdelConstant* constant;  // literal fields only; they have no storage (offset -1)
    // Handle of the System.Reflection object, made on first request (atomic).
    mutable VurdelGCHandle reflectionObject;
};

// The methods of one class that implement the methods of one interface, in
// the interface's method order.
struct VurdelInterfaceImplementation
{
    VurdelClass* interfaceClass;
    const VurdelMethod* const* methods;
};

enum VurdelClassInitState : uint8_t
{
    kVurdelClassInitPending = 0,
    kVurdelClassInitRunning = 1,
    kVurdelClassInitDone = 2,
    kVurdelClassInitFailed = 3,
};

struct VurdelClass
{
    // The first two words are what the collector reads through the header of
    // a typed object: word 1 is its mark descriptor.
    VurdelImage* image;
    uintptr_t gcDescriptor;

    const char* name;       // with the backtick arity of generic classes ("List`1")
    const char* namespaze;  // "" for none; nested classes carry their outer class's
    VurdelClass* parent;
    VurdelClass* declaringType;
    VurdelClass* elementClass;       // arrays: the element class; enums: the underlying class
    VurdelClass* genericDefinition;  // inflated classes: their generic definition
    VurdelType byvalType;
    VurdelType byrefType;
    uint32_t flags;  // VurdelTypeAttributes

    uint32_t instanceSize;  // header included
    // Where the instance fields end before the size is rounded up: a
    // subclass's fields start here, as C++ lays out a struct derived from a
    // struct that derives from VurdelObject (it reuses the tail padding).
    uint32_t fieldsEnd;
    uint32_t alignment;     // of an unboxed value (8 for references)
    int32_t arrayElementSize;
    uint32_t rank;          // 1 for arrays, 0 otherwise
    bool isValueType;
    bool isEnum;
    bool isGenericDefinition;
    bool isInflated;
    bool hasReferences;     // instances hold managed pointers (decides atomic allocation)
    bool needsInit;         // this class or a base has a static constructor

    // Instance reference offsets from the object start (inherited and
    // inside embedded values included), ascending.
    const uint32_t* referenceOffsets;
    uint32_t referenceCount;
    // Reference offsets inside the static field data.
    const uint32_t* staticReferenceOffsets;
    uint32_t staticReferenceCount;
    void* staticFields;     // collector-scanned, never freed; null when none
    uint32_t staticFieldsSize;

    // Own members in declaration order.
    VurdelField* fields;
    uint32_t fieldCount;
    const VurdelMethod* const* methods;
    uint32_t methodCount;
    VurdelClass* const* nestedTypes;
    uint32_t nestedTypeCount;
    VurdelClass* const* attributes;
    const VurdelCustomAttribute* customAttributes;  // parallel to attributes; may be null
    uint32_t attributeCount;

    // Generic definitions: the placeholder classes of their parameters.
    // Placeholders themselves have isGenericParameter set and their position.
    // Inflated classes: the arguments, one per parameter of the definition.
    VurdelClass* const* genericParameters;
    uint32_t genericParameterCount;
    const VurdelType* const* genericArguments;
    uint32_t genericArgumentCount;
    bool isGenericParameter;
    uint32_t genericParameterPosition;

    // Interfaces this class itself names, and how it implements them.
    const VurdelInterfaceImplementation* interfaces;
    uint32_t interfaceCount;
    const VurdelMethod* const* vtable;
    uint32_t vtableCount;

    // Ancestors from the root down to this class: typeHierarchy[depth - 1] == this.
    VurdelClass* const* typeHierarchy;
    uint32_t typeHierarchyDepth;

    const VurdelMethod* staticConstructor;
    const VurdelMethod* finalizer;  // the closest Finalize override; null for none

    uint8_t initState;  // VurdelClassInitState (atomic)
    const void* initThread;          // the thread running the static constructor
    VurdelGCHandle initException;    // kept when it failed

    VurdelClass* arrayClass;  // T[] of this class, made on first request (atomic)
};

struct VurdelImageClassTable;

struct VurdelImage
{
    const char* name;  // "mscorlib.dll", "KestuEngine.dll", ...
    VurdelAssembly* assembly;
    VurdelImageClassTable* classes;  // top-level classes by namespace and name
};

struct VurdelAssembly
{
    const char* name;  // the image name without ".dll"
    VurdelImage* image;
};
