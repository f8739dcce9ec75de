/*
 * Lets animation curves read and swap a sprite renderer's sprite by instance ID. GenerateBinding
 * accepts the property path and gives it attribute 0, ResolveBoundValue names the type, and the
 * two value functions forward to the renderer. One shared object, s_Binding, serves all curves and
 * lives from registration to withdrawal.
 */
#include "Runtime/Graphics/Sprites/SpriteRendererAnimationBinding.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"

namespace
{
constexpr const char kSpriteProperty[] = "m_Sprite";
SpriteRendererAnimationBinding* s_Binding = nullptr;
} // namespace

bool SpriteRendererAnimationBinding::GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const
{
    // The whole path must match, so "m_Sprite.x" is refused; a refusal leaves attribute untouched.
    if ((requestFlags & 1u) == 0 || propertyPath == nullptr || std::strcmp(propertyPath, kSpriteProperty) != 0)
        return false;
    attribute = 0;
    return true;
}

const TypeRecord* SpriteRendererAnimationBinding::ResolveBoundValue(Object&, uint32_t, bool isReferenceCurve) const
{
    return isReferenceCurve ? &NativeType::Sprite : nullptr;
}

int32_t SpriteRendererAnimationBinding::GetReferenceValue(const AnimationBoundProperty& bound) const
{
    return static_cast<SpriteRenderer*>(bound.targetObject)->GetSpriteID();
}

void SpriteRendererAnimationBinding::SetReferenceValue(const AnimationBoundProperty& bound, int32_t instanceID) const
{
    static_cast<SpriteRenderer*>(bound.targetObject)->SetSprite(instanceID);
}

void RegisterSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    // A second registration does nothing. Without an animation module s_Binding stays null, and
    // the withdrawal then has nothing to do.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = KESTU_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    animation->RegisterAnimationBinding(&NativeType::SpriteRenderer, SpriteRendererAnimationBinding::kBindingKind, s_Binding);
}

void UnregisterSpriteRendererAnimationBinding()
{
    if (s_Binding == nullptr)
        return;
    // Withdrawn before the delete, because the module was given this pointer. The binding is
    // deleted even if the module has gone.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterAnimationBinding(&NativeType::SpriteRenderer, SpriteRendererAnimationBinding::kBindingKind);
    KESTU_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}

SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding() { return s_Binding; }
