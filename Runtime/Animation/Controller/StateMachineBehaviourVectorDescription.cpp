/*
 * Finds the behaviour range of a state on a layer, and checks that ranges and indices stay inside
 * the lists they refer to.
 */
#include "Runtime/Animation/Controller/StateMachineBehaviourVectorDescription.h"

// Returns the first match of a linear scan; the pointer leads into the stored ranges, so Clear
// invalidates it.
const StateRange* StateMachineBehaviourVectorDescription::Find(uint32_t stateID, int32_t layerIndex) const
{
    for (const StateKeyRange& entry : m_StateMachineBehaviourRanges.entries)
    {
        if (entry.first.m_StateID == stateID && entry.first.m_LayerIndex == layerIndex)
            return &entry.second;
    }
    return nullptr;
}

bool StateMachineBehaviourVectorDescription::IsWithin(size_t behaviourCount) const
{
    const uint64_t indexCount = m_StateMachineBehaviourIndices.size();
    for (const StateKeyRange& entry : m_StateMachineBehaviourRanges.entries)
    {
        // Added in 64 bits: in 32, start 4294967295 with count 2 would wrap to 1 and pass.
        if (uint64_t(entry.second.m_StartIndex) + entry.second.m_Count > indexCount)
            return false;
    }
    for (uint32_t index : m_StateMachineBehaviourIndices)
    {
        if (index >= behaviourCount)
            return false;
    }
    return true;
}

void StateMachineBehaviourVectorDescription::Clear()
{
    m_StateMachineBehaviourRanges.entries.clear_dealloc();
    m_StateMachineBehaviourIndices.clear_dealloc();
}
