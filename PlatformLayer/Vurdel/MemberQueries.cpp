/*
 * Answers questions about method and field records by reading them directly, changing nothing and
 * taking no lock. A null method or field is accepted throughout and gives null, zero or false, so
 * callers can chain queries without checking each step. Strings and types come back as the
 * records' own pointers, not copies.
 */
#include "PlatformLayer/Vurdel/VurdelInternal.h"

extern "C" {

// ---- methods ----------------------------------------------------------------

const char* vurdel_method_get_name(const VurdelMethod* method)
{
    return method != nullptr ? method->name : nullptr;
}

uint32_t vurdel_method_get_param_count(const VurdelMethod* method)
{
    return method != nullptr ? method->parameterCount : 0;
}

const VurdelType* vurdel_method_get_param(const VurdelMethod* method, uint32_t index)
{
    // The index is unsigned, so a negative one passed by a caller turns into a huge value and
    // gives null like any other index past the end.
    return method != nullptr && index < method->parameterCount ? method->parameters[index].type : nullptr;
}

const VurdelType* vurdel_method_get_return_type(const VurdelMethod* method)
{
    return method != nullptr ? method->returnType : nullptr;
}

VurdelClass* vurdel_method_get_class(const VurdelMethod* method)
{
    return method != nullptr ? method->klass : nullptr;
}

bool vurdel_method_is_instance(const VurdelMethod* method)
{
    // False covers a null method as well as a static one.
    return method != nullptr && (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0;
}

bool vurdel_method_is_generic(const VurdelMethod* method)
{
    // True for the open definition only; a method made from one by filling in its type arguments
    // is told by vurdel_method_is_inflated.
    return method != nullptr && method->isGenericDefinition;
}

bool vurdel_method_is_inflated(const VurdelMethod* method)
{
    return method != nullptr && method->isInflated;
}

bool vurdel_method_has_attribute(const VurdelMethod* method, VurdelClass* attributeClass)
{
    return method != nullptr && vurdel::HasAttributeIn(method->attributes, method->attributeCount, attributeClass);
}

uint32_t vurdel_method_get_flags(const VurdelMethod* method)
{
    return method != nullptr ? method->flags : 0;
}

// ---- fields -----------------------------------------------------------------

const char* vurdel_field_get_name(VurdelField* field)
{
    return field != nullptr ? field->name : nullptr;
}

uint32_t vurdel_field_get_flags(VurdelField* field)
{
    return field != nullptr ? field->flags : 0;
}

VurdelClass* vurdel_field_get_parent(VurdelField* field)
{
    return field != nullptr ? field->parent : nullptr;
}

int32_t vurdel_field_get_offset(VurdelField* field)
{
    // Zero is also the answer for a null field, so a caller that cares must check the pointer
    // itself.
    return field != nullptr ? field->offset : 0;
}

const VurdelType* vurdel_field_get_type(VurdelField* field)
{
    return field != nullptr ? field->type : nullptr;
}

bool vurdel_field_has_attribute(VurdelField* field, VurdelClass* attributeClass)
{
    return field != nullptr && vurdel::HasAttributeIn(field->attributes, field->attributeCount, attributeClass);
}

const char* vurdel_field_get_attribute_text(VurdelField* field, VurdelClass* attributeClass)
{
    // A field can list attribute classes without having their constructor arguments; there is no
    // text to read then.
    if (field == nullptr || field->customAttributes == nullptr || attributeClass == nullptr)
        return nullptr;
    // attributes and customAttributes run in parallel, one index for both. The first exact match
    // decides: for classes A, B, B a query for B reads entry 1 and never looks at entry 2.
    for (uint32_t i = 0; i < field->attributeCount; ++i)
    {
        const VurdelCustomAttribute& attribute = field->customAttributes[i];
        if (field->attributes[i] != attributeClass)
            continue;
        if (attribute.argumentCount == 0 || attribute.arguments == nullptr)
            return nullptr;
        // A constant without its own type has its constructor parameter's.
        const VurdelType* type = attribute.arguments[0].type;
        if (type == nullptr && attribute.constructor != nullptr && attribute.constructor->parameterCount > 0)
            type = attribute.constructor->parameters[0].type;
        // The text is handed out only when the first argument is known to be a string; a number or
        // an unknown type gives null.
        return type != nullptr && type->typeEnum == VURDEL_TYPE_STRING ? attribute.arguments[0].text : nullptr;
    }
    return nullptr;
}

} // extern "C"
