#include "Runtime/Animation/Module/GaitrixAnimation.h"

#include "Runtime/Animation/Module/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/Module/BoneMapping.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

GaitrixAnimation::GaitrixAnimation() : m_Bindings(kMemAnimation) {}

bool GaitrixAnimation::MapBoneHashesToSkeleton(Animator& animator, const uint32_t* boneHashes, int32_t count, int16_t* outIndices)
{
    const AnimatorModuleAccess* access = GetAnimatorModuleAccess();
    if (access == nullptr)
        return false;
    return MapBoneHashesToAvatarSkeleton(access->boneMappingSource(animator), boneHashes, count, outIndices);
}

JobFence* GaitrixAnimation::GetAnimatorJobFence(Animator& animator)
{
    const AnimatorModuleAccess* access = GetAnimatorModuleAccess();
    return access != nullptr ? access->evaluationFence(animator) : nullptr;
}

void GaitrixAnimation::RegisterAnimationBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding)
{
    // The binding cache holds one custom binding per kind below the count.
    if (bindingKind < 0 || bindingKind >= kAnimationBindingKindCount)
    {
        ErrorString(Format("Animation binding kind %d is outside the %d kinds the binding cache holds", bindingKind, kAnimationBindingKindCount));
        return;
    }
    for (Registration& registration : m_Bindings)
    {
        if (registration.type == type && registration.kind == bindingKind)
        {
            registration.binding = binding;
            return;
        }
    }
    m_Bindings.push_back({type, bindingKind, binding});
}

void GaitrixAnimation::UnregisterAnimationBinding(const TypeRecord* type, int32_t bindingKind)
{
    for (size_t i = 0; i < m_Bindings.size(); ++i)
    {
        if (m_Bindings[i].type == type && m_Bindings[i].kind == bindingKind)
        {
            m_Bindings.erase(m_Bindings.begin() + i);
            return;
        }
    }
}

IAnimationBinding* GaitrixAnimation::FindAnimationBinding(const TypeRecord* type, int32_t bindingKind) const
{
    for (const Registration& registration : m_Bindings)
    {
        if (registration.type == type && registration.kind == bindingKind)
            return registration.binding;
    }
    return nullptr;
}

IAnimatedPropertyEvaluator* GaitrixAnimation::CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>* curves, ScriptingObjectPtr target)
{
    return ::CreateAnimatedPropertyEvaluator(curves, target);
}

void GaitrixAnimation::DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) { ::DestroyAnimatedPropertyEvaluator(evaluator); }
