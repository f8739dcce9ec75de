/*
 * Turns attribute metadata into managed attribute objects and declares the attribute classes
 * themselves. A query on a type, method or field first collects the matching attributes as pairs
 * of metadata and class, then makes one instance per pair by running its constructor and storing
 * its named arguments into fields. Constants from the metadata become managed values through
 * BoxConstant and StoreConstant, which call each other. Attributes of base classes join the result
 * only when the attribute class's own usage allows inheritance.
 */
#include <cstring>
#include <vector>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/ClassLibrary/Reflection.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Attribute, the class library's attributes, and attribute instances
// made from the metadata's constructor arguments.
namespace vurdel
{
namespace
{
struct ObsoleteAttribute_t : VurdelObject
{
    VurdelString* message;
    bool error;
};

struct AttributeUsageAttribute_t : VurdelObject
{
    int32_t validOn;
    bool AllowMultiple;
    bool Inherited;
};

struct FixedBufferAttribute_t : VurdelObject
{
    VurdelReflectionType* elementType;
    int32_t length;
};

// One attribute still to be instantiated. The data pointer refers into the metadata's array, so
// collecting pairs copies no arguments.
struct Pair
{
    const VurdelCustomAttribute* data;  // may be null: the class only
    VurdelClass* klass;
};

// What the attribute class's usage says of inheritance (inherited unless it
// says otherwise).
bool IsInheritedAttribute(const VurdelClass* attributeClass)
{
    // Starts at the attribute class itself, so the nearest usage declaration decides and those
    // further up are not consulted.
    for (const VurdelClass* c = attributeClass; c != nullptr; c = c->parent)
    {
        // The count belongs to the class list as well, so it can be above zero while there is no
        // argument data to read.
        for (uint32_t i = 0; c->customAttributes != nullptr && i < c->attributeCount; ++i)
        {
            const VurdelCustomAttribute& usage = c->customAttributes[i];
            if (std::strcmp(usage.attributeClass->name, "AttributeUsageAttribute") != 0)
                continue;
            for (uint32_t n = 0; n < usage.namedArgumentCount; ++n)
            {
                if (std::strcmp(usage.namedArguments[n].name, "Inherited") == 0)
                    return usage.namedArguments[n].value.integer != 0;
            }
            // A usage that leaves Inherited out means true, the same default AttributeUsage_ctor
            // sets.
            return true;
        }
    }
    return true;
}

// Appends the attributes that pass both tests, in metadata order. The arrays data and classes run
// in parallel and share the index; data may be null, classes must hold count entries.
void AppendPairs(std::vector<Pair>& pairs, const VurdelCustomAttribute* data, VurdelClass* const* classes, uint32_t count, VurdelClass* filter,
                 bool onlyInherited)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (filter != nullptr && !vurdel_class_is_subclass_of(classes[i], filter, true))
            continue;
        // Set for attributes found on a base class, where the attribute's usage decides whether a
        // derived class gets them.
        if (onlyInherited && !IsInheritedAttribute(classes[i]))
            continue;
        pairs.push_back(Pair{data != nullptr ? &data[i] : nullptr, classes[i]});
    }
}

