/*
 * Answers questions about loaded classes by reading the class records directly: lookup by nested
 * path, ancestry and attribute tests, flags and sizes, and walks over members. Apart from the
 * lookup of an outermost class by name, the answers come from tables and fields already in the
 * records, so nothing here builds or changes a class. The exported functions accept a null class
 * and answer null, zero or false. Member walks keep their position in the caller's iterator, so no
 * state is held between calls.
 */
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

namespace vurdel
{
// Searches only the direct children of outer, by exact, case-sensitive name, and returns the first
// match. A null outer gives null.
VurdelClass* FindNestedClass(const VurdelClass* outer, const char* name)
{
    for (uint32_t i = 0; outer != nullptr && i < outer->nestedTypeCount; ++i)
    {
        if (std::strcmp(outer->nestedTypes[i]->name, name) == 0)
            return outer->nestedTypes[i];
    }
    return nullptr;
}

// Resolves the first segment in the image and each later one among the nested types of the class
// before it. With '/' as separator, "A/B/C" looks up "A" with the namespace, then "B" inside A,
// then "C" inside B. A segment that is not found ends the walk with null.
VurdelClass* FindClassByPath(VurdelImage* image, const char* namespaze, const std::string& path, char separator)
{
    size_t at = path.find(separator);
    // Without a separator, at is npos and substr takes the whole path, so the loop below never
    // runs.
    VurdelClass* klass = vurdel_class_from_name(image, namespaze, path.substr(0, at).c_str());
    while (klass != nullptr && at != std::string::npos)
    {
        const size_t next = path.find(separator, at + 1);
        klass = FindNestedClass(klass, path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1).c_str());
        at = next;
    }
    return klass;
}

// An attribute whose class derives from attributeClass also counts as a match.
bool HasAttributeIn(VurdelClass* const* attributes, uint32_t count, VurdelClass* attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (vurdel_class_has_parent(attributes[i], attributeClass))
            return true;
    }
    return false;
}
}

namespace
{
// Interface lists are compared entry by entry up the parent chain. The lists of the interfaces
// themselves are not followed, so an inherited interface is found only if a class in the chain
// lists it.
bool ImplementsInterface(const VurdelClass* klass, const VurdelClass* interfaceClass)
{
    for (const VurdelClass* c = klass; c != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->interfaceCount; ++i)
        {
            if (c->interfaces[i].interfaceClass == interfaceClass)
                return true;
        }
    }
    return false;
}

// Iterators count the members handed out so far.
template <typename T>
T NextMember(T const* members, uint32_t count, void** iterator)
{
    if (iterator == nullptr)
        return nullptr;
    // The position is stored in the pointer value itself, so the caller must start with a null
    // iterator. For two members it goes 0, 1, 2; the third call returns null and leaves it at 2,
    // so further calls return null too.
    const uintptr_t index = reinterpret_cast<uintptr_t>(*iterator);
    if (index >= count)
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return members[index];
}
}

