#pragma once
// The animation binding cache's fixed numbers: its custom binding slots, the
// kinds of a bound value and the type-tree flags that decide what may be
// animated.
#include <cstdint>

#include "Runtime/Core/Objects/AnimationBindingKinds.h"
#include "Runtime/Serialize/TransferFlags.h"

// Custom binding kinds 0 to 30 have one slot each; a registration of a
// higher kind is refused.
constexpr int32_t kCustomBindingKindCount = kAnimationBindingKindCount;

// What a bound value's target is. Every kind not listed here (and not 0) is
// a custom binding kind, resolved through the binding registered for it.
enum BoundValueKind : int32_t
{
    kBoundValueUnbound = 0,
    kBoundValueFloat = 5,            // a float field at the target address
    kBoundValueBool = 6,             // a one-byte boolean at the target address
    kBoundValueGameObjectActive = 7, // the target game object's own active flag
    kBoundValueAnimatorBlob = 8,     // an animator parameter, evaluated by the animation core itself
    kBoundValueScriptReference = 9,  // an object-reference field of a script instance
};

// A field that must never be animated (the animator's own switches).
constexpr TransferMetaFlags kMetaFlagNotAnimatable = kMetaFlagRecorded0x800000;
// An integer field that stands for a boolean (the behaviours' m_Enabled).
constexpr TransferMetaFlags kMetaFlagIntegerIsBool = kMetaFlagRecorded0x100;

// The written value counts as true beyond this magnitude.
constexpr float kAnimatedBoolThreshold = 0.001f;
