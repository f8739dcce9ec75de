#pragma once
// Stand-in: the animation module's binding registration, as far as rect
// transforms use it, until animation lands.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
struct TypeRecord;

// One animated property of one object: the binding's own attribute identifier.
struct AnimationBoundProperty
{
    Object* targetObject;
    uint32_t attribute;
};

// The per-class property bindings of the animation system.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const AnimationBoundProperty& bound) const = 0;
    virtual void SetFloatValue(const AnimationBoundProperty& bound, float value) const = 0;
    // A property path to an attribute; false when the path names nothing here.
    // Bit 0 of the request asks for an object-reference binding.
    virtual bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const = 0;
    // The path of an attribute, or null.
    virtual const char* BindingToPropertyPath(uint32_t attribute) const = 0;
    virtual void GetAnimatableProperties(dynamic_array<const char*>& paths) const = 0;
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    virtual void RegisterAnimationBinding(const TypeRecord* type, int bindingKind, IAnimationBinding* binding) = 0;
    virtual void UnregisterAnimationBinding(const TypeRecord* type, int bindingKind) = 0;
};
