#pragma once
// The animation module's interface for the rest of the engine (its slot is
// GetIAnimation): bone mapping for skinned meshes, the per-class property
// bindings other modules register at their start-up, and the evaluators that
// animate script playables' fields.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/AnimationBindingKinds.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Animator;
class Object;
struct FloatCurve;
struct JobFence;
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
    // The value type of the property the attribute names on the target (a
    // pseudo-type such as float or bool, or the referenced class of an
    // object-reference property), or null when this binding does not handle
    // it. By default a value curve whose attribute has a property path binds
    // as a float.
    virtual const TypeRecord* ResolveBoundValue(Object& target, uint32_t attribute, bool isReferenceCurve) const;
    // The attribute the bound curve keeps once ResolveBoundValue accepted it
    // (a binding may trade a name hash for the name's id); by default the
    // generated attribute itself.
    virtual uint32_t ResolveBoundAttribute(Object& target, uint32_t attribute) const;
    // Object-reference properties, by instance ID; a binding without any
    // reads 0 and writes nothing.
    virtual int32_t GetReferenceValue(const AnimationBoundProperty& bound) const;
    virtual void SetReferenceValue(const AnimationBoundProperty& bound, int32_t instanceID) const;
};

// A binding of object-reference curves only: no float values and no
// property paths of its own.
class ObjectReferenceAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const AnimationBoundProperty&, float) const override {}
    const char* BindingToPropertyPath(uint32_t) const override { return ""; }
    void GetAnimatableProperties(dynamic_array<const char*>&) const override {}
};

// Writes float curves into the fields of one script object.
class IAnimatedPropertyEvaluator
{
public:
    virtual ~IAnimatedPropertyEvaluator() = default;
    virtual void Evaluate(void* targetData, float time) = 0;
};

class IAnimation
{
public:
    IAnimation() = default;
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;

    // The skeleton node of each bone path hash, written in order up to and
    // including the first -1; false when a bone is missing or the animator
    // keeps its transform hierarchy.
    virtual bool MapBoneHashesToSkeleton(Animator& animator, const uint32_t* boneHashes, int32_t count, int16_t* outIndices) = 0;
    virtual void RegisterAnimationBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding) = 0;
    virtual JobFence* GetAnimatorJobFence(Animator& animator) = 0;
    // Null without curves; curves that name no field of the target are left out.
    virtual IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>* curves,
                                                                        ScriptingObjectPtr target) = 0;
    // Nulls the pointer; null does nothing.
    virtual void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) = 0;
    virtual ~IAnimation() = default;
    // A module that frees its binding at its shut-down withdraws it first.
    virtual void UnregisterAnimationBinding(const TypeRecord* type, int32_t bindingKind) = 0;
};