// Works in a fixed order: allocate, run the constructor, then store the named arguments.
VurdelObject* MakeInstance(const Pair& pair)
{
    VurdelObject* instance = NewObject(pair.klass);
    const VurdelCustomAttribute* data = pair.data;
    const VurdelMethod* constructor = data != nullptr ? data->constructor : nullptr;
    // Without a recorded constructor, the class's own parameterless one is used. If that is
    // missing too, the object keeps its initial field values and goes straight to the named
    // arguments.
    if (constructor == nullptr)
        constructor = FindOwnMethod(pair.klass, ".ctor", 0, false);
    if (constructor != nullptr)
    {
        const uint32_t count = constructor->parameterCount;
        // Arguments live in a managed array while the constructor runs.
        VurdelArray* boxes = NewArray(Corlib().object, count);
        // The extra entry keeps the vector from being empty, so data() is a real address even for
        // a constructor without parameters.
        std::vector<void*> arguments(count + 1, nullptr);
        for (uint32_t a = 0; a < count; ++a)
        {
            const VurdelType* type = constructor->parameters[a].type;
            // A parameter with no recorded argument gets null, which ArgumentFor turns into the
            // default value for value types.
            VurdelObject* value = data != nullptr && a < data->argumentCount ? BoxConstant(data->arguments[a], type) : nullptr;
            // Stored before the next round allocates again, so the collector can see the box
            // through the array.
            static_cast<VurdelObject**>(VurdelArrayElements(boxes))[a] = value;
            // The same array slot serves as the holder for a default value, which keeps that box
            // visible to the collector as well.
            arguments[a] = ArgumentFor(type, value, &static_cast<VurdelObject**>(VurdelArrayElements(boxes))[a]);
        }
        Invoke(constructor, instance, arguments.data());
    }
    // Has to follow the constructor, which may set the same fields. For a usage with Inherited =
    // false, AttributeUsage_ctor first stores true and this loop then replaces it with false.
    for (uint32_t n = 0; data != nullptr && n < data->namedArgumentCount; ++n)
    {
        const VurdelAttributeNamedArgument& named = data->namedArguments[n];
        // Named arguments are matched to fields by name; a name that finds no field is skipped.
        VurdelField* field = vurdel_class_get_field_from_name(pair.klass, named.name);
        // Static and literal fields have no storage inside the instance. For the others, the
        // offset counts from the start of the object.
        if (field != nullptr && (field->flags & (VURDEL_FIELD_ATTRIBUTE_STATIC | VURDEL_FIELD_ATTRIBUTE_LITERAL)) == 0)
            StoreConstant(named.value, field->type, reinterpret_cast<char*>(instance) + field->offset);
    }
    return instance;
}

// The array's element class is the filter, so asking for one attribute type gives an array of that
// type; without a filter it is object[].
VurdelArray* Instances(const std::vector<Pair>& pairs, VurdelClass* filter)
{
    VurdelArray* result = NewArray(filter != nullptr ? filter : Corlib().object, static_cast<intptr_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        VurdelObject* instance = MakeInstance(pairs[i]);
        static_cast<VurdelObject**>(VurdelArrayElements(result))[i] = instance;
    }
    return result;
}

// ---- System.Attribute -------------------------------------------------------

void Attribute_ctor(VurdelObject*) {}

// The attributes of a reflection member: a Type, MethodBase or FieldInfo.
VurdelArray* AttributesOfMember(VurdelObject* element, VurdelClass* filter, bool inherit)
{
    // Tested first because the kind of member is read from the object's class.
    if (element == nullptr)
        Raise(vurdel_get_exception_argument_null("element"));
    const VurdelCorlib& corlib = Corlib();
    // Only types look at base classes; the field and method branches ignore inherit.
    if (vurdel_class_has_parent(element->klass, corlib.type))
        return CustomAttributesOfClass(reinterpret_cast<VurdelReflectionType*>(element)->type->klass, filter, inherit);
    if (vurdel_class_has_parent(element->klass, corlib.fieldInfo))
    {
        VurdelField* field = reinterpret_cast<VurdelReflectionField*>(element)->field;
        return MakeAttributeInstances(field->customAttributes, field->attributes, field->attributeCount, filter);
    }
    // Methods and constructors share one reflection layout, so a single cast serves both.
    if (vurdel_class_has_parent(element->klass, corlib.methodInfo) || vurdel_class_has_parent(element->klass, corlib.constructorInfo))
    {
        const VurdelMethod* method = reinterpret_cast<VurdelReflectionMethod*>(element)->method;
        return MakeAttributeInstances(method->customAttributes, method->attributes, method->attributeCount, filter);
    }
    RaiseArgument("The member is not one this runtime reflects on.");
}

