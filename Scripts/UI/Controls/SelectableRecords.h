#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/Engine/Sprites.h"

// The records a selectable control is configured with: how it navigates,
// and how each interaction state is shown (tint colours, sprites, animator
// trigger names). Main thread.
namespace KestuEngine::UI
{
struct Selectable_t;

enum InteractionState : int32_t
{
    kStateIdle = 0,
    kStateHovered = 1,
    kStateHeldDown = 2,
    kStateUnavailable = 3,
};

enum StateTransitionKind : int32_t
{
    kNoVisuals = 0,
    kTintColor = 1,
    kSwapSprite = 2,
    kAnimatorTriggers = 3,
};

// Bit 0 enables the left/right search, bit 1 the up/down search; Linked is
// tested by equality before the bits.
enum NavigationMode : int32_t
{
    kNavigationOff = 0,
    kNavigationSideToSide = 1,
    kNavigationUpAndDown = 2,
    kNavigationSpatial = 3,
    kNavigationLinked = 4,
};

struct Navigation_t
{
    int32_t m_NavigationMode;  // NavigationMode
    vurdel::Ref<Selectable_t> m_SelectOnUp;
    vurdel::Ref<Selectable_t> m_SelectBelow;
    vurdel::Ref<Selectable_t> m_SelectToLeft;
    vurdel::Ref<Selectable_t> m_SelectToRight;
};

struct StateColorSet_t
{
    Color_t m_IdleTint;
    Color_t m_HoverTint;
    Color_t m_PressTint;
    Color_t m_DisabledTint;
    float m_TintMultiplier;
    float m_TintFadeTime;
};

struct SpriteState_t
{
    vurdel::Ref<Sprite_t> m_HighlightedSprite;
    vurdel::Ref<Sprite_t> m_PressedDownSprite;
    vurdel::Ref<Sprite_t> m_DisabledStateSprite;
};

struct StateTriggerNames_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_IdleTriggerName;
    vurdel::Ref<VurdelString> m_HoverTriggerName;
    vurdel::Ref<VurdelString> m_PressTriggerName;
    vurdel::Ref<VurdelString> m_DisabledTriggerName;
};

// Spatial, no links.
Navigation_t Navigation_get_spatialDefault();
// Modes equal and each link equal under engine-object equality.
bool Navigation_Equals(Navigation_t a, Navigation_t b);

StateColorSet_t StateColorSet_get_standardSet();
// Colours approximately, multiplier and fade time exactly.
bool StateColorSet_Equals(StateColorSet_t a, StateColorSet_t b);

// Pairwise under engine-object equality, in field order.
bool SpriteState_Equals(SpriteState_t a, SpriteState_t b);

// A new record with the four default names.
StateTriggerNames_t* StateTriggerNames_New();
}
