#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/BindingCache/AnimationBindingLimits.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

Animator::Animator(MemoryLabel label) : Behaviour(label) {}

Animator::~Animator() = default;

void Animator::Reset()
{
    Behaviour::Reset();
    m_ApplyRootMotion = false;
    m_CullingMode = kCullingAlwaysAnimate;
    m_UpdateMode = kUpdateModeNormal;
    m_HasTransformHierarchy = true;
}

// The four switches are never animated; each pair of bytes ends aligned.
template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kAnimatorTransferVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaFlagNotAnimatable);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kMetaFlagNotAnimatable);
    transfer.Align();
    // Older data chose the physics step with a bool; whatever update mode it
    // also stored gives way to it.
    if (transfer.StoredVersionAtMost(2))
    {
        bool animatePhysics = false;
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? kUpdateModeAnimatePhysics : kUpdateModeNormal;
    }
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaFlagNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kMetaFlagNotAnimatable);
    transfer.Align();
}

KESTU_IMPLEMENT_TRANSFER(Animator)
KESTU_REGISTER_NATIVE_CLASS(Animator);
