#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"

// Reference curves that swap a renderer's materials:
// "m_Materials.Array.data[<index>]", bound with the index as attribute. An
// index outside the renderer's materials reads 0 and writes nothing.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = kRendererBindingKind;

    float GetFloatValue(const AnimationBoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const AnimationBoundProperty&, float) const override {}
    // Bit 0 of the request asks for an object-reference binding; only those bind.
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    const char* BindingToPropertyPath(uint32_t) const override { return ""; }
    void GetAnimatableProperties(dynamic_array<const char*>&) const override {}
    // The Material class for a reference curve, else null.
    const TypeRecord* ResolveBoundValue(Object& target, uint32_t attribute, bool isReferenceCurve) const override;
    int32_t GetReferenceValue(const AnimationBoundProperty& bound) const override;
    void SetReferenceValue(const AnimationBoundProperty& bound, int32_t instanceID) const override;
};
