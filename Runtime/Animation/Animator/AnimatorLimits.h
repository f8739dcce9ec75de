#pragma once
// The animator's fixed numbers: its serialized version, its settings' values
// and the bits of its re-entrancy guard word.
#include <cstdint>

// The layout of the Animator's fields; version 2 stored a bool m_AnimatePhysics
// where version 3 has the update mode.
constexpr int kAnimatorTransferVersion = 3;

enum AnimatorCullingMode : int32_t
{
    kCullingAlwaysAnimate = 0,
    kCullingCullUpdateTransforms = 1,
    kCullingCullCompletely = 2,
};

enum AnimatorUpdateMode : int32_t
{
    kUpdateModeNormal = 0,
    kUpdateModeAnimatePhysics = 1,
    kUpdateModeUnscaledTime = 2,
};

// Guards of the animator's main-thread passes; binding changes are refused
// while the outputs are written.
enum AnimatorGuardBits : uint32_t
{
    kAnimatorInAnimatorMove = 0x2,
    kAnimatorInAnimatorIK = 0x4,
    kAnimatorInAnimationEvents = 0x8,
    kAnimatorWritingOutputs = 0x10,
    kAnimatorRebindingAll = 0x40,
};

// The name of the output the animator's own graph ends in, spelt as stored.
constexpr const char kAnimatorOutputName[] = "AnimatorOuput";
