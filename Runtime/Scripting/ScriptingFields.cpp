/*
 * Answers questions about script fields through the vurdel runtime, finds the storage of static
 * reference fields and words the error for enums that cannot be serialized. Apart from that
 * message, which is a new string, the functions hand back the runtime's own answers and keep no
 * state.
 */
#include "Runtime/Scripting/ScriptingFields.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/ScriptingClasses.h"

const char* ScriptingFieldGetName(ScriptingFieldPtr field) { return vurdel_field_get_name(field); }
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field) { return vurdel_field_get_flags(field); }
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field) { return vurdel_field_get_parent(field); }
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field) { return vurdel_field_get_type(field); }
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field) { return vurdel_field_get_offset(field); }

ScriptingObjectPtr* ScriptingClassGetStaticReferenceSlot(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingFieldPtr field = vurdel_class_get_field_from_name(klass, name);
    void* statics = vurdel_class_get_static_field_data(klass);
    if (field == nullptr || statics == nullptr)
        return nullptr;
    // The field's offset counts in bytes from the start of the class's static block, hence the
    // byte pointer: offset 16 gives the address 16 bytes into it. The caller gets the slot, not
    // the object in it, and can both read and replace the reference.
    return reinterpret_cast<ScriptingObjectPtr*>(static_cast<uint8_t*>(statics) + vurdel_field_get_offset(field));
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return vurdel_field_has_attribute(field, attributeClass);
}

const char* ScriptingFieldGetAttributeText(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return vurdel_field_get_attribute_text(field, attributeClass);
}

core::string FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field)
{
    ScriptingClassPtr enumClass = ScriptingClassFromType(ScriptingFieldGetType(field));
    char* baseTypeName = ScriptingTypeGetName(ScriptingClassEnumBaseType(enumClass));
    // A null string for %s is undefined behaviour, so a missing type name is written as an empty
    // one.
    core::string message = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", baseTypeName != nullptr ? baseTypeName : "",
                                        ScriptingFieldGetName(field), ScriptingClassGetName(ScriptingFieldGetParent(field)));
    // The type name was allocated for this call and is ours to free, but only after the message
    // has been formatted from it.
    vurdel_free(baseTypeName);
    return message;
}
