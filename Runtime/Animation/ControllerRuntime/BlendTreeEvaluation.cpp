/*
 * Turns a blend tree and the current parameter values into a packed list of weighted clips and one
 * blended duration. Weight starts as 1 on the root and moves down in a single forward pass: inner
 * nodes share theirs among their children, and leaves that received some are written out. Node and
 * child weights live in the caller's scratch, whose capacity limits the trees that can be
 * evaluated.
 */
#include "Runtime/Animation/ControllerRuntime/BlendTreeEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Blend/BlendWeights.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"

namespace gaitrix
{
namespace
{
// A float parameter by ID; false when the controller has none.
bool ReadParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    // On failure value keeps what it held, which the direct blend relies on to leave missing
    // weights at 0.
    const int32_t index = FindValueIndex(input.constant, id);
    if (index < 0 || input.values == nullptr)
        return false;
    const uint32_t slot = input.constant->m_ValueArray[index].m_Index;
    if (slot >= input.values->m_FloatCount)
        return false;
    value = input.values->m_FloatValues[slot];
    return true;
}

// A clip ID outside the set, a null clip or one without a muscle clip has length 0 and so adds
// nothing to the duration.
float ClipLength(const ClipSetCurveIndices& clips, uint32_t clipID)
{
    if (clipID >= clips.entryCount || clips.entries[clipID].clip == nullptr)
        return 0.0f;
    const ClipMuscleConstant* constant = clips.entries[clipID].clip->GetMuscleClip();
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

// The weights of an inner node's children, all 0 when its parameters are
// missing, its blend data absent or its type unknown.
void ComputeNodeChildWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, BlendTreeScratch& scratch)
{
    // The nodes share this array, so the result has to be used before the next node is computed.
    // The caller has checked that the child count fits.
    float* weights = scratch.childWeights;
    const uint32_t count = node.m_ChildIndicesCount;
    std::fill(weights, weights + count, 0.0f);
    float x = 0.0f;
    float y = 0.0f;
    switch (node.m_BlendType)
    {
    case kBlend1d:
        if (ReadParameter(input, node.m_BlendEventID, x))
            ComputeChildWeights(node, scratch, weights, x, 0.0f);
        break;
    case kBlendSimpleDirectional:
    case kBlendFreeformDirectional:
    case kBlendFreeformCartesian:
        if (ReadParameter(input, node.m_BlendEventID, x) && ReadParameter(input, node.m_BlendEventYID, y))
            ComputeChildWeights(node, scratch, weights, x, y);
        break;
    case kBlendDirect:
        if (const BlendDirectDataConstant* data = node.m_BlendDirectData.Get())
        {
            const uint32_t* ids = data->m_ChildBlendEventIDArray.Get();
            for (uint32_t j = 0; j < count; ++j)
            {
                if (ids != nullptr && j < data->m_ChildBlendEventIDCount && ids[j] != kNoBlendParameter)
                    ReadParameter(input, ids[j], weights[j]);
            }
            // Works in place: the parameter values just read are replaced by the final weights.
            ComputeDirectWeights(*data, count, weights, weights);
        }
        break;
    default:
        break;
    }
}
} // namespace

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeLeafList& leaves, BlendTreeScratch& scratch,
                       const ClipSetCurveIndices& clips)
{
    // The clip ID alone marks an entry as unused; its other fields keep their old contents.
    for (uint32_t i = 0; i < leaves.capacity; ++i)
        leaves.entries[i].clipID = kNoBlendClip;
    leaves.duration = 0.0f;
    const uint32_t nodeCount = tree.m_NodeCount;
    const OffsetPtr<BlendTreeNodeConstant>* nodes = tree.m_NodeArray.Get();
    if (nodeCount == 0 || nodes == nullptr || nodeCount > scratch.capacity)
    {
        leaves.duration = 1.0f;
        return;
    }
    float* nodeWeights = scratch.nodeWeights;
    std::fill(nodeWeights, nodeWeights + nodeCount, 0.0f);
    nodeWeights[0] = 1.0f;
    if (nodeCount == 1 && nodes[0].Get() != nullptr && nodes[0].Get()->m_ClipID != kNoBlendClip && leaves.capacity > 0)
    {
        // A state that plays one clip: its only leaf has the whole weight.
        const BlendTreeNodeConstant& node = *nodes[0].Get();
        BlendTreeLeaf& leaf = leaves.entries[0];
        // Speed is the inverse of the duration factor: a 3 second clip with factor 2 plays at 0.5
        // and lasts 6 seconds. Factor 0 gives speed 1 instead of a division by zero.
        leaf = {1.0f, node.m_ClipID, node.m_Duration != 0.0f ? 1.0f / node.m_Duration : 1.0f, node.m_Mirror, node.m_CycleOffset, 0};
        leaves.duration = std::fabs(ClipLength(clips, node.m_ClipID) * node.m_Duration);
        return;
    }

    uint32_t output = 0;
    uint32_t leafCounter = 0;
    float weightSum = 0.0f;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = nodes[i].Get();
        if (node == nullptr)
            continue;
        const float w = nodeWeights[i];
        if (node->m_ClipID != kNoBlendClip)
        {
            if (w > 0.0f && output < leaves.capacity)
            {
                BlendTreeLeaf& leaf = leaves.entries[output];
                leaf.weight = w;
                leaf.clipID = node->m_ClipID;
                leaf.speed = node->m_Duration != 0.0f ? 1.0f / node->m_Duration : 1.0f;
                leaf.mirror = node->m_Mirror;
                leaf.cycleOffset = node->m_CycleOffset;
                leaf.leafIndex = leafCounter;
                leaves.duration += std::fabs(ClipLength(clips, node->m_ClipID) * node->m_Duration) * w;
                ++output;
                weightSum += w;
            }
            // Counts leaves without weight too, so leafIndex does not shift as weights change.
            // Leaves weighted 0, 0.25 and 0.75 fill entries 0 and 1 with leafIndex 1 and 2.
            ++leafCounter;
            continue;
        }
        const uint32_t childCount = node->m_ChildIndicesCount;
        const uint32_t* children = node->m_ChildIndices.Get();
        if (childCount == 0 || children == nullptr || childCount > scratch.capacity)
            continue;
        ComputeNodeChildWeights(*node, input, scratch);
        for (uint32_t j = 0; j < childCount; ++j)
        {
            // Children come after their parent; others would be visited already.
            const uint32_t k = children[j];
            // Assigned, not added, so a node listed more than once keeps the last weight written.
            if (k > i && k < nodeCount)
                nodeWeights[k] = scratch.childWeights[j] * w;
        }
    }
    // Scales the duration up when the weights fall short of 1: durations 2 and 4 at weight 0.25
    // each sum to 1.5, and dividing by 0.5 gives 3. Leaf weights stay as they are, and sums above
    // 1 are not scaled down.
    if (weightSum == 0.0f)
        leaves.duration = 1.0f;
    else if (weightSum < 1.0f)
        leaves.duration /= weightSum;
}
} // namespace gaitrix
