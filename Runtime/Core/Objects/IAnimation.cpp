/*
 * Supplies defaults that suit a plain float binding; one with object references overrides the
 * resolve and reference methods as well.
 */
#include "Runtime/Core/Objects/IAnimation.h"

#include "Runtime/Core/Objects/NativeTypes.h"

const TypeRecord* IAnimationBinding::ResolveBoundValue(Object&, uint32_t attribute, bool isReferenceCurve) const
{
    // Only a null path refuses; an empty one counts as a path.
    if (isReferenceCurve || BindingToPropertyPath(attribute) == nullptr)
        return nullptr;
    return &NativeType::Float;
}

uint32_t IAnimationBinding::ResolveBoundAttribute(Object&, uint32_t attribute) const { return attribute; }

int32_t IAnimationBinding::GetReferenceValue(const AnimationBoundProperty&) const { return 0; }

void IAnimationBinding::SetReferenceValue(const AnimationBoundProperty&, int32_t) const {}
