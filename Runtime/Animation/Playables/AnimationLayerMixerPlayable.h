#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

class AvatarMask;
struct AvatarMaskTransform;

namespace gaitrix
{
struct SkeletonMask;
} // namespace gaitrix

// One layer of a layer mixer: the transforms and body parts it may change,
// the copy of its input weight and whether it adds to the layers below
// instead of overriding them.
struct AnimationLayer
{
    gaitrix::SkeletonMask* transformMask = nullptr; // the playable's own copy; null for none
    gaitrix::HumanPoseMask bodyMask = gaitrix::HumanPoseMask::Full();
    float weight = 1.0f;
    uint8_t reserved = 0;
    uint8_t additive = 0;
};

// Stacks its inputs as layers in input order. The layers follow the input
// count: every operation first grows or shrinks them to it.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    // KestuEngine.Animations.AnimationLayerMixerPlayable of the module's class table.
    ScriptingClassPtr GetScriptClass() const override;
    AnimationLayerMixerPlayable();
    ~AnimationLayerMixerPlayable() override;

    bool ConnectInput(Playable* playable, int32_t index) override;
    void SetInputWeight(uint32_t index, float weight) override;
    // The layers' masks go before the bindings.
    void Cleanup() override;
    void CleanupNow() { Cleanup(); }

    // Indices outside the layers: false, and the setters do nothing.
    bool IsLayerAdditive(int32_t index);
    void SetLayerAdditive(int32_t index, bool additive);
    // SetInputWeight and SetLayerAdditive of one layer in one step.
    void SetLayerWeightAndBlending(uint32_t index, float weight, bool additive);
    // Keeps a copy of the transform mask (null or empty for none) and the
    // body mask; the bindings below this mixer are rebuilt.
    void SetLayerMask(int32_t index, const gaitrix::SkeletonMask* transformMask, const gaitrix::HumanPoseMask& bodyMask);
    // The same from an avatar mask's body-part flags and transform list.
    void SetLayerMaskFromAvatarMask(int32_t index, const int32_t* bodyParts, size_t bodyPartCount, const AvatarMaskTransform* transforms,
                                    size_t transformCount);
    // The same from the avatar mask asset.
    void SetLayerMaskFromAvatarMask(int32_t index, const AvatarMask& mask);
    // Null outside the layers.
    const AnimationLayer* GetLayer(int32_t index);
    int32_t GetLayerCount();

    // One node state, value mask and root flag per layer.
    void AllocateBindings(const AnimationPlayableEvaluationConstant& context) override;
    void DeallocateBindings() override;
    void ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                           AnimationNodeOutput& output) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output) override;
    // Only layers of a weight above 0 are walked.
    void CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight) override;

    // Whether layer i may move the humanoid root (after binding).
    bool LayerAffectsRoot(int32_t index) const;

private:
    void SyncLayers();
    void ReleaseTransformMasks();
    void Evaluate(bool rootPass, const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                  AnimationNodeOutput& output);
    void EvaluateSingleLayer(bool rootPass, const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                             AnimationNodeOutput& output);
    void BlendLayer(bool rootPass, int32_t index, float weight, const AnimationPlayableEvaluationConstant& context,
                    const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output);
    AnimationNodeOutput* LayerState(int32_t index) const;
    AnimationPlayableEvaluationInput LayerInput(int32_t index, const AnimationPlayableEvaluationInput& input) const;

    dynamic_array<AnimationNodeOutput*> m_LayerStates;
    gaitrix::ValueArrayMask** m_LayerValueMasks = nullptr;
    uint8_t* m_LayerAffectsRoot = nullptr;
    int32_t m_BoundLayerCount = 0;
    dynamic_array<AnimationLayer> m_Layers;
};
