#pragma once
#include "Runtime/Animation/Playables/AnimationPlayable.h"

// Blends its inputs by weight. An input is active when its slot holds a
// playable, its weight is above 0 and the animation-input walk finds an
// animation playable for it.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    // KestuEngine.Animations.AnimationMixerPlayable of the module's class table.
    ScriptingClassPtr GetScriptClass() const override;
    void ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                           AnimationNodeOutput& output) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output) override;

private:
    struct ActiveInput
    {
        AnimationPlayable* playable;
        float weight;
    };
    enum Pass
    {
        kRootMotionPass,
        kAnimationPass,
    };
    // Into `active` (room for every input); answers the count.
    int32_t GatherActiveInputs(ActiveInput* active) const;
    void Evaluate(Pass pass, const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                  AnimationNodeOutput& output);
    void Blend(Pass pass, const ActiveInput* active, int32_t count, const AnimationPlayableEvaluationConstant& context,
               const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output);
};

// A pass of a child, by the mixers' pass selector.
void RunAnimationPass(bool rootMotionPass, AnimationPlayable& playable, const AnimationPlayableEvaluationConstant& context,
                      const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output);
