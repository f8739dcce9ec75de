#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/ClassLibrary/Reflection.h"
#include "PlatformLayer/Vurdel/NameText.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Type: names, lookup by name, generic construction and the queries
// of reflection over classes.
namespace vurdel
{
namespace
{
constexpr const char kAssemblySuffix[] = ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string AssemblyName(const VurdelClass* klass)
{
    return klass->image != nullptr ? klass->image->assembly->name : "";
}

std::string AppendName(const VurdelClass* klass, bool qualifiedArguments)
{
    if (klass->rank > 0)
        return AppendName(klass->elementClass, qualifiedArguments) + "[]";
    if (klass->isGenericParameter)
        return klass->name;
    std::string text;
    if (klass->declaringType != nullptr)
        text = AppendName(klass->declaringType, qualifiedArguments) + "+";
    else if (klass->namespaze[0] != '\0')
        text = std::string(klass->namespaze) + ".";
    text += klass->name;
    if (klass->isInflated)
    {
        text += '[';
        for (uint32_t i = 0; i < klass->genericArgumentCount; ++i)
        {
            if (i > 0)
                text += ',';
            const VurdelClass* argument = klass->genericArguments[i]->klass;
            if (!qualifiedArguments)
            {
                text += AppendName(argument, false);
                continue;
            }
            text += '[';
            text += AppendName(argument, true);
            text += ", ";
            text += AssemblyName(argument);
            text += kAssemblySuffix;
            text += ']';
        }
        text += ']';
    }
    return text;
}

VurdelClass* ClassOfType(VurdelReflectionType* self)
{
    return self->type->klass;
}

VurdelReflectionType* TypeOrNull(const VurdelClass* klass)
{
    return klass != nullptr ? TypeObjectOf(klass) : nullptr;
}

VurdelClass* ClassFromTypeArgument(VurdelReflectionType* type, const char* parameter)
{
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null(parameter));
    return ClassOfType(type);
}

// ---- lookup by name -----------------------------------------------------------

// Type names from scripts may carry blanks around their commas.
std::string Trim(std::string_view text)
{
    return std::string(TrimName(text, " "));
}

// The first comma outside brackets.
size_t TopLevelComma(const std::string& text)
{
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '[')
            ++depth;
        else if (text[i] == ']')
            --depth;
        else if (text[i] == ',' && depth == 0)
            return i;
    }
    return std::string::npos;
}

VurdelClass* FindInImage(VurdelImage* image, const std::string& name)
{
    const std::string top = name.substr(0, name.find('+'));
    const size_t dot = top.rfind('.');
    const std::string namespaze = dot == std::string::npos ? "" : top.substr(0, dot);
    return FindClassByPath(image, namespaze.c_str(), name.substr(dot == std::string::npos ? 0 : dot + 1), '+');
}

VurdelClass* FindTypeByName(const std::string& written);

// "Namespace.Name`2[[A, Asm],[B, Asm]][]", an assembly-qualified name.
VurdelClass* FindTypeByName(const std::string& written)
{
    const size_t comma = TopLevelComma(written);
    std::string name = Trim(written.substr(0, comma));
    std::string assembly = comma == std::string::npos ? "" : Trim(written.substr(comma + 1));
    const size_t assemblyComma = assembly.find(',');
    assembly = Trim(assembly.substr(0, assemblyComma));

    uint32_t rank = 0;
    while (name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0)
    {
        name.resize(name.size() - 2);
        ++rank;
    }
    std::vector<std::string> arguments;
    const size_t open = name.find('[');
    if (open != std::string::npos)
    {
        if (name.back() != ']')
            return nullptr;
        std::string inner = name.substr(open + 1, name.size() - open - 2);
        name.resize(open);
        while (!inner.empty())
        {
            const size_t next = TopLevelComma(inner);
            std::string argument = Trim(inner.substr(0, next));
            if (argument.size() >= 2 && argument.front() == '[' && argument.back() == ']')
                argument = argument.substr(1, argument.size() - 2);
            arguments.push_back(argument);
            inner = next == std::string::npos ? "" : inner.substr(next + 1);
        }
    }

    VurdelClass* klass = nullptr;
    const std::vector<VurdelImage*> images = GetImages();
    for (VurdelImage* image : images)
    {
        if (!assembly.empty() && assembly != image->assembly->name && assembly != image->name)
            continue;
        klass = FindInImage(image, name);
        if (klass != nullptr)
            break;
    }
    if (klass == nullptr)
        return nullptr;
    if (!arguments.empty())
    {
        std::vector<const VurdelType*> types;
        for (const std::string& argument : arguments)
        {
            VurdelClass* argumentClass = FindTypeByName(argument);
            if (argumentClass == nullptr)
                return nullptr;
            types.push_back(&argumentClass->byvalType);
        }
        klass = InflateClass(klass, types.data(), static_cast<uint32_t>(types.size()), true, nullptr);
    }
    for (uint32_t i = 0; klass != nullptr && i < rank; ++i)
        klass = ArrayClassOf(klass);
    return klass;
}

