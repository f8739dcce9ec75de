#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelInvoker.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"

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
    ClassBuilder& Method(MethodDefinition definition);
    ClassBuilder& Implements(VurdelClass* interfaceClass);
    ClassBuilder& Attribute(VurdelClass* attributeClass);
    ClassBuilder& GenericDefinition();
    ClassBuilder& InflatedFrom(VurdelClass* genericDefinition);
    // The class library's own classes carry their element-type code.
    ClassBuilder& TypeCode(int32_t typeEnum);

    // Lays the class out and registers it; null after an error (logged on
    // the platform log), and the class must then not be used.
    VurdelClass* Build();

private:
    struct PendingField
    {
        const char* name;
        const VurdelType* type;
        int32_t offset;
        uint32_t flags;
        std::vector<VurdelClass*> attributes;
    };

    bool Fail(const char* what);
    bool LayOutFields(std::vector<PendingField>& fields, uint32_t start, uint32_t& end, bool isStatic);
    bool BuildMethods();
    bool BuildVirtualTable();
    bool BuildInterfaces();

    VurdelClass* m_Class;
    bool m_ParentSet = false;
    bool m_TypeCodeSet = false;
    uint32_t m_ExplicitSize = 0;
    std::vector<PendingField> m_Fields;
    std::vector<PendingField> m_StaticFields;
    std::vector<MethodDefinition> m_Methods;
    std::vector<VurdelClass*> m_Interfaces;
    std::vector<VurdelClass*> m_Attributes;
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
