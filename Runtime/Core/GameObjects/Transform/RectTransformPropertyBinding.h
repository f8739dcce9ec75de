#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"

// The one animatable property of rect transforms, "m_LocalPosition.z" (the
// rectangle owns x and y), identified by the CRC-32 of its name.
class RectTransformPropertyBinding : public IAnimationBinding
{
public:
    static const char* const kLocalPositionZ;
    static uint32_t GetLocalPositionZAttribute();

    float GetFloatValue(const AnimationBoundProperty& bound) const override;
    void SetFloatValue(const AnimationBoundProperty& bound, float value) const override;
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    const char* BindingToPropertyPath(uint32_t attribute) const override;
    void GetAnimatableProperties(dynamic_array<const char*>& paths) const override;
};
