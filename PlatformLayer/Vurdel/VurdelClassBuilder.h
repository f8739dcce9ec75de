#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelInvoker.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// Declares classes in code: the runtime's class library, tests, and any
// loader of class metadata. A builder owns one class record from its
// construction on (so signatures may name the class before it is built) and
// lays it out in Build(). Main thread, before the class is used.
namespace vurdel
{
struct ParameterDefinition
{
    const char* name;
    const VurdelType* type;
};

struct MethodDefinition
{
    const char* name = nullptr;
    const VurdelType* returnType = nullptr;  // null: void
    std::vector<ParameterDefinition> parameters;
    uint32_t flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC;
    VurdelMethodPointer body = nullptr;  // null: abstract
    VurdelInvoker invoker = nullptr;
    int32_t nativeArity = -1;  // parameters the body takes after its self; -1 when unknown
    NativeResultKind nativeResult = NativeResultKind::kUnknown;
    bool isGenericDefinition = false;
    bool isInflated = false;
    std::vector<VurdelClass*> attributes;
    const VurdelCustomAttribute* customAttributes = nullptr;  // parallel to attributes, permanent; may be null
    // Generic method definitions: their parameters' placeholders (permanent).
    VurdelClass* const* genericParameters = nullptr;
    uint32_t genericParameterCount = 0;
};

// A field as a metadata loader gives it: attribute and constant arrays are
// permanent already.
struct FieldDefinition
{
    const char* name = nullptr;
    const VurdelType* type = nullptr;
    int32_t offset = -1;  // -1: after the others at the natural alignment
    uint32_t flags = VURDEL_FIELD_ATTRIBUTE_PUBLIC;  // static and literal fields say so here
    VurdelClass* const* attributes = nullptr;
    const VurdelCustomAttribute* customAttributes = nullptr;
    uint32_t attributeCount = 0;
    const VurdelConstant* constant = nullptr;  // literal fields
};

std::vector<ParameterDefinition> MakeParameters(std::initializer_list<const VurdelType*> types);

// A static method whose body is `function`.
template <typename Function>
MethodDefinition StaticMethod(const char* name, Function function, const VurdelType* returnType,
                              std::initializer_list<const VurdelType*> parameterTypes, uint32_t extraFlags = 0)
{
    using Invoker = InvokerFor<Function>;
    MethodDefinition definition;
    definition.name = name;
    definition.returnType = returnType;
    definition.parameters = MakeParameters(parameterTypes);
    definition.flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC | VURDEL_METHOD_ATTRIBUTE_STATIC | extraFlags;
    definition.body = reinterpret_cast<VurdelMethodPointer>(function);
    definition.invoker = &Invoker::Static;
    definition.nativeArity = Invoker::kStaticArity;
    definition.nativeResult = NativeResultKindOf<typename Invoker::Result>();
    return definition;
}

// An instance method: `function` takes its self (object, or value address for
// value classes) first.
template <typename Function>
MethodDefinition InstanceMethod(const char* name, Function function, const VurdelType* returnType,
                                std::initializer_list<const VurdelType*> parameterTypes, uint32_t extraFlags = 0);

// A virtual method without body (interfaces, abstract classes).
MethodDefinition AbstractMethod(const char* name, const VurdelType* returnType, std::initializer_list<const VurdelType*> parameterTypes);

class ClassBuilder
{
public:
    ClassBuilder(VurdelImage* image, const char* namespaze, const char* name);
    ClassBuilder(const ClassBuilder&) = delete;
    ClassBuilder& operator=(const ClassBuilder&) = delete;

    VurdelClass* Class() const { return m_Class; }
    const VurdelType* Type() const;
    const VurdelType* ByRefType() const;

