/*
 * Evaluates a stack of animation inputs as layers, each with a weight, an additive flag, a body
 * mask and an optional transform mask, and blends them into one output from input 0 upward. The
 * layer array runs parallel to the inputs, and the methods that index it call SyncLayers first or
 * run after a caller that did. AllocateBindings turns the transform masks into per-value flags and
 * creates a scratch output per layer; both stay until DeallocateBindings. The root pass and the
 * animation pass share Evaluate, which lets a lone non-additive layer write straight to the output
 * and otherwise runs each weighted child into its scratch output before blending it in.
 */
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/RootMotionBlend.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationNodeValues.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Playables/AvatarMaskConversion.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// Null and empty masks count alike as no mask, so the callers leave such a layer unrestricted
// instead of blocking everything.
bool HasMaskEntries(const gaitrix::SkeletonMask* mask) { return mask != nullptr && mask->m_Count != 0; }

// A path the layer's transform mask lets through: the binding root's own
// (hash 0), or one listed with a weight above 0.
bool MaskIncludesPath(const gaitrix::SkeletonMask& mask, uint32_t pathHash)
{
    if (pathHash == 0)
        return true;
    // Duplicate entries for a path are tolerated: with weights 0 and 1 listed for the same hash,
    // the second lets the path through.
    const gaitrix::SkeletonMaskElement* elements = mask.m_Data.Get();
    for (uint32_t i = 0; i < mask.m_Count; ++i)
        if (elements[i].m_PathHash == pathHash && elements[i].m_Weight > 0.0f)
            return true;
    return false;
}

// The mask's flag of one bound value, or null for a kind the mask has none of.
bool* ValueFlag(gaitrix::ValueArrayMask& mask, const gaitrix::ValueConstant& value)
{
    // The index counts within the value's own kind, so it is checked against that kind's count:
    // index 3 with a count of 3 gives null, not a pointer past the array.
    auto flag = [&](uint32_t count, const gaitrix::OffsetPtr<bool>& flags) { return value.m_Index < count ? flags.Get() + value.m_Index : nullptr; };
    switch (value.m_Type)
    {
    case gaitrix::kPositionType:
        return flag(mask.m_PositionCount, mask.m_PositionValues);
    case gaitrix::kQuaternionType:
        return flag(mask.m_QuaternionCount, mask.m_QuaternionValues);
    case gaitrix::kScaleType:
        return flag(mask.m_ScaleCount, mask.m_ScaleValues);
    case gaitrix::kIntType:
        return flag(mask.m_IntCount, mask.m_IntValues);
    default:
        return nullptr;
    }
}

// Overwrites the flag of each value that has one. Values for which ValueFlag gives null are
// skipped and keep what the mask held before, which is why AllocateBindings sets the whole mask to
// true first.
void RestrictToTransformMask(const gaitrix::ValueArrayConstant& constant, const gaitrix::SkeletonMask& transformMask,
                             gaitrix::ValueArrayMask& mask)
{
    const gaitrix::ValueConstant* values = constant.m_ValueArray.Get();
    for (uint32_t v = 0; v < constant.m_Count; ++v)
        if (bool* flag = ValueFlag(mask, values[v]))
            *flag = MaskIncludesPath(transformMask, values[v].m_ID);
}

// Whether the root bone's path is listed with a weight above 0.
bool MaskListsRootBone(const AnimationPlayableEvaluationConstant& context, const gaitrix::SkeletonMask& mask)
{
    // Unlike MaskIncludesPath, no hash passes by itself here: the root bone has to be listed
    // explicitly, and a context without a root bone gives false.
    if (!context.hasRootBone)
        return false;
    const gaitrix::SkeletonMaskElement* elements = mask.m_Data.Get();
    for (uint32_t i = 0; i < mask.m_Count; ++i)
        if (elements[i].m_PathHash == context.rootBonePathHash && elements[i].m_Weight > 0.0f)
            return true;
    return false;
}
} // namespace

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable() : m_LayerStates(kMemDynamicArray), m_Layers(kMemDynamicArray) {}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    ReleaseTransformMasks();
    DeallocateBindings();
}

// Brings the layer array to the input count and does nothing when they already match. Layers that
// remain keep their settings, and added ones start from the default AnimationLayer. Resizing can
// move the array, so pointers into it do not outlive a change of the input count.
void AnimationLayerMixerPlayable::SyncLayers()
{
    const size_t count = static_cast<size_t>(GetInputCount());
    if (m_Layers.size() == count)
        return;
    // The layers about to be cut off own their transform masks, so these are destroyed before the
    // resize drops the pointers. When the array grows, this loop has no iterations.
    for (size_t i = count; i < m_Layers.size(); ++i)
        gaitrix::DestroySkeletonMask(m_Layers[i].transformMask, m_Allocator);
    m_Layers.resize_initialized(count, AnimationLayer());
}

