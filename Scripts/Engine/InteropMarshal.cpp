#include "Scripts/Engine/InteropMarshal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngine
{
namespace
{
enum class FieldKind
{
    kPlain,      // bytes copied: primitives, enums, IntPtr, structures without references
    kString,     // a char* on the native side
    kReference,  // not convertible
};

struct NativeField
{
    const VurdelField* field;
    FieldKind kind;
    size_t managedOffset;  // from the first field's byte (ManagedBase)
    size_t nativeOffset;
    size_t size;
};

size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void CollectFields(VurdelClass* klass, std::vector<const VurdelField*>& fields)
{
    if (klass == nullptr || klass == vurdel::Corlib().object || klass == vurdel::Corlib().valueType)
        return;
    CollectFields(klass->parent, fields);
    void* iterator = nullptr;
    while (VurdelField* field = vurdel_class_get_fields(klass, &iterator))
    {
        if ((field->flags & (VURDEL_FIELD_ATTRIBUTE_STATIC | VURDEL_FIELD_ATTRIBUTE_LITERAL)) == 0)
            fields.push_back(field);
    }
}

struct NativeLayout
{
    std::vector<NativeField> fields;
    size_t size = 0;
    const VurdelField* firstReference = nullptr;
};

NativeLayout LayoutOf(VurdelClass* klass)
{
    std::vector<const VurdelField*> declared;
    CollectFields(klass, declared);
    NativeLayout layout;
    size_t end = 0, alignment = 1;
    // Field offsets count from the object start; a value's bytes start past the header.
    const size_t header = kVurdelObjectHeaderSize;
    for (const VurdelField* field : declared)
    {
        VurdelClass* fieldClass = field->type->klass;
        NativeField native{field, FieldKind::kPlain, static_cast<size_t>(field->offset) - header, 0, sizeof(void*)};
        size_t fieldAlignment = alignof(void*);
        if (fieldClass == vurdel::Corlib().string)
            native.kind = FieldKind::kString;
        else if (!fieldClass->isValueType || fieldClass->hasReferences)
            native.kind = FieldKind::kReference;
        else
        {
            native.size = fieldClass->instanceSize - header;
            fieldAlignment = fieldClass->alignment;
        }
        if (native.kind == FieldKind::kReference && layout.firstReference == nullptr)
            layout.firstReference = field;
        native.nativeOffset = RoundUp(end, fieldAlignment);
        end = native.nativeOffset + native.size;
        alignment = std::max(alignment, fieldAlignment);
        layout.fields.push_back(native);
    }
    layout.size = RoundUp(end, alignment);
    return layout;
}

void RaiseIfReference(VurdelClass* klass, const NativeLayout& layout)
{
    if (layout.firstReference == nullptr)
        return;
    // An array field gets the shorter message, without the reason.
    const bool isArray = layout.firstReference->type->klass->rank != 0;
    const std::string message = std::string("Cannot marshal field '") + layout.firstReference->name + "' of type '" + klass->name +
                                (isArray ? "'." : "': Reference type field marshaling is not supported.");
    vurdel::RaiseNew(vurdel::Corlib().marshalDirectiveException, message.c_str());
}

// The managed bytes of the value or object: fields count from the header.
const char* ManagedBase(VurdelClass* klass, const void* managed)
{
    return static_cast<const char*>(managed) + (klass->isValueType ? 0 : kVurdelObjectHeaderSize);
}
}

size_t InteropNativeSize(VurdelClass* klass) { return LayoutOf(klass).size; }

void InteropToNative(VurdelClass* klass, const void* managed, void* native)
{
    const NativeLayout layout = LayoutOf(klass);
    RaiseIfReference(klass, layout);
    const char* from = ManagedBase(klass, managed);
    char* to = static_cast<char*>(native);
    for (const NativeField& field : layout.fields)
    {
        if (field.kind == FieldKind::kPlain)
        {
            std::memcpy(to + field.nativeOffset, from + field.managedOffset, field.size);
            continue;
        }
        VurdelString* string;
        std::memcpy(&string, from + field.managedOffset, sizeof(string));
        char* text = nullptr;
        if (string != nullptr)
        {
            const std::string utf8 = vurdel::ToUTF8(string);
            text = static_cast<char*>(std::malloc(utf8.size() + 1));
            if (text == nullptr)
                vurdel::RaiseOutOfMemory();
            std::memcpy(text, utf8.c_str(), utf8.size() + 1);
        }
        std::memcpy(to + field.nativeOffset, &text, sizeof(text));
    }
}

void InteropFromNative(VurdelClass* klass, const void* native, void* managed)
{
    const NativeLayout layout = LayoutOf(klass);
    RaiseIfReference(klass, layout);
    const char* from = static_cast<const char*>(native);
    char* to = const_cast<char*>(ManagedBase(klass, managed));
    for (const NativeField& field : layout.fields)
    {
        if (field.kind == FieldKind::kPlain)
        {
            std::memcpy(to + field.managedOffset, from + field.nativeOffset, field.size);
            continue;
        }
        const char* text;
        std::memcpy(&text, from + field.nativeOffset, sizeof(text));
        VurdelString* string = text != nullptr ? vurdel::NewString(text) : nullptr;
        std::memcpy(to + field.managedOffset, &string, sizeof(string));
    }
}

void InteropCleanup(VurdelClass* klass, void* native)
{
    const NativeLayout layout = LayoutOf(klass);
    if (layout.firstReference != nullptr)
        return;
    char* at = static_cast<char*>(native);
    for (const NativeField& field : layout.fields)
    {
        if (field.kind != FieldKind::kString)
            continue;
        char* text;
        std::memcpy(&text, at + field.nativeOffset, sizeof(text));
        std::free(text);
        text = nullptr;
        std::memcpy(at + field.nativeOffset, &text, sizeof(text));
    }
}
}