// ---- members ------------------------------------------------------------------

VurdelString* Type_get_Name(VurdelReflectionType* self)
{
    std::string name = TypeShortName(ClassOfType(self));
    if (self->type->byref)
        name += '&';
    return NewString(name.c_str());
}
VurdelString* Type_get_FullName(VurdelReflectionType* self)
{
    VurdelClass* klass = ClassOfType(self);
    if (klass->isGenericParameter)
        return nullptr;
    return NewString((AppendName(klass, true) + (self->type->byref ? "&" : "")).c_str());
}
VurdelString* Type_get_Namespace(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    while (klass->rank > 0)
        klass = klass->elementClass;
    return NewString(klass->namespaze);
}
VurdelString* Type_get_AssemblyQualifiedName(VurdelReflectionType* self)
{
    VurdelClass* klass = ClassOfType(self);
    return NewString((AppendName(klass, true) + ", " + AssemblyName(klass) + kAssemblySuffix).c_str());
}
VurdelReflectionType* Type_get_BaseType(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    return (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0 ? nullptr : TypeOrNull(klass->parent);
}
VurdelReflectionType* Type_get_DeclaringType(VurdelReflectionType* self) { return TypeOrNull(ClassOfType(self)->declaringType); }
bool Type_get_IsValueType(VurdelReflectionType* self) { return ClassOfType(self)->isValueType; }
bool Type_get_IsEnum(VurdelReflectionType* self) { return ClassOfType(self)->isEnum; }
bool Type_get_IsInterface(VurdelReflectionType* self) { return (ClassOfType(self)->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0; }
bool Type_get_IsAbstract(VurdelReflectionType* self) { return (ClassOfType(self)->flags & VURDEL_TYPE_ATTRIBUTE_ABSTRACT) != 0; }
bool Type_get_IsSealed(VurdelReflectionType* self) { return (ClassOfType(self)->flags & VURDEL_TYPE_ATTRIBUTE_SEALED) != 0; }
bool Type_get_IsClass(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    return !klass->isValueType && (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) == 0 && !klass->isGenericParameter;
}
bool Type_get_IsArray(VurdelReflectionType* self) { return ClassOfType(self)->rank > 0; }
bool Type_get_IsByRef(VurdelReflectionType* self) { return self->type->byref; }
bool Type_get_IsPrimitive(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    return !klass->isEnum && PrimitiveOf(klass) != PrimitiveKind::kNone;
}
bool Type_get_IsGenericType(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    return klass->isInflated || klass->isGenericDefinition;
}
bool Type_get_IsGenericTypeDefinition(VurdelReflectionType* self) { return ClassOfType(self)->isGenericDefinition; }
bool Type_get_IsGenericParameter(VurdelReflectionType* self) { return ClassOfType(self)->isGenericParameter; }
bool Type_get_IsNested(VurdelReflectionType* self) { return ClassOfType(self)->declaringType != nullptr; }
bool Type_get_IsPublic(VurdelReflectionType* self)
{
    return (ClassOfType(self)->flags & VURDEL_TYPE_ATTRIBUTE_VISIBILITY_MASK) == VURDEL_TYPE_ATTRIBUTE_PUBLIC;
}
VurdelReflectionType* Type_GetElementType(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    if (self->type->byref)
        return TypeObjectOf(klass);
    return klass->rank > 0 ? TypeObjectOf(klass->elementClass) : nullptr;
}
VurdelArray* Type_GetGenericArguments(VurdelReflectionType* self)
{
    const VurdelClass* klass = ClassOfType(self);
    const uint32_t count = klass->isInflated ? klass->genericArgumentCount : klass->genericParameterCount;
    VurdelArray* result = NewArray(Corlib().type, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const VurdelClass* argument = klass->isInflated ? klass->genericArguments[i]->klass : klass->genericParameters[i];
        static_cast<VurdelReflectionType**>(VurdelArrayElements(result))[i] = TypeObjectOf(argument);
    }
    return result;
}
VurdelReflectionType* Type_GetGenericTypeDefinition(VurdelReflectionType* self)
{
    VURDEL_METHOD_FRAME(Type_GetGenericTypeDefinition);
    const VurdelClass* klass = ClassOfType(self);
    if (klass->isGenericDefinition)
        return self;
    if (!klass->isInflated)
        RaiseInvalidOperation("This operation is only valid on generic types.");
    return TypeObjectOf(klass->genericDefinition);
}
VurdelReflectionType* Type_MakeGenericType(VurdelReflectionType* self, VurdelArray* typeArguments)
{
    VURDEL_METHOD_FRAME(Type_MakeGenericType);
    VurdelClass* klass = ClassOfType(self);
    if (!klass->isGenericDefinition)
        RaiseInvalidOperation((TypeFullName(klass) + " is not a GenericTypeDefinition. MakeGenericType may only be called on a type for which Type.IsGenericTypeDefinition is true.").c_str());
    if (typeArguments == nullptr)
        Raise(vurdel_get_exception_argument_null("typeArguments"));
    std::vector<const VurdelType*> arguments;
    for (uintptr_t i = 0; i < typeArguments->maxLength; ++i)
    {
        VurdelReflectionType* argument = static_cast<VurdelReflectionType**>(VurdelArrayElements(typeArguments))[i];
        if (argument == nullptr)
            Raise(vurdel_get_exception_argument_null("typeArguments"));
        arguments.push_back(argument->type);
    }
    if (arguments.size() != klass->genericParameterCount)
        RaiseArgument("The number of generic arguments provided doesn't equal the arity of the generic type definition.\nParameter name: instantiation");
    std::string error;
    VurdelClass* instance = InflateClass(klass, arguments.data(), static_cast<uint32_t>(arguments.size()), true, &error);
    if (instance == nullptr)
        RaiseArgument(error.c_str());
    return TypeObjectOf(instance);
}
VurdelReflectionType* Type_MakeArrayType(VurdelReflectionType* self)
{
    VURDEL_METHOD_FRAME(Type_MakeArrayType);
    VurdelClass* arrayClass = ArrayClassOf(ClassOfType(self));
    if (arrayClass == nullptr || self->type->byref)
        RaiseNew(Corlib().typeLoadException, "Arrays of this type cannot be made.");
    return TypeObjectOf(arrayClass);
}
bool Type_IsAssignableFrom(VurdelReflectionType* self, VurdelReflectionType* other)
{
    if (other == nullptr)
        return false;
    VurdelClass* target = ClassOfType(self);
    VurdelClass* source = ClassOfType(other);
    if (target == source)
        return true;
    // Arrays of references are covariant.
    if (target->rank > 0 && source->rank > 0)
    {
        return !target->elementClass->isValueType && !source->elementClass->isValueType &&
               vurdel_class_is_subclass_of(source->elementClass, target->elementClass, true);
    }
    return vurdel_class_is_subclass_of(source, target, true);
}
bool Type_IsSubclassOf(VurdelReflectionType* self, VurdelReflectionType* other)
{
    VURDEL_METHOD_FRAME(Type_IsSubclassOf);
    VurdelClass* base = ClassFromTypeArgument(other, "c");
    VurdelClass* klass = ClassOfType(self);
    return klass != base && vurdel_class_has_parent(klass, base);
}
bool Type_IsInstanceOfType(VurdelReflectionType* self, VurdelObject* object)
{
    return object != nullptr && vurdel_class_is_subclass_of(object->klass, ClassOfType(self), true);
}
VurdelArray* Type_GetInterfaces(VurdelReflectionType* self)
{
    std::vector<VurdelClass*> interfaces;
    for (const VurdelClass* c = ClassOfType(self); c != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->interfaceCount; ++i)
        {
            VurdelClass* implemented = c->interfaces[i].interfaceClass;
            bool seen = false;
            for (VurdelClass* known : interfaces)
                seen = seen || known == implemented;
            if (!seen)
                interfaces.push_back(implemented);
        }
    }
    VurdelArray* result = NewArray(Corlib().type, static_cast<intptr_t>(interfaces.size()));
    for (size_t i = 0; i < interfaces.size(); ++i)
        static_cast<VurdelReflectionType**>(VurdelArrayElements(result))[i] = TypeObjectOf(interfaces[i]);
    return result;
}
VurdelString* Type_ToString(VurdelReflectionType* self)
{
    return NewString((AppendName(ClassOfType(self), false) + (self->type->byref ? "&" : "")).c_str());
}
bool Type_op_Equality(VurdelReflectionType* a, VurdelReflectionType* b) { return a == b; }
bool Type_op_Inequality(VurdelReflectionType* a, VurdelReflectionType* b) { return a != b; }

VurdelReflectionType* Type_GetTypeThrow(VurdelString* name, bool throwOnError)
{
    VURDEL_METHOD_FRAME(Type_GetTypeThrow);
    if (name == nullptr)
        Raise(vurdel_get_exception_argument_null("typeName"));
    const std::string written = ToUTF8(name);
    VurdelClass* klass = FindTypeByName(written);
    if (klass == nullptr && throwOnError)
        RaiseNew(Corlib().typeLoadException, ("Could not load type '" + written + "'.").c_str());
    return TypeOrNull(klass);
}
VurdelReflectionType* Type_GetType(VurdelString* name) { return Type_GetTypeThrow(name, false); }

VurdelArray* Type_GetCustomAttributes(VurdelReflectionType* self, bool inherit)
{
    return CustomAttributesOfClass(ClassOfType(self), nullptr, inherit);
}
VurdelArray* Type_GetCustomAttributesOfType(VurdelReflectionType* self, VurdelReflectionType* attributeType, bool inherit)
{
    VURDEL_METHOD_FRAME(Type_GetCustomAttributesOfType);
    return CustomAttributesOfClass(ClassOfType(self), ClassFromTypeArgument(attributeType, "attributeType"), inherit);
}
bool Type_IsDefined(VurdelReflectionType* self, VurdelReflectionType* attributeType, bool inherit)
{
    VURDEL_METHOD_FRAME(Type_IsDefined);
    return ClassHasAttribute(ClassOfType(self), ClassFromTypeArgument(attributeType, "attributeType"), inherit);
}

VurdelReflectionMethod* Type_GetMethod(VurdelReflectionType* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(Type_GetMethod);
    return FindMethodByBinding(ClassOfType(self), name, kBindingDefaultLookup, nullptr, false);
}
VurdelReflectionMethod* Type_GetMethodFlags(VurdelReflectionType* self, VurdelString* name, int32_t flags)
{
    VURDEL_METHOD_FRAME(Type_GetMethodFlags);
    return FindMethodByBinding(ClassOfType(self), name, flags, nullptr, false);
}
VurdelReflectionMethod* Type_GetMethodTypes(VurdelReflectionType* self, VurdelString* name, VurdelArray* types)
{
    VURDEL_METHOD_FRAME(Type_GetMethodTypes);
    if (types == nullptr)
        Raise(vurdel_get_exception_argument_null("types"));
    return FindMethodByBinding(ClassOfType(self), name, kBindingDefaultLookup, types, false);
}
VurdelReflectionMethod* Type_GetMethodFull(VurdelReflectionType* self, VurdelString* name, int32_t flags, VurdelObject*, VurdelArray* types,
                                           VurdelArray*)
{
    VURDEL_METHOD_FRAME(Type_GetMethodFull);
    if (types == nullptr)
        Raise(vurdel_get_exception_argument_null("types"));
    return FindMethodByBinding(ClassOfType(self), name, flags, types, false);
}
VurdelObject* Type_InvokeMember(VurdelReflectionType* self, VurdelString* name, int32_t flags, VurdelObject*, VurdelObject* target,
                                VurdelArray* args, VurdelArray*, VurdelObject*, VurdelArray*)
{
    VURDEL_METHOD_FRAME(Type_InvokeMember);
    return InvokeMemberByBinding(ClassOfType(self), name, flags, target, args);
}
VurdelArray* Type_GetMethods(VurdelReflectionType* self) { return MethodsByBinding(ClassOfType(self), kBindingDefaultLookup); }
VurdelArray* Type_GetMethodsFlags(VurdelReflectionType* self, int32_t flags) { return MethodsByBinding(ClassOfType(self), flags); }
VurdelReflectionMethod* Type_GetConstructor(VurdelReflectionType* self, VurdelArray* types)
{
    VURDEL_METHOD_FRAME(Type_GetConstructor);
    if (types == nullptr)
        Raise(vurdel_get_exception_argument_null("types"));
    return FindMethodByBinding(ClassOfType(self), nullptr, kBindingInstance | kBindingPublic, types, true);
}
VurdelReflectionField* Type_GetField(VurdelReflectionType* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(Type_GetField);
    return FindFieldByBinding(ClassOfType(self), name, kBindingDefaultLookup);
}
VurdelReflectionField* Type_GetFieldFlags(VurdelReflectionType* self, VurdelString* name, int32_t flags)
{
    VURDEL_METHOD_FRAME(Type_GetFieldFlags);
    return FindFieldByBinding(ClassOfType(self), name, flags);
}
VurdelArray* Type_GetFieldsFlags(VurdelReflectionType* self, int32_t flags) { return FieldsByBinding(ClassOfType(self), flags); }
VurdelArray* Type_GetFields(VurdelReflectionType* self) { return FieldsByBinding(ClassOfType(self), kBindingDefaultLookup); }
}

