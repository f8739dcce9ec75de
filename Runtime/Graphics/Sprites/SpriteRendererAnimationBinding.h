#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IAnimation.h"

// Reference curves that swap a sprite renderer's sprite: the one attribute
// "m_Sprite", bound as attribute 0. Registered by the sprite renderer's class
// start-up with the animation module, when one exists.
class SpriteRendererAnimationBinding : public ObjectReferenceAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = kSpriteRendererBindingKind;

    // Bit 0 of the request asks for an object-reference binding; only those bind.
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override;
    // The Sprite class for a reference curve, else null.
    const TypeRecord* ResolveBoundValue(Object& target, uint32_t attribute, bool isReferenceCurve) const override;
    int32_t GetReferenceValue(const AnimationBoundProperty& bound) const override;
    void SetReferenceValue(const AnimationBoundProperty& bound, int32_t instanceID) const override;
};

// The class start-up's registration and the clean-up's withdrawal.
void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
// The registered binding, null outside the two.
SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
