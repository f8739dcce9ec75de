#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/IAnimation.h"

// The engine's animation module interface, one instance between the module's
// start-up and shut-down. The custom bindings other modules register go to
// the process's animation binding cache, one slot per kind; the module
// withdraws what it forwarded when it goes, so a restarted module starts
// without class bindings. Main thread.
class alignas(16) GaitrixAnimation final : public IAnimation
{
public:
    GaitrixAnimation();
    ~GaitrixAnimation() override;

    // Through the animator access its class installs: false and null without it.
    bool MapBoneHashesToSkeleton(Animator& animator, const uint32_t* boneHashes, int32_t count, int16_t* outIndices) override;
    // A kind outside 0 to kAnimationBindingKindCount - 1 is refused by the cache with an error.
    void RegisterAnimationBinding(const TypeRecord* type, int32_t bindingKind, IAnimationBinding* binding) override;
    JobFence* GetAnimatorJobFence(Animator& animator) override;
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>* curves, ScriptingObjectPtr target) override;
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) override;
    void UnregisterAnimationBinding(const TypeRecord* type, int32_t bindingKind) override;

    // The binding that the cache holds for the kind when this module
    // forwarded it for the class, else null.
    IAnimationBinding* FindAnimationBinding(const TypeRecord* type, int32_t bindingKind) const;

    struct Registration
    {
        const TypeRecord* type;
        int32_t kind;
        IAnimationBinding* binding;
    };
    const dynamic_array<Registration>& GetRegistrations() const { return m_Bindings; }

private:
    dynamic_array<Registration> m_Bindings;
};