std::string TypeFullName(const VurdelClass* klass)
{
    return AppendName(klass, false);
}

std::string TypeShortName(const VurdelClass* klass)
{
    if (klass->rank > 0)
        return TypeShortName(klass->elementClass) + "[]";
    return klass->name;
}

VurdelReflectionType* TypeObjectOf(const VurdelClass* klass)
{
    VurdelReflectionType* type = vurdel_type_get_object(&klass->byvalType);
    if (type == nullptr)
        RaiseOutOfMemory();
    return type;
}

VURDEL_CLASS(VurdelReflectionType, "mscorlib.dll", "[Serializable] public class System.Type : MemberInfo")
{
    VURDEL_FIELD("private IntPtr _impl", type);
    VURDEL_METHOD("public override string get_Name()", Type_get_Name);
    VURDEL_METHOD("public virtual string get_FullName()", Type_get_FullName);
    VURDEL_METHOD("public virtual string get_Namespace()", Type_get_Namespace);
    VURDEL_METHOD("public virtual string get_AssemblyQualifiedName()", Type_get_AssemblyQualifiedName);
    VURDEL_METHOD("public virtual Type get_BaseType()", Type_get_BaseType);
    VURDEL_METHOD("public override Type get_DeclaringType()", Type_get_DeclaringType);
    VURDEL_METHOD("public bool get_IsValueType()", Type_get_IsValueType);
    VURDEL_METHOD("public bool get_IsEnum()", Type_get_IsEnum);
    VURDEL_METHOD("public bool get_IsInterface()", Type_get_IsInterface);
    VURDEL_METHOD("public bool get_IsAbstract()", Type_get_IsAbstract);
    VURDEL_METHOD("public bool get_IsSealed()", Type_get_IsSealed);
    VURDEL_METHOD("public bool get_IsClass()", Type_get_IsClass);
    VURDEL_METHOD("public bool get_IsArray()", Type_get_IsArray);
    VURDEL_METHOD("public bool get_IsByRef()", Type_get_IsByRef);
    VURDEL_METHOD("public bool get_IsPrimitive()", Type_get_IsPrimitive);
    VURDEL_METHOD("public virtual bool get_IsGenericType()", Type_get_IsGenericType);
    VURDEL_METHOD("public virtual bool get_IsGenericTypeDefinition()", Type_get_IsGenericTypeDefinition);
    VURDEL_METHOD("public virtual bool get_IsGenericParameter()", Type_get_IsGenericParameter);
    VURDEL_METHOD("public bool get_IsNested()", Type_get_IsNested);
    VURDEL_METHOD("public bool get_IsPublic()", Type_get_IsPublic);
    VURDEL_METHOD("public virtual Type GetElementType()", Type_GetElementType);
    VURDEL_METHOD("public virtual Type[] GetGenericArguments()", Type_GetGenericArguments);
    VURDEL_METHOD("public virtual Type GetGenericTypeDefinition()", Type_GetGenericTypeDefinition);
    VURDEL_METHOD("public virtual Type MakeGenericType(params Type[] typeArguments)", Type_MakeGenericType);
    VURDEL_METHOD("public virtual Type MakeArrayType()", Type_MakeArrayType);
    VURDEL_METHOD("public virtual bool IsAssignableFrom(Type c)", Type_IsAssignableFrom);
    VURDEL_METHOD("public virtual bool IsSubclassOf(Type c)", Type_IsSubclassOf);
    VURDEL_METHOD("public virtual bool IsInstanceOfType(object o)", Type_IsInstanceOfType);
    VURDEL_METHOD("public virtual Type[] GetInterfaces()", Type_GetInterfaces);
    VURDEL_METHOD("public override string ToString()", Type_ToString);
    VURDEL_METHOD("public static bool op_Equality(Type left, Type right)", Type_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Type left, Type right)", Type_op_Inequality);
    VURDEL_METHOD("public static Type GetType(string typeName)", Type_GetType);
    VURDEL_METHOD("public static Type GetType(string typeName, bool throwOnError)", Type_GetTypeThrow);
    VURDEL_METHOD("public override object[] GetCustomAttributes(bool inherit)", Type_GetCustomAttributes);
    VURDEL_METHOD("public override object[] GetCustomAttributes(Type attributeType, bool inherit)", Type_GetCustomAttributesOfType);
    VURDEL_METHOD("public override bool IsDefined(Type attributeType, bool inherit)", Type_IsDefined);
    VURDEL_METHOD("public MethodInfo GetMethod(string name)", Type_GetMethod);
    VURDEL_METHOD("public MethodInfo GetMethod(string name, BindingFlags bindingAttr)", Type_GetMethodFlags);
    VURDEL_METHOD("public MethodInfo GetMethod(string name, Type[] types)", Type_GetMethodTypes);
    VURDEL_METHOD("public MethodInfo GetMethod(string name, BindingFlags bindingAttr, Binder binder, Type[] types, ParameterModifier[] modifiers)",
                  Type_GetMethodFull);
    VURDEL_METHOD("public object InvokeMember(string name, BindingFlags invokeAttr, Binder binder, object target, object[] args, "
                  "ParameterModifier[] modifiers, System.Globalization.CultureInfo culture, string[] namedParameters)",
                  Type_InvokeMember);
    VURDEL_METHOD("public MethodInfo[] GetMethods()", Type_GetMethods);
    VURDEL_METHOD("public virtual MethodInfo[] GetMethods(BindingFlags bindingAttr)", Type_GetMethodsFlags);
    VURDEL_METHOD("public ConstructorInfo GetConstructor(Type[] types)", Type_GetConstructor);
    VURDEL_METHOD("public FieldInfo GetField(string name)", Type_GetField);
    VURDEL_METHOD("public virtual FieldInfo GetField(string name, BindingFlags bindingAttr)", Type_GetFieldFlags);
    VURDEL_METHOD("public FieldInfo[] GetFields()", Type_GetFields);
    VURDEL_METHOD("public virtual FieldInfo[] GetFields(BindingFlags bindingAttr)", Type_GetFieldsFlags);
}
}
