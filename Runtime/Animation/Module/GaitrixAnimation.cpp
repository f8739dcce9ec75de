#include "Runtime/Animation/Module/GaitrixAnimation.h"

#include "Runtime/Animation/Module/AnimatedPropertyEvaluator.h"

GaitrixAnimation::GaitrixAnimation() : m_Bindings(kMemAnimation) {}

bool GaitrixAnimation::MapBoneHashesToSkeleton(Animator&, const uint32_t*, int32_t, int16_t*) { return false; }

JobFence* GaitrixAnimation::GetAnimatorJobFence(Animator&) { return nullptr; }

void GaitrixAnimation::RegisterAnimationBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding)
{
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
