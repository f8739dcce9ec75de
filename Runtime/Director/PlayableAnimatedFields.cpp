/*
 * Turns a dotted field path into a type code and byte offset, then stores curve values at that
 * place in a managed object. ResolveAnimatedField does the reflection work: it looks up one name
 * at a time with FindField and steps into nested value types, adding up offsets.
 * WriteAnimatedField then needs just the resulting AnimatedField and the object's address.
 * Resolving succeeds whatever the last field's type is, so IsAnimatable is a separate check.
 */
#include "Runtime/Director/PlayableAnimatedFields.h"

#include <cstring>
#include <string_view>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// Element-type codes of the animatable field types.
constexpr int32_t kTypeBoolean = 0x02;
constexpr int32_t kTypeFloat = 0x0c;
constexpr int32_t kTypeDouble = 0x0d;
constexpr int32_t kTypeValueType = 0x11;
// A value type's fields lie after no header when it is stored inside another object.
constexpr int32_t kManagedObjectHeaderSize = 16;

// Namespace and name must both match, so a class that merely shares a boundary's name in another
// namespace is still searched.
bool IsSearchBoundary(ScriptingClassPtr klass)
{
    const char* ns = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    if (ns == nullptr || name == nullptr)
        return false;
    return (std::strcmp(ns, "KestuEngine.Playables") == 0 && std::strcmp(name, "PlayableBehaviour") == 0) ||
           (std::strcmp(ns, "KestuEngine") == 0 && std::strcmp(name, "ScriptableObject") == 0);
}

// The first field of the name in the class or its bases, before the boundary.
ScriptingFieldPtr FindField(ScriptingClassPtr klass, std::string_view name)
{
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    // Goes from the most derived class upwards, so a derived field wins over a base field of the
    // same name.
    for (ScriptingClassPtr c = klass; c != nullptr && !IsSearchBoundary(c); c = ScriptingClassGetParent(c))
    {
        fields.clear();
        ScriptingClassGetFields(c, fields);
        for (ScriptingFieldPtr field : fields)
            if (const char* fieldName = ScriptingFieldGetName(field); fieldName != nullptr && name == fieldName)
                return field;
    }
    return nullptr;
}
}

bool AnimatedField::IsAnimatable() const { return typeCode == kTypeBoolean || typeCode == kTypeFloat || typeCode == kTypeDouble; }

bool ResolveAnimatedField(const char* path, ScriptingObjectPtr target, AnimatedField& result)
{
    if (path == nullptr || target == nullptr)
        return false;
    ScriptingClassPtr klass = ScriptingObjectGetClass(target);
    std::string_view rest(path);
    int32_t offset = 0;
    bool nested = false;
    for (;;)
    {
        const size_t dot = rest.find('.');
        const std::string_view name = rest.substr(0, dot);
        ScriptingFieldPtr field = FindField(klass, name);
        if (field == nullptr)
            return false;
        // A nested type's field offset still counts an object header that the embedded value does
        // not have. An outer field at 32 and an inner one reported at 20 give 32 + (20 - 16) = 36.
        offset += ScriptingFieldGetOffset(field) - (nested ? kManagedObjectHeaderSize : 0);
        ScriptingTypePtr type = ScriptingFieldGetType(field);
        const int32_t code = ScriptingTypeGetTypeEnum(type);
        if (dot == std::string_view::npos)
        {
            // The result is written only on success; a failed call leaves the caller's value as it
            // was.
            result.typeCode = code;
            result.offset = offset;
            return true;
        }
        if (code != kTypeValueType)
            return false;
        klass = ScriptingTypeGetClassOrElementClass(type);
        rest = rest.substr(dot + 1);
        nested = true;
    }
}

void WriteAnimatedField(const AnimatedField& field, void* objectData, float value)
{
    char* address = static_cast<char*>(objectData) + field.offset;
    switch (field.typeCode)
    {
    case kTypeFloat:
        std::memcpy(address, &value, sizeof(value));
        break;
    case kTypeDouble:
    {
        // Widened first, because the field takes all the bytes of a double.
        const double wide = value;
        std::memcpy(address, &wide, sizeof(wide));
        break;
    }
    // Exactly 0.001 stores 0 and 0.002 stores 1. NaN fails both comparisons and stores 0.
    case kTypeBoolean:
        *address = value > 0.001f || value < -0.001f ? 1 : 0;
        break;
    default:
        break;
    }
}
