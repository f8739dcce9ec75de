/*
 * Answers the engine's requests to the animation module by passing them on: animator questions go
 * through the installed access table, evaluators to the free functions, and custom bindings to the
 * shared binding cache. A list of forwarded bindings runs alongside the cache, so the destructor
 * can withdraw them and FindAnimationBinding can tell for which class a binding was registered.
 */
#include "Runtime/Animation/Module/GaitrixAnimation.h"

#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Animation/Module/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/Module/BoneMapping.h"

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

GaitrixAnimation::~GaitrixAnimation()
{
    // The cache may already be gone at this point, and then there is nothing to withdraw.
    if (AnimationBindingCache* cache = AnimationBindingCache::Get())
    {
        for (const Registration& registration : m_Bindings)
            cache->UnregisterCustomBinding(registration.kind, registration.binding);
    }
}

void GaitrixAnimation::RegisterAnimationBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding)
{
    // Class initialisers may register before the runtime initialisation made the cache.
    if (AnimationBindingCache::Get() == nullptr)
        AnimationBindingCache::Create();
    // A refused registration leaves the record unchanged, so the list holds what the cache
    // accepted.
    if (!AnimationBindingCache::Get()->RegisterCustomBinding(type, bindingKind, binding))
        return;
    // The cache keeps one binding per kind, and so does the record of what went there.
    for (size_t i = m_Bindings.size(); i-- > 0;)
    {
        // Walking backwards keeps the remaining indices valid after an erase. Registering kind 3
        // for a second class drops the first class's entry, as the slot now holds the new binding.
        if (m_Bindings[i].kind == bindingKind)
            m_Bindings.erase(m_Bindings.begin() + i);
    }
    m_Bindings.push_back({type, bindingKind, binding});
}

void GaitrixAnimation::UnregisterAnimationBinding(const TypeRecord* type, int32_t bindingKind)
{
    AnimationBindingCache* cache = AnimationBindingCache::Get();
    for (size_t i = m_Bindings.size(); i-- > 0;)
    {
        if (m_Bindings[i].type != type || m_Bindings[i].kind != bindingKind)
            continue;
        // Without a cache the record is still erased.
        if (cache != nullptr)
            cache->UnregisterCustomBinding(bindingKind, m_Bindings[i].binding);
        m_Bindings.erase(m_Bindings.begin() + i);
    }
}

IAnimationBinding* GaitrixAnimation::FindAnimationBinding(const TypeRecord* type, int32_t bindingKind) const
{
    const AnimationBindingCache* cache = AnimationBindingCache::Get();
    if (cache == nullptr)
        return nullptr;
    IAnimationBinding* current = cache->GetCustomBinding(bindingKind);
    for (const Registration& registration : m_Bindings)
    {
        // The recorded binding must also be the one now in the cache slot, so a slot refilled by
        // other means gives null.
        if (registration.type == type && registration.kind == bindingKind && registration.binding == current)
            return current;
    }
    return nullptr;
}

IAnimatedPropertyEvaluator* GaitrixAnimation::CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>* curves, ScriptingObjectPtr target)
{
    // The leading :: picks the free function; without it the member would call itself.
    return ::CreateAnimatedPropertyEvaluator(curves, target);
}

void GaitrixAnimation::DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) { ::DestroyAnimatedPropertyEvaluator(evaluator); }