// Checks the attribute type a caller passed and returns its class for use as the filter. It raises
// for null or for a type outside the Attribute hierarchy, so callers always get a filter.
VurdelClass* AttributeClassArgument(VurdelReflectionType* attributeType)
{
    if (attributeType == nullptr)
        Raise(vurdel_get_exception_argument_null("attributeType"));
    VurdelClass* klass = attributeType->type->klass;
    if (!vurdel_class_has_parent(klass, Corlib().attribute))
        RaiseArgument("Type passed in must be derived from System.Attribute or System.Attribute itself.");
    return klass;
}

VurdelArray* Attribute_GetCustomAttributes(VurdelObject* element, VurdelReflectionType* attributeType)
{
    VURDEL_METHOD_FRAME(Attribute_GetCustomAttributes);
    return AttributesOfMember(element, AttributeClassArgument(attributeType), true);
}
VurdelObject* Attribute_GetCustomAttribute(VurdelObject* element, VurdelReflectionType* attributeType)
{
    VURDEL_METHOD_FRAME(Attribute_GetCustomAttribute);
    // Makes every matching instance, running their constructors, before the number found is
    // judged.
    VurdelArray* found = AttributesOfMember(element, AttributeClassArgument(attributeType), true);
    if (found->maxLength > 1)
        RaiseNew(Corlib().ambiguousMatchException, "Multiple custom attributes of the same type found.");
    // None found gives null, not an error.
    return found->maxLength == 1 ? static_cast<VurdelObject**>(VurdelArrayElements(found))[0] : nullptr;
}
bool Attribute_IsDefined(VurdelObject* element, VurdelReflectionType* attributeType)
{
    VURDEL_METHOD_FRAME(Attribute_IsDefined);
    // Answers by making the instances and counting them, so attribute constructors run here too.
    // ClassHasAttribute answers for a class without making any.
    return AttributesOfMember(element, AttributeClassArgument(attributeType), true)->maxLength > 0;
}

// Leaves the message null and the error flag false, the zero state of a new object.
void Obsolete_ctor(ObsoleteAttribute_t*) {}
void Obsolete_ctorMessage(ObsoleteAttribute_t* self, VurdelString* message) { self->message = message; }
void Obsolete_ctorMessageError(ObsoleteAttribute_t* self, VurdelString* message, bool error)
{
    self->message = message;
    self->error = error;
}
VurdelString* Obsolete_get_Message(ObsoleteAttribute_t* self) { return self->message; }
bool Obsolete_get_IsError(ObsoleteAttribute_t* self) { return self->error; }

void AttributeUsage_ctor(AttributeUsageAttribute_t* self, int32_t validOn)
{
    self->validOn = validOn;
    // Fields start at zero, so the default of true must be set here; AllowMultiple stays false.
    self->Inherited = true;
}
int32_t AttributeUsage_get_ValidOn(AttributeUsageAttribute_t* self) { return self->validOn; }

void FixedBuffer_ctor(FixedBufferAttribute_t* self, VurdelReflectionType* elementType, int32_t length)
{
    self->elementType = elementType;
    self->length = length;
}
VurdelReflectionType* FixedBuffer_get_ElementType(FixedBufferAttribute_t* self) { return self->elementType; }
int32_t FixedBuffer_get_Length(FixedBufferAttribute_t* self) { return self->length; }
}

// Returns null for a null string or type constant, and for reference types other than strings and
// Type.
VurdelObject* BoxConstant(const VurdelConstant& constant, const VurdelType* type)
{
    // The constant's own type wins over the target's: an int given for an object parameter is
    // boxed as an int.
    const VurdelType* own = constant.type != nullptr ? constant.type : type;
    VurdelClass* klass = own->klass;
    if (klass == Corlib().string)
        return constant.text != nullptr ? NewString(constant.text) : nullptr;
    if (vurdel_class_has_parent(klass, Corlib().type))
        return constant.typeValue != nullptr ? vurdel_type_get_object(constant.typeValue) : nullptr;
    if (!klass->isValueType)
        return nullptr;
    VurdelObject* box = NewObject(klass);
    // Since klass is a value type here, StoreConstant writes the bytes directly and does not call
    // back into BoxConstant.
    StoreConstant(constant, own, VurdelBoxedValue(box));
    return box;
}