void AnimationLayerMixerPlayable::ReleaseTransformMasks()
{
    for (AnimationLayer& layer : m_Layers)
    {
        gaitrix::DestroySkeletonMask(layer.transformMask, m_Allocator);
        // Cleared because the layer entry stays in the array: the destructor releases again after
        // Cleanup and must not meet a freed pointer.
        layer.transformMask = nullptr;
    }
}

void AnimationLayerMixerPlayable::Cleanup()
{
    ReleaseTransformMasks();
    AnimationPlayable::Cleanup();
}

bool AnimationLayerMixerPlayable::ConnectInput(Playable* playable, int32_t index)
{
    // The base class connects first because that can change the input count, which SyncLayers then
    // reads.
    const bool connected = AnimationPlayable::ConnectInput(playable, index);
    SyncLayers();
    return connected;
}

void AnimationLayerMixerPlayable::SetInputWeight(uint32_t index, float weight)
{
    AnimationPlayable::SetInputWeight(index, weight);
    SyncLayers();
    // A negative or NaN weight fails this test, so the layer keeps its last accepted weight
    // although the base class was handed the new one. CollectAnimationEvents reads the layer's
    // copy, while the blending reads the input weight.
    if (weight >= 0.0f && index < m_Layers.size())
        m_Layers[index].weight = weight;
}

bool AnimationLayerMixerPlayable::IsLayerAdditive(int32_t index)
{
    const AnimationLayer* layer = GetLayer(index);
    return layer != nullptr && layer->additive != 0;
}

void AnimationLayerMixerPlayable::SetLayerWeightAndBlending(uint32_t index, float weight, bool additive)
{
    // The weight's setter has brought the layers to the input count.
    AnimationLayerMixerPlayable::SetInputWeight(index, weight);
    if (index < m_Layers.size())
        m_Layers[index].additive = additive ? 1 : 0;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    SyncLayers();
    if (index >= 0 && static_cast<size_t>(index) < m_Layers.size())
        m_Layers[static_cast<size_t>(index)].additive = additive ? 1 : 0;
}

// Stores the body mask by value and a copy of the transform mask made with this playable's
// allocator, so the caller keeps ownership of what it passes. The layer's old mask is destroyed
// before the copy is made, so the argument must not be that same mask. Null removes the transform
// mask; an index out of range changes nothing.
void AnimationLayerMixerPlayable::SetLayerMask(int32_t index, const gaitrix::SkeletonMask* transformMask, const gaitrix::HumanPoseMask& bodyMask)
{
    SyncLayers();
    if (index < 0 || static_cast<size_t>(index) >= m_Layers.size())
        return;
    AnimationLayer& layer = m_Layers[static_cast<size_t>(index)];
    layer.bodyMask = bodyMask;
    gaitrix::DestroySkeletonMask(layer.transformMask, m_Allocator);
    layer.transformMask =
        transformMask != nullptr ? gaitrix::CreateSkeletonMask(transformMask->m_Count, transformMask->m_Data.Get(), m_Allocator) : nullptr;
    // The per-value flags and the root flags are derived from the transform mask in
    // AllocateBindings, so a new mask takes effect only through rebinding. The body mask is read
    // from the layer in each pass and would not need it.
    MarkBindingsStale();
    MarkChainTopForRebinding();
}

void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(int32_t index, const int32_t* bodyParts, size_t bodyPartCount,
                                                             const AvatarMaskTransform* transforms, size_t transformCount)
{
    if (index < 0 || index >= GetLayerCount())
        return;
    // The converted mask lives only for this call: SetLayerMask takes its own copy, after which
    // the temporary one goes back to the same scratch allocator that made it.
    gaitrix::memory::GaitrixAllocator scratch(kMemTempAlloc);
    gaitrix::SkeletonMask* transformMask = SkeletonMaskFromTransforms(transforms, transformCount, scratch);
    SetLayerMask(index, transformMask, HumanPoseMaskFromBodyParts(bodyParts, bodyPartCount));
    gaitrix::DestroySkeletonMask(transformMask, scratch);
}

void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(int32_t index, const AvatarMask& mask)
{
    const dynamic_array<int32_t> bodyParts = mask.GetBodyPartFlags();
    const dynamic_array<AvatarMaskTransform> transforms = mask.GetTransformMask();
    SetLayerMaskFromAvatarMask(index, bodyParts.data(), bodyParts.size(), transforms.data(), transforms.size());
}