extern "C" {

VurdelImage* vurdel_class_get_image(VurdelClass* klass)
{
    return klass != nullptr ? klass->image : nullptr;
}

const char* vurdel_class_get_assemblyname(VurdelClass* klass)
{
    return klass != nullptr && klass->image != nullptr ? klass->image->name : nullptr;
}

const char* vurdel_class_get_name(VurdelClass* klass)
{
    return klass != nullptr ? klass->name : nullptr;
}

const char* vurdel_class_get_namespace(VurdelClass* klass)
{
    return klass != nullptr ? klass->namespaze : nullptr;
}

VurdelClass* vurdel_class_get_parent(VurdelClass* klass)
{
    return klass != nullptr ? klass->parent : nullptr;
}

VurdelClass* vurdel_class_get_declaring_type(VurdelClass* klass)
{
    return klass != nullptr ? klass->declaringType : nullptr;
}

// Takes constant time: an ancestor of depth d can only sit at entry d - 1 of the class's hierarchy
// table. For a parent of depth 2 and a class of depth 4, entry 1 is compared. The depth comparison
// must come first, as it keeps the index within the class's own depth, and depth 0 is refused
// because d - 1 would wrap around.
bool vurdel_class_has_parent(VurdelClass* klass, VurdelClass* parent)
{
    if (klass == nullptr || parent == nullptr || parent->typeHierarchyDepth == 0)
        return false;
    return parent->typeHierarchyDepth <= klass->typeHierarchyDepth && klass->typeHierarchy[parent->typeHierarchyDepth - 1] == parent;
}

bool vurdel_class_is_subclass_of(VurdelClass* klass, VurdelClass* parent, bool checkInterfaces)
{
    if (vurdel_class_has_parent(klass, parent))
        return true;
    // The interface lists are walked only when parent is itself an interface.
    return checkInterfaces && klass != nullptr && parent != nullptr && (parent->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0 &&
           ImplementsInterface(klass, parent);
}

bool vurdel_class_is_valuetype(VurdelClass* klass)
{
    return klass != nullptr && klass->isValueType;
}

bool vurdel_class_is_abstract(VurdelClass* klass)
{
    return klass != nullptr && (klass->flags & VURDEL_TYPE_ATTRIBUTE_ABSTRACT) != 0;
}

bool vurdel_class_is_interface(VurdelClass* klass)
{
    return klass != nullptr && (klass->flags & VURDEL_TYPE_ATTRIBUTE_INTERFACE) != 0;
}

bool vurdel_class_is_generic(VurdelClass* klass)
{
    return klass != nullptr && klass->isGenericDefinition;
}

bool vurdel_class_is_inflated(VurdelClass* klass)
{
    return klass != nullptr && klass->isInflated;
}

bool vurdel_class_is_enum(VurdelClass* klass)
{
    return klass != nullptr && klass->isEnum;
}

bool vurdel_class_has_attribute(VurdelClass* klass, VurdelClass* attributeClass)
{
    return klass != nullptr && vurdel::HasAttributeIn(klass->attributes, klass->attributeCount, attributeClass);
}

int32_t vurdel_class_instance_size(VurdelClass* klass)
{
    return klass != nullptr ? static_cast<int32_t>(klass->instanceSize) : 0;
}

uint32_t vurdel_class_get_flags(VurdelClass* klass)
{
    return klass != nullptr ? klass->flags : 0;
}

const VurdelType* vurdel_class_enum_basetype(VurdelClass* klass)
{
    // The result points into the element class's record, so it must not be freed or outlive that
    // class.
    return klass != nullptr && klass->isEnum && klass->elementClass != nullptr ? &klass->elementClass->byvalType : nullptr;
}

int32_t vurdel_class_array_element_size(VurdelClass* klass)
{
    return klass != nullptr ? klass->arrayElementSize : 0;
}

const VurdelType* vurdel_class_get_type(VurdelClass* klass)
{
    return klass != nullptr ? &klass->byvalType : nullptr;
}

VurdelClass* vurdel_class_from_type(const VurdelType* type)
{
    return type != nullptr ? type->klass : nullptr;
}

VurdelClass* vurdel_class_from_system_type(VurdelReflectionType* typeObject)
{
    // The object's class is checked before its type field is read, since only a reflection type
    // object is known to have that field.
    if (typeObject == nullptr || !vurdel_class_has_parent(typeObject->klass, vurdel::Corlib().type) || typeObject->type == nullptr)
        return nullptr;
    return typeObject->type->klass;
}

const VurdelMethod* vurdel_class_get_methods(VurdelClass* klass, void** iterator)
{
    return klass != nullptr ? NextMember(klass->methods, klass->methodCount, iterator) : nullptr;
}

VurdelField* vurdel_class_get_fields(VurdelClass* klass, void** iterator)
{
    // Fields are stored by value, not as pointers, so this repeats the iterator steps of
    // NextMember to return the element's address.
    if (klass == nullptr || iterator == nullptr)
        return nullptr;
    const uintptr_t index = reinterpret_cast<uintptr_t>(*iterator);
    if (index >= klass->fieldCount)
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return &klass->fields[index];
}

VurdelClass* vurdel_class_get_nested_types(VurdelClass* klass, void** iterator)
{
    return klass != nullptr ? NextMember(klass->nestedTypes, klass->nestedTypeCount, iterator) : nullptr;
}

VurdelField* vurdel_class_get_field_from_name(VurdelClass* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The search starts at the class itself, so a field there hides one of the same name in a
    // parent.
    for (VurdelClass* c = klass; c != nullptr; c = c->parent)
    {
        for (uint32_t i = 0; i < c->fieldCount; ++i)
        {
            if (std::strcmp(c->fields[i].name, name) == 0)
                return &c->fields[i];
        }
    }
    return nullptr;
}

void* vurdel_class_get_static_field_data(VurdelClass* klass)
{
    return klass != nullptr ? klass->staticFields : nullptr;
}

} // extern "C"