// Writes the constant in the form the destination type has in memory. The destination must have
// room for a reference, or for the whole value of a value type.
void StoreConstant(const VurdelConstant& constant, const VurdelType* type, void* destination)
{
    VurdelClass* klass = type->klass;
    if (!klass->isValueType)
    {
        VurdelObject* value = BoxConstant(constant, constant.type != nullptr ? constant.type : type);
        // Only the reference is written, and it may be null.
        std::memcpy(destination, &value, sizeof(value));
        return;
    }
    const PrimitiveKind kind = PrimitiveOf(klass);
    // instanceSize counts the object header, which a value in a field or box payload does not
    // have. For a two-byte value this leaves 2.
    const size_t size = klass->instanceSize - kVurdelObjectHeaderSize;
    if (kind == PrimitiveKind::kSingle)
    {
        // Constants carry reals as double, so a float must be narrowed first; copying the double's
        // first four bytes would give a wrong number.
        const float value = static_cast<float>(constant.real);
        std::memcpy(destination, &value, sizeof(value));
    }
    else if (kind == PrimitiveKind::kDouble)
    {
        std::memcpy(destination, &constant.real, sizeof(double));
    }
    else if (kind != PrimitiveKind::kNone && size <= sizeof(int64_t))
    {
        // Little-endian: the low bytes of the integer.
        std::memcpy(destination, &constant.integer, size);
    }
    else
    {
        // Value types with no primitive form are zeroed in full, so the destination never keeps
        // old bytes.
        std::memset(destination, 0, size);
    }
}

VurdelArray* MakeAttributeInstances(const VurdelCustomAttribute* attributes, VurdelClass* const* classes, uint32_t count, VurdelClass* filter)
{
    std::vector<Pair> pairs;
    // These attributes are declared on the element itself, so the inheritance test is off.
    AppendPairs(pairs, attributes, classes, count, filter, false);
    return Instances(pairs, filter);
}

// Lists the class's own attributes first, then those of its bases, nearest first.
VurdelArray* CustomAttributesOfClass(VurdelClass* klass, VurdelClass* filter, bool inherit)
{
    std::vector<Pair> pairs;
    AppendPairs(pairs, klass->customAttributes, klass->attributes, klass->attributeCount, filter, false);
    // Bases are held to the inheritance test: SerializableAttribute is declared with Inherited =
    // false, so a class derived from a serializable one does not report it.
    for (VurdelClass* base = klass->parent; inherit && base != nullptr; base = base->parent)
        AppendPairs(pairs, base->customAttributes, base->attributes, base->attributeCount, filter, true);
    return Instances(pairs, filter);
}

// Works on the class lists alone, so no attribute constructor runs.
bool ClassHasAttribute(VurdelClass* klass, VurdelClass* attributeClass, bool inherit)
{
    if (vurdel_class_has_attribute(klass, attributeClass))
        return true;
    for (VurdelClass* base = klass->parent; inherit && base != nullptr; base = base->parent)
    {
        for (uint32_t i = 0; i < base->attributeCount; ++i)
        {
            // An attribute derived from the one asked for counts as well, but on a base class it
            // must also be inheritable.
            if (vurdel_class_is_subclass_of(base->attributes[i], attributeClass, true) && IsInheritedAttribute(base->attributes[i]))
                return true;
        }
    }
    return false;
}

VURDEL_TYPE("mscorlib.dll", "[Serializable] [AttributeUsage(AttributeTargets.All, Inherited = true, AllowMultiple = false)] "
                            "public abstract class System.Attribute")
{
    // The empty constructor also serves the marker attributes below, which have no fields to set.
    VURDEL_METHOD("protected .ctor()", Attribute_ctor);
    VURDEL_METHOD("public static Attribute[] GetCustomAttributes(MemberInfo element, Type attributeType)", Attribute_GetCustomAttributes);
    VURDEL_METHOD("public static Attribute GetCustomAttribute(MemberInfo element, Type attributeType)", Attribute_GetCustomAttribute);
    VURDEL_METHOD("public static bool IsDefined(MemberInfo element, Type attributeType)", Attribute_IsDefined);
}

