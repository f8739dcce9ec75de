#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"

// Reference curves that swap a renderer's materials:
// "m_Materials.Array.data[<index>]", bound with the index as attribute. An
// index outside the renderer's materials reads 0 and writes nothing.
class RendererAnimationBinding : public ObjectReferenceAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = kRendererBindingKind;

    // Bit 0 of the request asks for an object-reference binding; only those bind.
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    // The Material class for a reference curve, else null.
    const TypeRecord* ResolveBoundValue(Object& target, uint32_t attribute, bool isReferenceCurve) const override;
    int32_t GetReferenceValue(const AnimationBoundProperty& bound) const override;
    void SetReferenceValue(const AnimationBoundProperty& bound, int32_t instanceID) const override;
};