// The pointer refers into the layer array and holds only until the array is next resized; an index
// out of range gives null.
const AnimationLayer* AnimationLayerMixerPlayable::GetLayer(int32_t index)
{
    SyncLayers();
    return index >= 0 && static_cast<size_t>(index) < m_Layers.size() ? &m_Layers[static_cast<size_t>(index)] : nullptr;
}

int32_t AnimationLayerMixerPlayable::GetLayerCount()
{
    SyncLayers();
    return static_cast<int32_t>(m_Layers.size());
}

bool AnimationLayerMixerPlayable::LayerAffectsRoot(int32_t index) const
{
    // The flags exist only while bindings are allocated, and the bound is the layer count at
    // binding time, so an input added since then reports false.
    return m_LayerAffectsRoot != nullptr && index >= 0 && index < m_BoundLayerCount && m_LayerAffectsRoot[index] != 0;
}

AnimationNodeOutput* AnimationLayerMixerPlayable::LayerState(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_LayerStates.size() ? m_LayerStates[static_cast<size_t>(index)] : nullptr;
}

// Builds the per-layer scratch outputs, value flags and root flags for the inputs connected now. A
// second call before the bindings are released returns at once, so changes to inputs or masks
// reach these arrays only after DeallocateBindings.
void AnimationLayerMixerPlayable::AllocateBindings(const AnimationPlayableEvaluationConstant& context)
{
    if (m_BindingsAllocated != 0)
        return;
    SyncLayers();
    const int32_t count = GetInputCount();
    const gaitrix::ValueArrayConstant* constant = context.clipSet != nullptr ? context.clipSet->valueConstant : nullptr;
    m_LayerStates.resize_initialized(size_t(count), nullptr);
    m_LayerValueMasks = m_Allocator.ConstructArray<gaitrix::ValueArrayMask*>(size_t(count));
    m_LayerAffectsRoot = m_Allocator.ConstructArray<uint8_t>(size_t(count));
    // If either array could not be allocated the bound count is 0: the loop below creates nothing,
    // the scratch outputs stay null, and BlendLayer skips its layers.
    m_BoundLayerCount = m_LayerValueMasks != nullptr && m_LayerAffectsRoot != nullptr ? count : 0;
    for (int32_t i = 0; i < m_BoundLayerCount; ++i)
    {
        m_LayerStates[size_t(i)] = gaitrix::CreateAnimationNodeOutput(constant, context.rootMotion, context.IsHumanoid(), context.noSecondHumanPose,
                                                                      m_Allocator);
        gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(constant, m_Allocator);
        m_LayerValueMasks[i] = mask;
        const gaitrix::SkeletonMask* transformMask = m_Layers[size_t(i)].transformMask;
        if (mask != nullptr)
        {
            // All values start enabled and the transform mask then narrows them, so a layer
            // without mask entries affects everything.
            gaitrix::SetValueMask(mask, true);
            if (HasMaskEntries(transformMask) && constant != nullptr)
                RestrictToTransformMask(*constant, *transformMask, *mask);
        }
        // Layer 0 affects the root whatever its mask says. For example, with layer 0 masked to an
        // arm, layer 1 masked to the same arm and layer 2 unmasked, the flags are 1, 0, 1.
        m_LayerAffectsRoot[i] = i == 0 || !HasMaskEntries(transformMask) || MaskListsRootBone(context, *transformMask) ? 1 : 0;
    }
    AnimationPlayable::AllocateBindings(context);
}

void AnimationLayerMixerPlayable::DeallocateBindings()
{
    for (AnimationNodeOutput*& state : m_LayerStates)
    {
        gaitrix::DestroyAnimationNodeOutput(state, m_Allocator);
        state = nullptr;
    }
    m_LayerStates.clear();
    // The masks go before the array that holds their pointers, and the loop needs the old bound
    // count, so that is reset last. With nothing bound the loop does not run.
    for (int32_t i = 0; i < m_BoundLayerCount; ++i)
        gaitrix::DestroyValueArrayMask(m_LayerValueMasks[i], m_Allocator);
    m_Allocator.Free(m_LayerValueMasks);
    m_Allocator.Free(m_LayerAffectsRoot);
    m_LayerValueMasks = nullptr;
    m_LayerAffectsRoot = nullptr;
    m_BoundLayerCount = 0;
    AnimationPlayable::DeallocateBindings();
}

