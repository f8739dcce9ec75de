#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"

// Float curves on material properties: "material.<property>" for a float
// property, "material.<property>.<c>" for one component of a vector (c one of
// x y z w) or of a colour (r g b a). Written values go to the renderer's own
// property sheet, so they override every material of that renderer and
// leave the shared materials alone.
//
// Attribute: bits 0-27 the property name's 28-bit hash once generated and the
// name's id once bound; bits 28-29 the component; bit 30 a colour component;
// bit 31 a whole float. Bits 31-30 give the kind: 0 vector component,
// 1 colour component, 2 float, 3 none.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = kRendererMaterialBindingKind;
    static constexpr uint32_t kNameMask = 0x0FFFFFFFu;
    static constexpr int kComponentShift = 28;
    static constexpr uint32_t kColorBit = 1u << 30;
    static constexpr uint32_t kFloatBit = 1u << 31;

    // The renderer's own sheet first, then the first material that has it; 0 when none.
    float GetFloatValue(const AnimationBoundProperty& bound) const override;
    void SetFloatValue(const AnimationBoundProperty& bound, float value) const override;
    // Value curves only; registers the property name.
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    const char* BindingToPropertyPath(uint32_t) const override { return ""; }
    void GetAnimatableProperties(dynamic_array<const char*>&) const override {}
    // The float pseudo-type for a value curve, else null.
    const TypeRecord* ResolveBoundValue(Object& target, uint32_t attribute, bool isReferenceCurve) const override;
    // Trades the name hash for the registered name's id (all ones when no
    // registered name has the hash), keeping bits 28-31.
    uint32_t ResolveBoundAttribute(Object& target, uint32_t attribute) const override;
};
