#pragma once
// The custom binding kinds of the animation binding system: small indices
// shared by every module that registers a property binding for a class.
#include <cstdint>

enum AnimationBindingKind : int32_t
{
    kRendererBindingKind = 21,         // RendererAnimationBinding, Renderer
    kRendererMaterialBindingKind = 22, // RendererMaterialAnimationBinding, Renderer
    kSpriteRendererBindingKind = 23,   // SpriteRendererAnimationBinding, SpriteRenderer
    kVurdelBehaviourBindingKind = 24,  // the enabled flag of script behaviours
    // 25 is registered by no module.
    kRendererGenericBindingKind = 26,  // GenericPropertyBinding of "m_ReceiveShadows", Renderer
    kParticleSystemBindingKind = 27,   // ParticleSystemPropertyBinding, ParticleSystem
    kRectTransformBindingKind = 28,    // RectTransformPropertyBinding, RectTransform
};

// Bounds the kinds a registration may name: the binding cache's table of
// custom bindings has this many entries.
constexpr int32_t kAnimationBindingKindCount = 31;
