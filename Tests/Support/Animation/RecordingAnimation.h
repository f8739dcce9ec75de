#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Objects/IAnimation.h"

// The animation module as far as class start-ups register with it: every
// registration and withdrawal, in order.
class RecordingAnimation final : public IAnimation
{
public:
    struct Registration
    {
        const TypeRecord* type;
        int32_t kind;
        IAnimationBinding* binding;
    };

    void RegisterAnimationBinding(const TypeRecord* type, int32_t kind, IAnimationBinding* binding) override
    {
        registered.push_back({type, kind, binding});
    }
    void UnregisterAnimationBinding(const TypeRecord* type, int32_t kind) override { unregistered.push_back({type, kind, nullptr}); }
    bool MapBoneHashesToSkeleton(Animator&, const uint32_t*, int32_t, int16_t*) override { return false; }
    JobFence* GetAnimatorJobFence(Animator&) override { return nullptr; }
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>*, ScriptingObjectPtr) override
    {
        return nullptr;
    }
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) override { evaluator = nullptr; }

    // The binding last registered for the class and kind when no withdrawal
    // of them followed, else null.
    IAnimationBinding* Current(const TypeRecord* type, int32_t kind) const
    {
        IAnimationBinding* binding = nullptr;
        for (const Registration& r : registered)
            if (r.type == type && r.kind == kind)
                binding = r.binding;
        for (const Registration& r : unregistered)
            if (r.type == type && r.kind == kind)
                binding = nullptr;
        return binding;
    }

    std::vector<Registration> registered;
    std::vector<Registration> unregistered;
};