// Each target is one bit, so targets combine with |. All is the sum of the fifteen bits from 1 to
// 16384, which is 32767.
VURDEL_TYPE("mscorlib.dll", "[Flags] [Serializable] public enum System.AttributeTargets { Assembly = 1, Module = 2, Class = 4, Struct = 8, "
                            "Enum = 16, Constructor = 32, Method = 64, Property = 128, Field = 256, Event = 512, Interface = 1024, "
                            "Parameter = 2048, Delegate = 4096, ReturnValue = 8192, GenericParameter = 16384, All = 32767 }")
{
}

VURDEL_CLASS(AttributeUsageAttribute_t, "mscorlib.dll",
             "[Serializable] [AttributeUsage(AttributeTargets.Class, Inherited = true)] public sealed class System.AttributeUsageAttribute : Attribute")
{
    VURDEL_FIELD("private AttributeTargets m_attributeTarget", validOn);
    // These names are how a named argument finds its field in MakeInstance, so they must match the
    // names used in attribute declarations.
    VURDEL_FIELD("public bool AllowMultiple", AllowMultiple);
    VURDEL_FIELD("public bool Inherited", Inherited);
    VURDEL_METHOD("public .ctor(AttributeTargets validOn)", AttributeUsage_ctor);
    VURDEL_METHOD("public AttributeTargets get_ValidOn()", AttributeUsage_get_ValidOn);
}

// The four targets combine to 4 + 8 + 16 + 4096 = 4124.
VURDEL_TYPE("mscorlib.dll", "[AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct | AttributeTargets.Enum | AttributeTargets.Delegate, "
                            "Inherited = false)] public sealed class System.SerializableAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_TYPE("mscorlib.dll", "[AttributeUsage(AttributeTargets.Field, Inherited = false)] public sealed class System.NonSerializedAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

// No Inherited argument here, so IsInheritedAttribute falls back to true.
VURDEL_TYPE("mscorlib.dll", "[AttributeUsage(AttributeTargets.Enum)] public class System.FlagsAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_TYPE("mscorlib.dll", "[AttributeUsage(AttributeTargets.Parameter, Inherited = true)] public sealed class System.ParamArrayAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

// Not inherited, so a class derived from an obsolete one is not reported as obsolete itself.
VURDEL_CLASS(ObsoleteAttribute_t, "mscorlib.dll", "[Serializable] [AttributeUsage(AttributeTargets.All, Inherited = false)] "
                                                  "public sealed class System.ObsoleteAttribute : Attribute")
{
    VURDEL_FIELD("private string _message", message);
    VURDEL_FIELD("private bool _error", error);
    // The three constructors share a name and differ in their parameters, so each signature needs
    // its own C++ function.
    VURDEL_METHOD("public .ctor()", Obsolete_ctor);
    VURDEL_METHOD("public .ctor(string message)", Obsolete_ctorMessage);
    VURDEL_METHOD("public .ctor(string message, bool error)", Obsolete_ctorMessageError);
    VURDEL_METHOD("public string get_Message()", Obsolete_get_Message);
    VURDEL_METHOD("public bool get_IsError()", Obsolete_get_IsError);
}

VURDEL_CLASS(FixedBufferAttribute_t, "mscorlib.dll",
             "[AttributeUsage(AttributeTargets.Field, Inherited = false)] public sealed class System.Runtime.CompilerServices.FixedBufferAttribute : Attribute")
{
    // The managed type is Type, so a constant meant for it arrives as the reflection object
    // BoxConstant makes from the constant's type value.
    VURDEL_FIELD("private Type elementType", elementType);
    VURDEL_FIELD("private int length", length);
    VURDEL_METHOD("public .ctor(Type elementType, int length)", FixedBuffer_ctor);
    VURDEL_METHOD("public Type get_ElementType()", FixedBuffer_get_ElementType);
    VURDEL_METHOD("public int get_Length()", FixedBuffer_get_Length);
}
}
