#include "PlatformLayer/Vurdel/VurdelCorlib.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

namespace vurdel
{
namespace
{
// Offsets of the classes whose instances the runtime reads and writes.
static_assert(offsetof(VurdelException, message) == 16);
static_assert(offsetof(VurdelException, innerException) == 24);
static_assert(offsetof(VurdelException, stackFrames) == 32);
static_assert(offsetof(VurdelException, hresult) == 40);
static_assert(sizeof(VurdelException) == 48);
static_assert(offsetof(VurdelArgumentException, paramName) == 48);
static_assert(offsetof(VurdelReflectionType, type) == 16);

VurdelClass* Primitive(VurdelImage* image, VurdelClass* valueType, const char* name, int32_t typeCode, uint32_t size)
{
    ClassBuilder builder(image, "System", name);
    builder.Parent(valueType).TypeCode(typeCode).ValueType().InstanceSize(static_cast<uint32_t>(kVurdelObjectHeaderSize) + size);
    VurdelClass* klass = builder.Build();
    klass->alignment = size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1;
    return klass;
}

VurdelCorlib BuildCorlib()
{
    VurdelCorlib c{};
    VurdelImage* image = CreateImage("mscorlib.dll");

    {
        ClassBuilder builder(image, "System", "Object");
        c.object = builder.Parent(nullptr).TypeCode(VURDEL_TYPE_OBJECT).Build();
    }
    {
        ClassBuilder builder(image, "System", "ValueType");
        c.valueType = builder.Parent(c.object).Abstract().Build();
    }
    {
        ClassBuilder builder(image, "System", "Enum");
        c.enumClass = builder.Parent(c.valueType).Abstract().Build();
    }
    {
        ClassBuilder builder(image, "System", "Void");
        c.voidClass = builder.Parent(c.valueType).TypeCode(VURDEL_TYPE_VOID).ValueType().Build();
    }
    c.boolean = Primitive(image, c.valueType, "Boolean", VURDEL_TYPE_BOOLEAN, 1);
    c.charClass = Primitive(image, c.valueType, "Char", VURDEL_TYPE_CHAR, 2);
    c.sbyte = Primitive(image, c.valueType, "SByte", VURDEL_TYPE_I1, 1);
    c.byte = Primitive(image, c.valueType, "Byte", VURDEL_TYPE_U1, 1);
    c.int16 = Primitive(image, c.valueType, "Int16", VURDEL_TYPE_I2, 2);
    c.uint16 = Primitive(image, c.valueType, "UInt16", VURDEL_TYPE_U2, 2);
    c.int32 = Primitive(image, c.valueType, "Int32", VURDEL_TYPE_I4, 4);
    c.uint32 = Primitive(image, c.valueType, "UInt32", VURDEL_TYPE_U4, 4);
    c.int64 = Primitive(image, c.valueType, "Int64", VURDEL_TYPE_I8, 8);
    c.uint64 = Primitive(image, c.valueType, "UInt64", VURDEL_TYPE_U8, 8);
    c.single = Primitive(image, c.valueType, "Single", VURDEL_TYPE_R4, 4);
    c.doubleClass = Primitive(image, c.valueType, "Double", VURDEL_TYPE_R8, 8);
    c.intPtr = Primitive(image, c.valueType, "IntPtr", VURDEL_TYPE_I, 8);
    c.uintPtr = Primitive(image, c.valueType, "UIntPtr", VURDEL_TYPE_U, 8);
    {
        ClassBuilder builder(image, "System", "String");
        builder.Parent(c.object).TypeCode(VURDEL_TYPE_STRING).Flags(VURDEL_TYPE_ATTRIBUTE_SEALED);
        builder.Field("m_stringLength", &c.int32->byvalType, static_cast<int32_t>(kVurdelStringLengthOffset), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        builder.Field("m_firstChar", &c.charClass->byvalType, static_cast<int32_t>(kVurdelStringCharsOffset), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        c.string = builder.Build();
    }
    {
        ClassBuilder builder(image, "System", "Array");
        c.array = builder.Parent(c.object).Abstract().InstanceSize(static_cast<uint32_t>(kVurdelArrayHeaderSize)).Build();
    }
    {
        ClassBuilder builder(image, "System", "Type");
        builder.Parent(c.object).Field("_impl", &c.intPtr->byvalType, offsetof(VurdelReflectionType, type), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        c.type = builder.Build();
    }
    {
        VurdelClass* frames = MakeArrayClass(c.intPtr, c.array);
        ClassBuilder builder(image, "System", "Exception");
        builder.Parent(c.object).Flags(VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE);
        builder.Field("_message", &c.string->byvalType, offsetof(VurdelException, message), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        builder.Field("_innerException", &builder.Class()->byvalType, offsetof(VurdelException, innerException), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        builder.Field("_stackFrames", &frames->byvalType, offsetof(VurdelException, stackFrames), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        builder.Field("_hresult", &c.int32->byvalType, offsetof(VurdelException, hresult), VURDEL_FIELD_ATTRIBUTE_PRIVATE);
        c.exception = builder.Build();
    }
#define VURDEL_CORLIB_EXCEPTION(member, namespaze, name, parentMember, declaresParamName)                                    \
    {                                                                                                                          \
        ClassBuilder builder(image, namespaze, name);                                                                          \
        builder.Parent(c.parentMember).Flags(VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE);                                              \
        if (declaresParamName)                                                                                                 \
            builder.Field("_paramName", &c.string->byvalType, offsetof(VurdelArgumentException, paramName), VURDEL_FIELD_ATTRIBUTE_PRIVATE); \
        c.member = builder.Build();                                                                                            \
    }
#include "PlatformLayer/Vurdel/VurdelCorlibExceptions.inc"
#undef VURDEL_CORLIB_EXCEPTION
    return c;
}
}

const VurdelCorlib& Corlib()
{
    static const VurdelCorlib corlib = BuildCorlib();
    return corlib;
}
}