// Copies the caller's input and replaces what differs per layer. The body mask is passed as a
// pointer into the layer array, so the result must be used before the layers are resized. The
// index is not checked here; Evaluate has synced the layers beforehand.
AnimationPlayableEvaluationInput AnimationLayerMixerPlayable::LayerInput(int32_t index, const AnimationPlayableEvaluationInput& input) const
{
    AnimationPlayableEvaluationInput layerInput = input;
    const AnimationLayer& layer = m_Layers[size_t(index)];
    layerInput.additive = layer.additive;
    layerInput.bodyMask = &layer.bodyMask;
    const AnimationNodeOutput* state = LayerState(index);
    // In BlendLayer these values have just been filled with the result of the layers below, so
    // that is what the child falls back to. In the single-layer path they are what an earlier pass
    // left in the state.
    layerInput.fallbackValues = state != nullptr ? state->m_Values : nullptr;
    return layerInput;
}

void AnimationLayerMixerPlayable::ProcessRootMotion(const AnimationPlayableEvaluationConstant& context,
                                                    const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    Evaluate(true, context, input, output);
}

void AnimationLayerMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& context,
                                                   const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    Evaluate(false, context, input, output);
}

void AnimationLayerMixerPlayable::Evaluate(bool rootPass, const AnimationPlayableEvaluationConstant& context,
                                           const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    SyncLayers();
    // The shortcut does not look at the input weight: a lone non-additive layer runs in full. A
    // lone additive layer takes the general path.
    if (m_Layers.size() == 1 && m_Layers[0].additive == 0)
    {
        EvaluateSingleLayer(rootPass, context, input, output);
        return;
    }
    // BlendLayer accumulates into the output, so it is reset before the first layer. The root pass
    // clears only the root's data, plus the value flags when generic values are wanted.
    if (rootPass)
    {
        if (output.m_RootMotion != nullptr)
            gaitrix::ResetRootMotionOutput(output.m_RootMotion);
        ClearRootValues(context, output);
        if (input.genericValues && output.m_ValueMask != nullptr)
            gaitrix::SetValueMask(output.m_ValueMask, false);
    }
    else
    {
        WriteEmptyAnimation(output);
    }
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float w = GetInputWeight(uint32_t(i));
        // A weight of 0 or below skips the layer entirely, so its child is not run in this pass.
        if (w > 0.0f)
            BlendLayer(rootPass, i, w, context, input, output);
    }
}

void AnimationLayerMixerPlayable::EvaluateSingleLayer(bool rootPass, const AnimationPlayableEvaluationConstant& context,
                                                      const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    AnimationPlayable* child = FindAnimationInput(0);
    if (child == nullptr)
        return;
    // The child writes into the caller's output directly, with no blend. What follows only copies
    // the result into layer 0's state.
    RunAnimationPass(rootPass, *child, context, LayerInput(0, input), output);
    // Layer 0's state keeps what it made, as the general path's does.
    AnimationNodeOutput* state = LayerState(0);
    const gaitrix::ValueArrayMask* mask = m_BoundLayerCount > 0 ? m_LayerValueMasks[0] : nullptr;
    if (state == nullptr || state->m_Values == nullptr || output.m_Values == nullptr || mask == nullptr)
        return;
    if (rootPass)
    {
        // The two flags select the root motion and the humanoid part separately, and each also
        // requires that both sides have a root motion output.
        gaitrix::CopyRootMotion(&output, state, context.rootMotion && state->m_RootMotion != nullptr && output.m_RootMotion != nullptr,
                                context.IsHumanoid() && state->m_RootMotion != nullptr && output.m_RootMotion != nullptr,
                                m_Layers[0].bodyMask);
        if (context.rootMotion)
            CopyRootValues(context, output, *state, mask);
        if (input.genericValues)
            gaitrix::ValueArrayMaskedCopy(output.m_Values, state->m_Values, mask);
        return;
    }
    gaitrix::ValueArrayMaskedCopy(output.m_Values, state->m_Values, mask);
    gaitrix::CopyValueMask(output.m_ValueMask, state->m_ValueMask);
    // The result goes into the state's flags, because the layer's own flags were built at binding
    // time and have to last for later passes.
    gaitrix::AndValueMask(mask, state->m_ValueMask);
    if (context.humanoidPass && output.m_HumanPose != nullptr && state->m_HumanPose != nullptr)
        gaitrix::CopyHumanPoses(&output, state, m_Layers[0].bodyMask);
}

