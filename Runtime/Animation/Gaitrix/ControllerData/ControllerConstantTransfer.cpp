/*
 * Fits stored blend tree data to the form the evaluation reads: leaf clip IDs become clip indexes,
 * and a node's separate thresholds are copied into its 1D blend data.
 */
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstantTransfer.h"

namespace gaitrix
{
// Each leaf info covers a run of clips from m_IndexOffset: with offset 5 and IDs {70, 80}, a node
// holding 80 gets 6. An ID found nowhere stays as it is. Run this once only, as a second pass
// would take indexes for IDs.
void ConvertLeafClipIDsToIndices(StateConstant& state, const LeafInfoConstant* leafInfos, size_t leafInfoCount)
{
    const OffsetPtr<BlendTreeConstant>* trees = state.m_BlendTreeConstantArray.Get();
    for (uint32_t t = 0; t < state.m_BlendTreeCount && trees != nullptr; ++t)
    {
        const BlendTreeConstant* tree = trees[t].Get();
        const OffsetPtr<BlendTreeNodeConstant>* nodes = tree != nullptr ? tree->m_NodeArray.Get() : nullptr;
        for (uint32_t n = 0; tree != nullptr && nodes != nullptr && n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = nodes[n].Get();
            if (node == nullptr)
                continue;
            // The search compares this copy, so an index just written is not matched as an ID.
            const uint32_t storedID = node->m_ClipID;
            for (size_t k = 0; k < leafInfoCount; ++k)
            {
                const dynamic_array<uint32_t>& ids = leafInfos[k].m_IDArray;
                for (size_t l = 0; l < ids.size(); ++l)
                {
                    if (ids[l] == storedID)
                        node->m_ClipID = leafInfos[k].m_IndexOffset + static_cast<uint32_t>(l);
                }
            }
        }
    }
}

void MoveThresholdsIntoBlend1dData(BlendTreeNodeConstant& node, const dynamic_array<float>& thresholds, memory::Allocator& allocator)
{
    if (node.m_Blend1dData.IsNull())
        node.m_Blend1dData = allocator.Construct<Blend1dDataConstant>();
    Blend1dDataConstant* data = node.m_Blend1dData.Get();
    if (data == nullptr)
        return;
    float* values = allocator.ConstructArray<float>(thresholds.size());
    for (size_t i = 0; i < thresholds.size() && values != nullptr; ++i)
        values[i] = thresholds[i];
    // The count follows the allocation, so a null array is left with count 0.
    data->m_ChildThresholdCount = values != nullptr ? static_cast<uint32_t>(thresholds.size()) : 0;
    data->m_ChildThresholdArray = values;
}
} // namespace gaitrix
