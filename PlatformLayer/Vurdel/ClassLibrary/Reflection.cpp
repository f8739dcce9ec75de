/*
 * Gives System.Reflection's classes their native behaviour. Lookups by BindingFlags walk a class
 * and its bases in CollectMethods or CollectFields, and ReflectionMethodOf and ReflectionFieldOf
 * turn the results into managed objects, one per member, held by a handle in the member itself.
 * Calls go through InvokeReflected, which checks the target, has ReflectionArguments build the
 * native argument list and wraps what the callee throws; InvokeMemberByBinding first picks an
 * overload and widens its arguments, then takes the same path. The declarations at the end bind
 * these functions to managed signatures.
 */
#include "PlatformLayer/Vurdel/ClassLibrary/Reflection.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Reflection: the member classes, invoke through them, and the
// binding rules of Type's lookups.
namespace vurdel
{
namespace
{
// Access is a value under a mask, not a set of separate bits, so it must be masked and compared
// for equality; testing with a plain AND could match other access levels.
bool IsPublicMethod(const VurdelMethod* method)
{
    return (method->flags & VURDEL_METHOD_ATTRIBUTE_ACCESS_MASK) == VURDEL_METHOD_ATTRIBUTE_PUBLIC;
}

bool IsPublicField(const VurdelField* field)
{
    return (field->flags & VURDEL_FIELD_ATTRIBUTE_ACCESS_MASK) == VURDEL_FIELD_ATTRIBUTE_PUBLIC;
}

// Covers instance constructors and static initialisers alike; both are kept out of ordinary method
// lookups.
bool IsConstructorName(const char* name)
{
    return std::strcmp(name, ".ctor") == 0 || std::strcmp(name, ".cctor") == 0;
}

bool NameMatches(const char* name, const std::string& wanted, bool ignoreCase)
{
    return ignoreCase ? strcasecmp(name, wanted.c_str()) == 0 : wanted == name;
}

// Visibility of a member declared by `owner` to a lookup that started at `start`.
bool Visible(bool isStatic, bool isPublic, bool isPrivate, const VurdelClass* owner, const VurdelClass* start, int32_t flags)
{
    // A member needs one flag from each pair, Instance or Static and Public or NonPublic. Flags
    // that leave out a whole pair therefore find nothing.
    if ((flags & (isStatic ? kBindingStatic : kBindingInstance)) == 0)
        return false;
    if ((flags & (isPublic ? kBindingPublic : kBindingNonPublic)) == 0)
        return false;
    // Inherited members face two more rules: private ones stay hidden, and static ones need
    // FlattenHierarchy. Public | Static (24) finds only the class's own public statics; adding 64
    // brings in those of its bases.
    if (owner != start)
    {
        if (isPrivate)
            return false;
        if (isStatic && (flags & kBindingFlattenHierarchy) == 0)
            return false;
    }
    return true;
}

// Compares types by pointer, so two parameters match when they share the same VurdelType. Return
// types play no part.
bool SameParameters(const VurdelMethod* a, const VurdelMethod* b)
{
    if (a->parameterCount != b->parameterCount)
        return false;
    for (uint32_t i = 0; i < a->parameterCount; ++i)
    {
        if (a->parameters[i].type != b->parameters[i].type)
            return false;
    }
    return true;
}

// Exact match against a managed Type[], with no conversions considered. A null element raises
// ArgumentNullException, but only once the counts agree and the earlier types have matched.
bool ParametersAre(const VurdelMethod* method, VurdelArray* types)
{
    if (method->parameterCount != types->maxLength)
        return false;
    VurdelReflectionType** wanted = static_cast<VurdelReflectionType**>(VurdelArrayElements(types));
    for (uint32_t i = 0; i < method->parameterCount; ++i)
    {
        if (wanted[i] == nullptr)
            Raise(vurdel_get_exception_argument_null("types"));
        if (wanted[i]->type != method->parameters[i].type)
            return false;
    }
    return true;
}

// Returns matches from `klass` outward to its bases, and callers rely on that order to prefer the
// nearest. A null `name` accepts all names. Constructors and ordinary methods are not mixed:
// `wantConstructor` selects one group.
std::vector<const VurdelMethod*> CollectMethods(VurdelClass* klass, const std::string* name, int32_t flags, bool wantConstructor)
{
    std::vector<const VurdelMethod*> found;
    const bool ignoreCase = (flags & kBindingIgnoreCase) != 0;
    for (VurdelClass* c = klass; c != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->methodCount; ++i)
        {
            const VurdelMethod* method = c->methods[i];
            if (IsConstructorName(method->name) != wantConstructor)
                continue;
            if (name != nullptr && !NameMatches(method->name, *name, ignoreCase))
                continue;
            const bool isStatic = (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
            const bool isPrivate = (method->flags & VURDEL_METHOD_ATTRIBUTE_ACCESS_MASK) == VURDEL_METHOD_ATTRIBUTE_PRIVATE;
            if (!Visible(isStatic, IsPublicMethod(method), isPrivate, c, klass, flags))
                continue;
            // A method hides those of its bases with the same name and parameters.
            bool hidden = false;
            // Compares with the methods accepted so far, so one that the flags filtered out hides
            // nothing. Overloads with different parameters stay side by side.
            for (const VurdelMethod* nearer : found)
                hidden = hidden || (std::strcmp(nearer->name, method->name) == 0 && SameParameters(nearer, method));
            if (!hidden)
                found.push_back(method);
        }
        // Constructors are not inherited, so their search ends with the class itself.
        if ((flags & kBindingDeclaredOnly) != 0 || wantConstructor)
            break;
    }
    return found;
}

// Same walk as CollectMethods, nearest class first, but a field hides any base field of the same
// name whatever its type.
std::vector<VurdelField*> CollectFields(VurdelClass* klass, const std::string* name, int32_t flags)
{
    std::vector<VurdelField*> found;
    const bool ignoreCase = (flags & kBindingIgnoreCase) != 0;
    for (VurdelClass* c = klass; c != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->fieldCount; ++i)
        {
            VurdelField* field = &c->fields[i];
            if (name != nullptr && !NameMatches(field->name, *name, ignoreCase))
                continue;
            const bool isStatic = (field->flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0;
            const bool isPrivate = (field->flags & VURDEL_FIELD_ATTRIBUTE_ACCESS_MASK) == VURDEL_FIELD_ATTRIBUTE_PRIVATE;
            if (!Visible(isStatic, IsPublicField(field), isPrivate, c, klass, flags))
                continue;
            bool hidden = false;
            // Hiding compares case exactly even when the lookup ignores it, so `count` and `Count`
            // can both be returned.
            for (const VurdelField* nearer : found)
                hidden = hidden || std::strcmp(nearer->name, field->name) == 0;
            if (!hidden)
                found.push_back(field);
        }
        if ((flags & kBindingDeclaredOnly) != 0)
            break;
    }
    return found;
}

[[noreturn]] void RaiseTarget(const char* message)
{
    RaiseNew(Corlib().targetException, message);
}

// Primitives go by their short name, such as Int32, while enums and other types get the full name.
// Void is short too, and a by-reference type ends in "&".
std::string ParameterTypeName(const VurdelType* type)
{
    const VurdelClass* klass = type->klass;
    std::string name = PrimitiveOf(klass) != PrimitiveKind::kNone && !klass->isEnum ? std::string(klass->name) : TypeFullName(klass);
    if (klass->byvalType.typeEnum == VURDEL_TYPE_VOID)
        name = "Void";
    return type->byref ? name + "&" : name;
}

// Runs a method for reflection: the arguments checked and converted, a
// managed exception wrapped in System.Reflection.TargetInvocationException.
VurdelObject* InvokeReflected(const VurdelMethod* method, VurdelObject* target, VurdelArray* parameters)
{
    // An open generic has type parameters in place of real types, so there is no code to run with
    // concrete arguments.
    if (method->isGenericDefinition || method->klass->isGenericDefinition)
        RaiseInvalidOperation("Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true.");
    const bool isStatic = (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
    if (!isStatic)
    {
        // The null test must precede the type check, which reads the target's class.
        if (target == nullptr)
            RaiseTarget("Non-static method requires a target.");
        // A value type cannot be derived from, so its boxed target must have exactly that class;
        // other targets may be of a derived class.
        const bool fits = method->klass->isValueType ? target->klass == method->klass : vurdel_class_is_subclass_of(target->klass, method->klass, true);
        if (!fits)
            RaiseTarget("Object does not match target type.");
        // Calling a base method through reflection runs the override of the target's own class, as
        // a virtual call would. The lookup uses the target, so it follows the checks above.
        if ((method->flags & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0)
            method = vurdel_object_get_virtual_method(target, method);
    }
    // Has to stay alive through the call: `params` points into the default values that this array
    // holds.
    VurdelArray* defaults = nullptr;
    // Stands outside the try, so a wrong count or type reaches the caller as its own exception and
    // not inside a TargetInvocationException.
    std::vector<void*> params = ReflectionArguments(method, parameters, &defaults);
    try
    {
        return Invoke(method, isStatic ? nullptr : target, params.data());
    }
    catch (const VurdelManagedException& caught)
    {
        RaiseTargetInvocation(caught.GetException());
    }
}

// ---- Type.InvokeMember -----------------------------------------------------------

int64_t IntegerOf(PrimitiveKind kind, const void* value)
{
    switch (kind)
    {
    case PrimitiveKind::kSByte: return *static_cast<const int8_t*>(value);
    case PrimitiveKind::kByte: return *static_cast<const uint8_t*>(value);
    case PrimitiveKind::kInt16: return *static_cast<const int16_t*>(value);
    case PrimitiveKind::kUInt16:
    case PrimitiveKind::kChar: return *static_cast<const uint16_t*>(value);
    case PrimitiveKind::kInt32: return *static_cast<const int32_t*>(value);
    case PrimitiveKind::kUInt32: return *static_cast<const uint32_t*>(value);
    default: return *static_cast<const int64_t*>(value);
    }
}

// Native integers are not in this list, and Widens therefore does not treat them as signed.
bool IsSigned(PrimitiveKind kind)
{
    return kind == PrimitiveKind::kSByte || kind == PrimitiveKind::kInt16 || kind == PrimitiveKind::kInt32 || kind == PrimitiveKind::kInt64;
}

// The default binder's widening of primitives: integers to wider integers
// that hold every value and to floating point, single to double.
bool Widens(const VurdelClass* from, const VurdelClass* to)
{
    const PrimitiveKind source = PrimitiveOf(from), target = PrimitiveOf(to);
    // Equal kinds return false because this answers only whether a conversion is needed and
    // possible; ArgumentFit accepts identical classes earlier. Enums do not widen.
    if (source == PrimitiveKind::kNone || target == PrimitiveKind::kNone || from->isEnum || to->isEnum || source == target)
        return false;
    // Char counts as an integer source, although it is tested apart from the integer kinds.
    const bool sourceInteger = IsIntegerPrimitive(source) || source == PrimitiveKind::kChar;
    if (target == PrimitiveKind::kDouble)
        return sourceInteger || source == PrimitiveKind::kSingle;
    if (target == PrimitiveKind::kSingle)
        return sourceInteger;
    if (!IsIntegerPrimitive(target) || !sourceInteger)
        return false;
    // Char is an unsigned 16-bit value, so it fits ushort at the same width and any integer type
    // of more than two bytes.
    if (source == PrimitiveKind::kChar)
        return target == PrimitiveKind::kUInt16 || to->arrayElementSize > 2;
    // The target must be wider and able to hold the source's sign: int to long and uint to long
    // pass, int to ulong fails for its negatives, and uint to int fails as both have four bytes.
    return to->arrayElementSize > from->arrayElementSize && (IsSigned(target) || !IsSigned(source));
}

// 2: the argument fits as it is; 1: after widening; 0: not at all.
int32_t ArgumentFit(const VurdelType* type, VurdelObject* argument)
{
    const VurdelClass* klass = type->klass;
    // By-reference parameters do not match here, so InvokeMemberByBinding does not select a method
    // that has one.
    if (type->byref)
        return 0;
    // Null fits any reference type, and an object fits its own class or one it derives from. No
    // conversion is ever needed, so the answer is 2 or 0.
    if (!klass->isValueType)
        return argument == nullptr || vurdel_class_is_subclass_of(argument->klass, const_cast<VurdelClass*>(klass), true) ? 2 : 0;
    if (argument == nullptr)
        return 0;
    // An enum and its underlying integer type are interchangeable in both directions, because the
    // boxed bytes are the same.
    if (argument->klass == klass || (argument->klass->isEnum && argument->klass->elementClass == klass) ||
        (klass->isEnum && klass->elementClass == argument->klass))
        return 2;
    return Widens(argument->klass, klass) ? 1 : 0;
}

// Call it for a pair that Widens accepts: it converts without checking again and returns a new box
// of class `to`.
VurdelObject* Widened(VurdelObject* argument, VurdelClass* to)
{
    const PrimitiveKind source = PrimitiveOf(argument->klass), target = PrimitiveOf(to);
    const void* value = VurdelBoxedValue(argument);
    // A ulong goes to floating point as unsigned, since IntegerOf would turn values from 2^63 up
    // into negative ones.
    const bool unsigned64 = source == PrimitiveKind::kUInt64;
    if (target == PrimitiveKind::kDouble)
    {
        const double wide = source == PrimitiveKind::kSingle ? *static_cast<const float*>(value)
                            : unsigned64                     ? static_cast<double>(*static_cast<const uint64_t*>(value))
                                                             : static_cast<double>(IntegerOf(source, value));
        return Box(to, &wide);
    }
    if (target == PrimitiveKind::kSingle)
    {
        const float narrow = unsigned64 ? static_cast<float>(*static_cast<const uint64_t*>(value)) : static_cast<float>(IntegerOf(source, value));
        return Box(to, &narrow);
    }
    // A ulong does not get here, as no integer type is wider, so 64 signed bits hold every source
    // value. A byte 200 widened to int is the bytes C8 00 00 00, and an sbyte -1 widened to short
    // is FF FF by sign extension.
    const int64_t integer = IntegerOf(source, value);
    return Box(to, &integer);  // little endian: the low bytes are the narrower value
}
}

// Chooses the overload by how well the arguments fit, then invokes it like MethodBase.Invoke.
// `args` may be null for a call without arguments, and `target` may be null for a static method.
VurdelObject* InvokeMemberByBinding(VurdelClass* klass, VurdelString* name, int32_t flags, VurdelObject* target, VurdelArray* args)
{
    if (name == nullptr)
        Raise(vurdel_get_exception_argument_null("name"));
    // Other operations, such as getting a field or creating an instance, are refused unless
    // InvokeMethod is set too.
    if ((flags & kBindingInvokeMethod) == 0)
        RaiseNew(Corlib().notSupportedException, "Only method invocation is supported.");
    const std::string wanted = ToUTF8(name);
    const uintptr_t count = args != nullptr ? args->maxLength : 0;
    VurdelObject** values = args != nullptr ? static_cast<VurdelObject**>(VurdelArrayElements(args)) : nullptr;
    const VurdelMethod* best = nullptr;
    int32_t bestFit = 0;
    for (const VurdelMethod* method : CollectMethods(klass, &wanted, flags, false))
    {
        if (method->parameterCount != count || method->isGenericDefinition)
            continue;
        // The worst argument decides the method's fit, and the loop stops once one does not fit at
        // all. A method without parameters keeps 2.
        int32_t fit = 2;
        for (uint32_t i = 0; i < method->parameterCount && fit > 0; ++i)
            fit = std::min(fit, ArgumentFit(method->parameters[i].type, values[i]));
        // Strictly greater, so the first of equals wins, which is the one nearest to `klass`. With
        // a boxed int, f(long) scores 1 and f(int) scores 2, so f(int) is taken in either order.
        if (fit > bestFit)
        {
            best = method;
            bestFit = fit;
        }
    }
    if (best == nullptr)
        RaiseNew(Corlib().missingMethodException, ("Method '" + TypeFullName(klass) + "." + wanted + "' not found.").c_str());
    // With a fit of 2 the caller's array is passed on as it is. Otherwise a new array takes the
    // widened boxes, so the caller's elements are not replaced, and it keeps those boxes reachable
    // during the call.
    VurdelArray* converted = args;
    if (bestFit == 1)
    {
        converted = NewArray(Corlib().object, static_cast<intptr_t>(count));
        for (uint32_t i = 0; i < count; ++i)
        {
            VurdelClass* parameter = best->parameters[i].type->klass;
            // Decided for each argument again, because a method with fit 1 may still have
            // arguments that need no widening.
            VurdelObject* value = ArgumentFit(best->parameters[i].type, values[i]) == 1 ? Widened(values[i], parameter) : values[i];
            static_cast<VurdelObject**>(VurdelArrayElements(converted))[i] = value;
        }
    }
    return InvokeReflected(best, target, converted);
}

namespace
{
// ---- MemberInfo, MethodBase, MethodInfo, ConstructorInfo ---------------------

VurdelString* Method_get_Name(VurdelReflectionMethod* self) { return NewString(self->method->name); }
VurdelReflectionType* Method_get_DeclaringType(VurdelReflectionMethod* self) { return TypeObjectOf(self->method->klass); }
VurdelReflectionType* Method_get_ReturnType(VurdelReflectionMethod* self) { return vurdel_type_get_object(self->method->returnType); }
bool Method_get_IsStatic(VurdelReflectionMethod* self) { return (self->method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0; }
bool Method_get_IsVirtual(VurdelReflectionMethod* self) { return (self->method->flags & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0; }
bool Method_get_IsAbstract(VurdelReflectionMethod* self) { return (self->method->flags & VURDEL_METHOD_ATTRIBUTE_ABSTRACT) != 0; }
bool Method_get_IsPublic(VurdelReflectionMethod* self) { return IsPublicMethod(self->method); }
bool Method_get_IsPrivate(VurdelReflectionMethod* self)
{
    return (self->method->flags & VURDEL_METHOD_ATTRIBUTE_ACCESS_MASK) == VURDEL_METHOD_ATTRIBUTE_PRIVATE;
}
bool Method_get_IsGenericMethodDefinition(VurdelReflectionMethod* self) { return self->method->isGenericDefinition; }
// True both for the definition with open type parameters and for a method made from it, whereas
// IsGenericMethodDefinition covers the definition alone.
bool Method_get_IsGenericMethod(VurdelReflectionMethod* self) { return self->method->isGenericDefinition || self->method->isInflated; }
// Makes fresh ParameterInfo objects on each call, unlike methods and fields, which are cached.
// Each stores its method and index and looks the rest up when asked.
VurdelArray* Method_GetParameters(VurdelReflectionMethod* self)
{
    const VurdelMethod* method = self->method;
    VurdelArray* result = NewArray(Corlib().parameterInfo, method->parameterCount);
    for (uint32_t i = 0; i < method->parameterCount; ++i)
    {
        VurdelReflectionParameter* parameter = reinterpret_cast<VurdelReflectionParameter*>(NewObject(Corlib().parameterInfo));
        parameter->method = method;
        parameter->position = static_cast<int32_t>(i);
        static_cast<VurdelReflectionParameter**>(VurdelArrayElements(result))[i] = parameter;
    }
    return result;
}
VurdelObject* Method_Invoke(VurdelReflectionMethod* self, VurdelObject* target, VurdelArray* parameters)
{
    VURDEL_METHOD_FRAME(Method_Invoke);
    return InvokeReflected(self->method, target, parameters);
}
// Creates the object first, runs the constructor on it and returns the object, since the
// constructor's own result is not the new instance.
VurdelObject* Constructor_Invoke(VurdelReflectionMethod* self, VurdelArray* parameters)
{
    VURDEL_METHOD_FRAME(Constructor_Invoke);
    VurdelClass* klass = self->method->klass;
    // Checked before allocation, so no instance of an abstract class is ever made here.
    if ((klass->flags & VURDEL_TYPE_ATTRIBUTE_ABSTRACT) != 0)
        RaiseNew(Corlib().memberAccessException, ("Cannot create an abstract class '" + TypeFullName(klass) + "'.").c_str());
    VurdelObject* object = NewObject(klass);
    InvokeReflected(self->method, object, parameters);
    return object;
}
// Gives the return type, name and parameter types without parameter names, as in "Int32 Add(Int32,
// Int32)".
VurdelString* Method_ToString(VurdelReflectionMethod* self)
{
    const VurdelMethod* method = self->method;
    std::string text = ParameterTypeName(method->returnType) + " " + method->name + "(";
    for (uint32_t i = 0; i < method->parameterCount; ++i)
    {
        if (i > 0)
            text += ", ";
        text += ParameterTypeName(method->parameters[i].type);
    }
    return NewString((text + ")").c_str());
}
VurdelArray* Method_GetCustomAttributes(VurdelReflectionMethod* self, bool)
{
    const VurdelMethod* method = self->method;
    // Passes null where the overload with a type passes the attribute class to look for.
    return MakeAttributeInstances(method->customAttributes, method->attributes, method->attributeCount, nullptr);
}
VurdelArray* Method_GetCustomAttributesOfType(VurdelReflectionMethod* self, VurdelReflectionType* type, bool)
{
    VURDEL_METHOD_FRAME(Method_GetCustomAttributesOfType);
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null("attributeType"));
    const VurdelMethod* method = self->method;
    return MakeAttributeInstances(method->customAttributes, method->attributes, method->attributeCount, type->type->klass);
}
bool Method_IsDefined(VurdelReflectionMethod* self, VurdelReflectionType* type, bool)
{
    VURDEL_METHOD_FRAME(Method_IsDefined);
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null("attributeType"));
    return vurdel_method_has_attribute(self->method, type->type->klass);
}

// ---- ParameterInfo ------------------------------------------------------------

VurdelReflectionType* Parameter_get_ParameterType(VurdelReflectionParameter* self)
{
    // The position is the index that Method_GetParameters stored, so it refers to the same
    // method's parameter array.
    return vurdel_type_get_object(self->method->parameters[self->position].type);
}
VurdelString* Parameter_get_Name(VurdelReflectionParameter* self) { return NewString(self->method->parameters[self->position].name); }
int32_t Parameter_get_Position(VurdelReflectionParameter* self) { return self->position; }
// Goes through the cache, so it gives the same object as a lookup of that method.
VurdelReflectionMethod* Parameter_get_Member(VurdelReflectionParameter* self) { return ReflectionMethodOf(self->method); }
VurdelString* Parameter_ToString(VurdelReflectionParameter* self)
{
    const VurdelParameter& parameter = self->method->parameters[self->position];
    return NewString((ParameterTypeName(parameter.type) + " " + parameter.name).c_str());
}

// ---- FieldInfo ----------------------------------------------------------------

char* FieldAddress(VurdelField* field, VurdelObject* target)
{
    // Static fields ignore the target, which may be null or of any class. ClassInit precedes the
    // read of staticFields because reflection may be the first use of the class.
    if ((field->flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0)
    {
        ClassInit(field->parent);
        return static_cast<char*>(field->parent->staticFields) + field->offset;
    }
    // A missing target raises TargetException, while one of the wrong class raises an argument
    // exception below.
    if (target == nullptr)
        RaiseTarget("Non-static field requires a target.");
    // As with methods, a value type needs its exact class and other types accept a derived object.
    const bool fits = field->parent->isValueType ? target->klass == field->parent : vurdel_class_has_parent(target->klass, field->parent);
    if (!fits)
        RaiseArgument(("Field " + std::string(field->name) + " defined on type " + TypeFullName(field->parent) +
                       " is not a field on the target object which is of type " + TypeFullName(target->klass) + ".")
                          .c_str());
    // The offset counts from the start of the object, header included, so it is added to the
    // object pointer directly, for boxed value types as well.
    return reinterpret_cast<char*>(target) + field->offset;
}

VurdelString* Field_get_Name(VurdelReflectionField* self) { return NewString(self->field->name); }
VurdelReflectionType* Field_get_FieldType(VurdelReflectionField* self) { return vurdel_type_get_object(self->field->type); }
VurdelReflectionType* Field_get_DeclaringType(VurdelReflectionField* self) { return TypeObjectOf(self->field->parent); }
bool Field_get_IsStatic(VurdelReflectionField* self) { return (self->field->flags & VURDEL_FIELD_ATTRIBUTE_STATIC) != 0; }
bool Field_get_IsPublic(VurdelReflectionField* self) { return IsPublicField(self->field); }
bool Field_get_IsPrivate(VurdelReflectionField* self)
{
    return (self->field->flags & VURDEL_FIELD_ATTRIBUTE_ACCESS_MASK) == VURDEL_FIELD_ATTRIBUTE_PRIVATE;
}
bool Field_get_IsInitOnly(VurdelReflectionField* self) { return (self->field->flags & VURDEL_FIELD_ATTRIBUTE_INIT_ONLY) != 0; }
bool Field_get_IsLiteral(VurdelReflectionField* self) { return (self->field->flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) != 0; }
bool Field_get_IsNotSerialized(VurdelReflectionField* self) { return (self->field->flags & VURDEL_FIELD_ATTRIBUTE_NOT_SERIALIZED) != 0; }
VurdelObject* Field_GetValue(VurdelReflectionField* self, VurdelObject* target)
{
    VURDEL_METHOD_FRAME(Field_GetValue);
    VurdelField* field = self->field;
    // A constant is boxed from the class's metadata, so neither storage nor a target is looked at.
    if (field->constant != nullptr)
        return BoxConstant(*field->constant, field->type);
    const char* address = FieldAddress(field, target);
    // A reference field already holds the object to return, while a value has to be boxed from its
    // bytes in place.
    if (!field->type->klass->isValueType)
        return *reinterpret_cast<VurdelObject* const*>(address);
    return Box(field->type->klass, address);
}
void Field_SetValue(VurdelReflectionField* self, VurdelObject* target, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Field_SetValue);
    VurdelField* field = self->field;
    // Refused before the address is worked out, so a constant gives this error whatever the target
    // is.
    if ((field->flags & VURDEL_FIELD_ATTRIBUTE_LITERAL) != 0)
        RaiseNew(Corlib().memberAccessException, "Cannot set a constant field.");
    char* address = FieldAddress(field, target);
    VurdelClass* fieldClass = field->type->klass;
    // Receives the default box when `value` is null and the field is a value type; `source` then
    // points into that box until the bytes are copied.
    VurdelObject* holder = nullptr;
    const void* source = ArgumentFor(field->type, value, &holder);
    // ArgumentFor's result has two meanings. For a reference type it is the object itself and is
    // stored as a pointer; for a value type it is the address of the data, which is copied. The
    // size leaves out the object header, because instanceSize counts it.
    if (!fieldClass->isValueType)
        *reinterpret_cast<VurdelObject**>(address) = static_cast<VurdelObject*>(const_cast<void*>(source));
    else if (source != nullptr)
        std::memcpy(address, source, fieldClass->instanceSize - kVurdelObjectHeaderSize);
    else
        std::memset(address, 0, fieldClass->instanceSize - kVurdelObjectHeaderSize);
}
VurdelString* Field_ToString(VurdelReflectionField* self)
{
    return NewString((ParameterTypeName(self->field->type) + " " + self->field->name).c_str());
}
VurdelArray* Field_GetCustomAttributes(VurdelReflectionField* self, bool)
{
    VurdelField* field = self->field;
    return MakeAttributeInstances(field->customAttributes, field->attributes, field->attributeCount, nullptr);
}
VurdelArray* Field_GetCustomAttributesOfType(VurdelReflectionField* self, VurdelReflectionType* type, bool)
{
    VURDEL_METHOD_FRAME(Field_GetCustomAttributesOfType);
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null("attributeType"));
    VurdelField* field = self->field;
    return MakeAttributeInstances(field->customAttributes, field->attributes, field->attributeCount, type->type->klass);
}
bool Field_IsDefined(VurdelReflectionField* self, VurdelReflectionType* type, bool)
{
    VURDEL_METHOD_FRAME(Field_IsDefined);
    if (type == nullptr)
        Raise(vurdel_get_exception_argument_null("attributeType"));
    return vurdel_field_has_attribute(self->field, type->type->klass);
}

// Creates the managed object for a member on first use and returns that same object afterwards.
// `storage` is a handle inside the member, where 0 means not created yet, and `make` points the
// new object at its member.
template <typename T, typename Make>
T* CachedReflectionObject(VurdelGCHandle& storage, VurdelClass* klass, Make make)
{
    std::atomic_ref<VurdelGCHandle> slot(storage);
    // Acquire pairs with the release in the exchange below: a thread that sees the handle also
    // sees the object's fields filled in.
    VurdelGCHandle handle = slot.load(std::memory_order_acquire);
    if (handle == 0)
    {
        T* object = reinterpret_cast<T*>(NewObject(klass));
        // Must run before the exchange, as other threads can use the object as soon as the handle
        // is stored.
        make(object);
        // Two threads may both get this far. The first exchange wins; in the loser it fails and
        // loads the winner's handle into `handle`, so the loser frees its own handle and returns
        // the winner's object.
        VurdelGCHandle created = vurdel_gchandle_new(object, false);
        // Every thread must see the same object for one member.
        if (slot.compare_exchange_strong(handle, created, std::memory_order_acq_rel))
            handle = created;
        else
            vurdel_gchandle_free(created);
    }
    return reinterpret_cast<T*>(vurdel_gchandle_get_target(handle));
}
}

VurdelReflectionMethod* ReflectionMethodOf(const VurdelMethod* method)
{
    // Null passes through, so a lookup that found nothing can hand its result straight on.
    if (method == nullptr)
        return nullptr;
    // The managed class follows the name: .ctor and .cctor become ConstructorInfo, everything else
    // MethodInfo. Both share one native layout, so either can be filled in the same way.
    VurdelClass* klass = IsConstructorName(method->name) ? Corlib().constructorInfo : Corlib().methodInfo;
    return CachedReflectionObject<VurdelReflectionMethod>(method->reflectionObject, klass, [&](VurdelReflectionMethod* object) { object->method = method; });
}

// The counterpart for fields, with the same identity rule: repeated lookups of one field give the
// same FieldInfo.
VurdelReflectionField* ReflectionFieldOf(VurdelField* field)
{
    if (field == nullptr)
        return nullptr;
    return CachedReflectionObject<VurdelReflectionField>(field->reflectionObject, Corlib().fieldInfo, [&](VurdelReflectionField* object) { object->field = field; });
}

// Builds the pointer list that Invoke takes. An entry is the object itself for a reference type,
// the address of the boxed data for a value type, and the address of the array element for a
// by-reference reference type. The caller must keep `parameters` and *defaults alive as long as it
// uses the list.
std::vector<void*> ReflectionArguments(const VurdelMethod* method, VurdelArray* parameters, VurdelArray** defaults)
{
    const uint32_t count = parameters != nullptr ? static_cast<uint32_t>(parameters->maxLength) : 0;
    // The count must match exactly; a null array counts as no arguments. Testing here also keeps
    // the loop within the method's parameter array.
    if (count != method->parameterCount)
        RaiseNew(Corlib().targetParameterCountException, "Parameter count mismatch.");
    VurdelObject** arguments = count > 0 ? static_cast<VurdelObject**>(VurdelArrayElements(parameters)) : nullptr;
    // The pointer list is native memory the collector does not scan: what it
    // points into lives in the caller's array or in *defaults.
    *defaults = count > 0 ? NewArray(Corlib().object, count) : nullptr;
    // One spare entry keeps the vector from being empty, so data() is a real pointer even for a
    // method without parameters.
    std::vector<void*> params(count + 1, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        const VurdelType* type = method->parameters[i].type;
        if (type->byref && !type->klass->isValueType)
        {
            // The callee writes the caller's array element.
            params[i] = &arguments[i];
            continue;
        }
        // A null for a by-reference value type is replaced in the caller's array by a new zeroed
        // box. The callee writes into that box, so the caller finds the result in its own array
        // afterwards.
        if (type->byref && arguments[i] == nullptr)
            arguments[i] = NewObject(type->klass);
        // The matching slot of *defaults keeps alive any default box that ArgumentFor makes for a
        // null value argument.
        params[i] = ArgumentFor(type, arguments[i], &static_cast<VurdelObject**>(VurdelArrayElements(*defaults))[i]);
    }
    return params;
}

// The original exception stays available as the wrapper's inner exception. Raise does not come
// back, which is why InvokeReflected has no return after this call.
void RaiseTargetInvocation(VurdelException* thrown)
{
    VurdelException* wrapper = NewException(Corlib().targetInvocationException, "Exception has been thrown by the target of an invocation.");
    wrapper->innerException = thrown;
    Raise(wrapper);
}

// Checks one argument against a type and gives the pointer form that Invoke and Field_SetValue
// expect: the object itself for a reference type, the address of its data for a value type.
// *defaultHolder is written only when a null value argument needs a box, and it must outlive the
// returned pointer.
void* ArgumentFor(const VurdelType* type, VurdelObject* argument, VurdelObject** defaultHolder)
{
    VurdelClass* klass = type->klass;
    if (!klass->isValueType)
    {
        // Null is accepted for any reference type. Besides ordinary subclassing, an array passes
        // when its element class is compatible with the element class of the wanted array.
        if (argument != nullptr && !vurdel_class_is_subclass_of(argument->klass, klass, true) &&
            !(klass->rank > 0 && argument->klass->rank > 0 && vurdel_class_is_subclass_of(argument->klass->elementClass, klass->elementClass, true)))
            RaiseArgument(("Object of type '" + TypeFullName(argument->klass) + "' cannot be converted to type '" + TypeFullName(klass) + "'.").c_str());
        return argument;
    }
    if (argument == nullptr)
    {
        *defaultHolder = NewObject(klass);  // the default value
        return VurdelBoxedValue(*defaultHolder);
    }
    // The same enum rule as in ArgumentFit, but with no widening: a boxed int for a long parameter
    // is refused here. InvokeMemberByBinding converts such arguments before they arrive.
    const bool fits = argument->klass == klass || (argument->klass->isEnum && argument->klass->elementClass == klass) ||
                      (klass->isEnum && klass->elementClass == argument->klass);
    if (!fits)
        RaiseArgument(("Object of type '" + TypeFullName(argument->klass) + "' cannot be converted to type '" + TypeFullName(klass) + "'.").c_str());
    return VurdelBoxedValue(argument);
}

// Finds one method or constructor, or returns null. With `types` the parameters must match
// exactly; without them the name alone must identify a single method.
VurdelReflectionMethod* FindMethodByBinding(VurdelClass* klass, VurdelString* name, int32_t flags, VurdelArray* types, bool wantConstructor)
{
    std::string wanted;
    // A constructor search uses neither the name nor its null check.
    if (!wantConstructor)
    {
        if (name == nullptr)
            Raise(vurdel_get_exception_argument_null("name"));
        wanted = ToUTF8(name);
    }
    const std::vector<const VurdelMethod*> found = CollectMethods(klass, wantConstructor ? nullptr : &wanted, flags, wantConstructor);
    const VurdelMethod* match = nullptr;
    for (const VurdelMethod* method : found)
    {
        if (types != nullptr && !ParametersAre(method, types))
            continue;
        // Without types a second candidate makes the request ambiguous. Inherited overloads count
        // as candidates too, but methods hidden by a nearer one were already left out by
        // CollectMethods.
        if (types == nullptr && match != nullptr)
            RaiseNew(Corlib().ambiguousMatchException, "Ambiguous match found.");
        // With types the first match stays, which is the one declared nearest to `klass`.
        if (match == nullptr)
            match = method;
    }
    return ReflectionMethodOf(match);
}

// Lists every method the flags admit, the class's own first and then those of its bases, with
// constructors left out. No match gives an empty array, not null.
VurdelArray* MethodsByBinding(VurdelClass* klass, int32_t flags)
{
    const std::vector<const VurdelMethod*> found = CollectMethods(klass, nullptr, flags, false);
    VurdelArray* result = NewArray(Corlib().methodInfo, static_cast<intptr_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        static_cast<VurdelReflectionMethod**>(VurdelArrayElements(result))[i] = ReflectionMethodOf(found[i]);
    return result;
}

VurdelReflectionField* FindFieldByBinding(VurdelClass* klass, VurdelString* name, int32_t flags)
{
    if (name == nullptr)
        Raise(vurdel_get_exception_argument_null("name"));
    const std::string wanted = ToUTF8(name);
    const std::vector<VurdelField*> found = CollectFields(klass, &wanted, flags);
    // The first hit is the one nearest to `klass`. Several hits, possible when case is ignored,
    // raise no ambiguity error, unlike in FindMethodByBinding.
    return found.empty() ? nullptr : ReflectionFieldOf(found[0]);
}

// Like MethodsByBinding: nearest fields first, and an empty array when nothing matches.
VurdelArray* FieldsByBinding(VurdelClass* klass, int32_t flags)
{
    const std::vector<VurdelField*> found = CollectFields(klass, nullptr, flags);
    VurdelArray* result = NewArray(Corlib().fieldInfo, static_cast<intptr_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        static_cast<VurdelReflectionField**>(VurdelArrayElements(result))[i] = ReflectionFieldOf(found[i]);
    return result;
}

// Values are bits to be combined, so managed code asks for public instance members with 4 + 16 =
// 20. The native lookups receive the sum as a plain int32_t.
VURDEL_TYPE("mscorlib.dll", "[Flags] public enum System.Reflection.BindingFlags { Default = 0, IgnoreCase = 1, DeclaredOnly = 2, Instance = 4, "
                            "Static = 8, Public = 16, NonPublic = 32, FlattenHierarchy = 64, InvokeMethod = 256, CreateInstance = 512, "
                            "GetField = 1024, SetField = 2048, GetProperty = 4096, SetProperty = 8192 }")
{
}

VURDEL_TYPE("mscorlib.dll", "public abstract class System.Reflection.Binder") {}
VURDEL_TYPE("mscorlib.dll", "[Serializable] public class System.Globalization.CultureInfo") {}
VURDEL_TYPE("mscorlib.dll", "public struct System.Reflection.ParameterModifier") {}

// The common base of methods, constructors and fields. It has no native functions of its own;
// MethodBase and FieldInfo each override all of these.
VURDEL_TYPE("mscorlib.dll", "[Serializable] public abstract class System.Reflection.MemberInfo")
{
    VURDEL_ABSTRACT_METHOD("public abstract string get_Name()");
    VURDEL_ABSTRACT_METHOD("public abstract Type get_DeclaringType()");
    VURDEL_ABSTRACT_METHOD("public abstract object[] GetCustomAttributes(bool inherit)");
    VURDEL_ABSTRACT_METHOD("public abstract object[] GetCustomAttributes(Type attributeType, bool inherit)");
    VURDEL_ABSTRACT_METHOD("public abstract bool IsDefined(Type attributeType, bool inherit)");
}

// The managed object carries nothing but a pointer to the native method, and each getter reads
// through it. MethodInfo and ConstructorInfo add no fields, so the functions bound here serve
// both.
VURDEL_CLASS(VurdelReflectionMethod, "mscorlib.dll", "[Serializable] public abstract class System.Reflection.MethodBase : MemberInfo")
{
    VURDEL_FIELD("private IntPtr _method", method);
    VURDEL_METHOD("public override string get_Name()", Method_get_Name);
    VURDEL_METHOD("public override Type get_DeclaringType()", Method_get_DeclaringType);
    VURDEL_METHOD("public bool get_IsStatic()", Method_get_IsStatic);
    VURDEL_METHOD("public bool get_IsVirtual()", Method_get_IsVirtual);
    VURDEL_METHOD("public bool get_IsAbstract()", Method_get_IsAbstract);
    VURDEL_METHOD("public bool get_IsPublic()", Method_get_IsPublic);
    VURDEL_METHOD("public bool get_IsPrivate()", Method_get_IsPrivate);
    VURDEL_METHOD("public virtual bool get_IsGenericMethodDefinition()", Method_get_IsGenericMethodDefinition);
    VURDEL_METHOD("public virtual bool get_IsGenericMethod()", Method_get_IsGenericMethod);
    VURDEL_METHOD("public virtual ParameterInfo[] GetParameters()", Method_GetParameters);
    // On a constructor this form runs it again on an existing object, while the one-argument
    // Invoke of ConstructorInfo creates a new one.
    VURDEL_METHOD("public object Invoke(object obj, object[] parameters)", Method_Invoke);
    VURDEL_METHOD("public override object[] GetCustomAttributes(bool inherit)", Method_GetCustomAttributes);
    VURDEL_METHOD("public override object[] GetCustomAttributes(Type attributeType, bool inherit)", Method_GetCustomAttributesOfType);
    VURDEL_METHOD("public override bool IsDefined(Type attributeType, bool inherit)", Method_IsDefined);
    VURDEL_METHOD("public override string ToString()", Method_ToString);
}

// Holds what a constructor does not offer, the return type; the rest comes from MethodBase.
VURDEL_TYPE("mscorlib.dll", "[Serializable] public class System.Reflection.MethodInfo : MethodBase")
{
    VURDEL_METHOD("public virtual Type get_ReturnType()", Method_get_ReturnType);
}

VURDEL_TYPE("mscorlib.dll", "[Serializable] public class System.Reflection.ConstructorInfo : MethodBase")
{
    VURDEL_METHOD("public object Invoke(object[] parameters)", Constructor_Invoke);
}

// Not a MemberInfo: a parameter is known by its method and position, and its name and type are
// read from the method's parameter array on each call.
VURDEL_CLASS(VurdelReflectionParameter, "mscorlib.dll", "[Serializable] public class System.Reflection.ParameterInfo")
{
    VURDEL_FIELD("private IntPtr _method", method);
    VURDEL_FIELD("private int _position", position);
    VURDEL_METHOD("public virtual Type get_ParameterType()", Parameter_get_ParameterType);
    VURDEL_METHOD("public virtual string get_Name()", Parameter_get_Name);
    VURDEL_METHOD("public virtual int get_Position()", Parameter_get_Position);
    VURDEL_METHOD("public virtual MemberInfo get_Member()", Parameter_get_Member);
    VURDEL_METHOD("public override string ToString()", Parameter_ToString);
}

// Mirrors MethodBase for fields: one native pointer, with each getter reading flags, type or name
// through it. GetValue and SetValue resolve the storage anew on every call, as it depends on the
// target.
VURDEL_CLASS(VurdelReflectionField, "mscorlib.dll", "[Serializable] public class System.Reflection.FieldInfo : MemberInfo")
{
    VURDEL_FIELD("private IntPtr _field", field);
    VURDEL_METHOD("public override string get_Name()", Field_get_Name);
    VURDEL_METHOD("public virtual Type get_FieldType()", Field_get_FieldType);
    VURDEL_METHOD("public override Type get_DeclaringType()", Field_get_DeclaringType);
    VURDEL_METHOD("public bool get_IsStatic()", Field_get_IsStatic);
    VURDEL_METHOD("public bool get_IsPublic()", Field_get_IsPublic);
    VURDEL_METHOD("public bool get_IsPrivate()", Field_get_IsPrivate);
    VURDEL_METHOD("public bool get_IsInitOnly()", Field_get_IsInitOnly);
    VURDEL_METHOD("public bool get_IsLiteral()", Field_get_IsLiteral);
    VURDEL_METHOD("public bool get_IsNotSerialized()", Field_get_IsNotSerialized);
    VURDEL_METHOD("public virtual object GetValue(object obj)", Field_GetValue);
    VURDEL_METHOD("public virtual void SetValue(object obj, object value)", Field_SetValue);
    VURDEL_METHOD("public override object[] GetCustomAttributes(bool inherit)", Field_GetCustomAttributes);
    VURDEL_METHOD("public override object[] GetCustomAttributes(Type attributeType, bool inherit)", Field_GetCustomAttributesOfType);
    VURDEL_METHOD("public override bool IsDefined(Type attributeType, bool inherit)", Field_IsDefined);
    VURDEL_METHOD("public override string ToString()", Field_ToString);
}
}