// Runs one child into its layer's scratch output and blends that into the output at weight w. A
// layer without a child or a scratch output, such as one connected after binding, contributes
// nothing. A non-null state also means the index is below the bound count, so the per-layer flag
// arrays can be indexed directly.
void AnimationLayerMixerPlayable::BlendLayer(bool rootPass, int32_t index, float w, const AnimationPlayableEvaluationConstant& context,
                                             const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    AnimationPlayable* child = FindAnimationInput(index);
    AnimationNodeOutput* state = LayerState(index);
    if (child == nullptr || state == nullptr || state->m_Values == nullptr || output.m_Values == nullptr)
        return;
    const AnimationLayer& layer = m_Layers[size_t(index)];
    const bool additive = layer.additive != 0;
    // The order matters: seed the state with the result so far, clear the flags and status left
    // from the previous pass, and only then run the child. Stale flags would otherwise make values
    // the child did not write this time take part in the blend.
    gaitrix::ValueArrayCopy(output.m_Values, state->m_Values);
    gaitrix::SetValueMask(state->m_ValueMask, false);
    state->m_Status = 0;
    RunAnimationPass(rootPass, *child, context, LayerInput(index, input), *state);
    // Drops the flags of values outside the layer's transform mask, so the blend leaves the lower
    // layers' result there.
    gaitrix::AndValueMask(m_LayerValueMasks[index], state->m_ValueMask);

    const gaitrix::ValueArray* base = EvaluationDefaults(context, input);
    // Without defaults the layer's own values serve as the base, so the blend functions receive a
    // non-null base.
    if (base == nullptr)
        base = state->m_Values;
    if (rootPass)
    {
        if (input.genericValues)
            gaitrix::ValueArrayLayerBlend(base, state->m_Values, state->m_ValueMask, additive, output.m_Values, output.m_ValueMask, w);
        else
            gaitrix::LayerBlendXformValues(context.rootSlots, base, state->m_Values, state->m_ValueMask, additive, output.m_Values, w,
                                           output.m_ValueMask);
        const bool humanoid = context.IsHumanoid();
        // Root motion is blended only for override layers of a humanoid whose root flag is set; an
        // additive layer or one masked away from the root leaves the motion of the layers below.
        if (!additive && output.m_RootMotion != nullptr && state->m_RootMotion != nullptr && humanoid && m_LayerAffectsRoot[index] != 0)
        {
            const bool rootMotion = context.rootMotion && (state->m_Status & kNodeHasRootMotion) != 0;
            gaitrix::LerpRootMotionOutput(*output.m_RootMotion, *state->m_RootMotion, rootMotion, humanoid, layer.bodyMask, w);
        }
    }
    else
    {
        gaitrix::ValueArrayLayerBlend(base, state->m_Values, state->m_ValueMask, additive, output.m_Values, output.m_ValueMask, w);
        // The status was cleared before the child ran, so this bit means the pose was written in
        // this pass and is not left over from an earlier one.
        if (context.humanoidPass && (state->m_Status & kNodeHasHumanPose) != 0 && output.m_HumanPose != nullptr && state->m_HumanPose != nullptr)
        {
            // The working (second) pose blends the layers as the first does:
            // the retargeting takes its muscles and goals from it.
            const auto blend = [&](gaitrix::HumanPose& into, const gaitrix::HumanPose& from) {
                if (additive)
                    gaitrix::HumanPose::AddMasked(into, from, layer.bodyMask, w);
                else
                    gaitrix::HumanPose::BlendMasked(into, from, layer.bodyMask, w);
            };
            blend(*output.m_HumanPose, *state->m_HumanPose);
            // A layer that has no second pose contributes its first one, so the output's second
            // pose still receives every layer blended here.
            if (output.m_HumanPoseBase != nullptr)
                blend(*output.m_HumanPoseBase, state->m_HumanPoseBase != nullptr ? *state->m_HumanPoseBase : *state->m_HumanPose);
        }
    }
    // Status bits accumulate, so the output reports a pose or root motion as soon as one blended
    // layer has it.
    output.m_Status |= state->m_Status;
}

// The layer's stored weight decides whether a layer is asked at all, while the input weight scales
// what is passed down: an incoming 0.5 and an input weight of 0.4 hand the child 0.2.
void AnimationLayerMixerPlayable::CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight)
{
    SyncLayers();
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (GetInput(i) == nullptr || !(m_Layers[size_t(i)].weight > 0.0f))
            continue;
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->CollectAnimationEvents(windows, weight * GetInputWeight(uint32_t(i)));
    }
}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptClass() const { return GetAnimationModuleScriptingClasses().animationLayerMixerPlayable; }