    // Defaults to System.Object (System.ValueType for value classes).
    ClassBuilder& Parent(VurdelClass* parent);
    ClassBuilder& Flags(uint32_t typeAttributes);
    ClassBuilder& NestedIn(VurdelClass* declaringType);
    ClassBuilder& ValueType();
    ClassBuilder& Enum(VurdelClass* underlyingClass);
    ClassBuilder& Interface();
    ClassBuilder& Abstract();
    // Bytes of an instance, header included; the layout must fit in it.
    // Without it the size is the end of the last field.
    ClassBuilder& InstanceSize(uint32_t size);
    // offset -1 places the field after the others at its natural alignment.
    ClassBuilder& Field(const char* name, const VurdelType* type, int32_t offset = -1,
                        uint32_t flags = VURDEL_FIELD_ATTRIBUTE_PUBLIC, std::initializer_list<VurdelClass*> attributes = {});
    ClassBuilder& StaticField(const char* name, const VurdelType* type, int32_t offset = -1,
                              uint32_t flags = VURDEL_FIELD_ATTRIBUTE_PUBLIC);
    // Fields of every kind in declaration order; literal fields take no storage.
    ClassBuilder& Field(const FieldDefinition& definition);
    ClassBuilder& Method(MethodDefinition definition);
    ClassBuilder& Implements(VurdelClass* interfaceClass);
    ClassBuilder& Attribute(VurdelClass* attributeClass);
    // All attributes at once, with what their instances are made from
    // (permanent arrays; customAttributes may be null).
    ClassBuilder& Attributes(VurdelClass* const* attributes, const VurdelCustomAttribute* customAttributes, uint32_t count);
    ClassBuilder& GenericDefinition();
    // A generic definition with its parameters' placeholders (permanent).
    ClassBuilder& GenericParameters(VurdelClass* const* parameters, uint32_t count);
    // Inflated classes are found through their definition, never by name in
    // their image, and are not listed among their outer class's nested types.
    ClassBuilder& InflatedFrom(VurdelClass* genericDefinition);
    ClassBuilder& InflatedFrom(VurdelClass* genericDefinition, const VurdelType* const* arguments, uint32_t count);
    // Of an unboxed value; value classes compute it from their fields otherwise.
    ClassBuilder& Alignment(uint32_t alignment);
    // The class's own instance fields must cover the instance size exactly,
    // up to alignment padding: a C++ struct member that no field declares
    // would otherwise go unseen by the collector.
    ClassBuilder& ExactLayout();
    // Bytes of static storage at least (a C++ Statics struct's size).
    ClassBuilder& StaticsSize(uint32_t size);
    // The class library's own classes carry their element-type code.
    ClassBuilder& TypeCode(int32_t typeEnum);

    // Lays the class out and registers it; null after an error (logged on
    // the platform log, and kept in Error()), and the class must then not be
    // used.
    VurdelClass* Build();
    const std::string& Error() const { return m_Error; }

private:
    bool Fail(const char* what);
    bool LayOutFields(uint32_t start, uint32_t& end, bool isStatic);
    bool CheckExactLayout(uint32_t start);
    bool BuildMethods();
    bool BuildVirtualTable();
    bool BuildInterfaces();

    VurdelClass* m_Class;
    bool m_ParentSet = false;
    bool m_TypeCodeSet = false;
    uint32_t m_ExplicitSize = 0;
    uint32_t m_ExplicitAlignment = 0;
    uint32_t m_StaticsSize = 0;
    bool m_ExactLayout = false;
    std::string m_Error;
    std::vector<FieldDefinition> m_Fields;  // declaration order
    std::vector<MethodDefinition> m_Methods;
    std::vector<VurdelClass*> m_Interfaces;
    std::vector<VurdelClass*> m_Attributes;
    const VurdelCustomAttribute* m_CustomAttributes = nullptr;
};

// One of the class's own methods by name and parameter count (-1: any).
const VurdelMethod* FindMethod(const VurdelClass* klass, const char* name, int32_t parameterCount = -1);

template <typename Function>
MethodDefinition InstanceMethod(const char* name, Function function, const VurdelType* returnType,
                                std::initializer_list<const VurdelType*> parameterTypes, uint32_t extraFlags)
{
    using Invoker = InvokerFor<Function>;
    MethodDefinition definition;
    definition.name = name;
    definition.returnType = returnType;
    definition.parameters = MakeParameters(parameterTypes);
    definition.flags = VURDEL_METHOD_ATTRIBUTE_PUBLIC | extraFlags;
    definition.body = reinterpret_cast<VurdelMethodPointer>(function);
    definition.invoker = &Invoker::Instance;
    definition.nativeArity = Invoker::kInstanceArity;
    definition.nativeResult = NativeResultKindOf<typename Invoker::Result>();
    return definition;
}
}
