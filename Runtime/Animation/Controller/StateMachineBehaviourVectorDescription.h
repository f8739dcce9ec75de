#pragma once
// Which of a controller's state machine behaviours a state (by full path ID)
// or a state machine (by path ID) of a layer carries.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"

struct StateKey
{
    uint32_t m_StateID;
    int32_t m_LayerIndex;
};
struct StateRange
{
    uint32_t m_StartIndex;
    uint32_t m_Count;
};
struct StateMachineBehaviourVectorDescription
{
    // Sorted by state ID (unsigned), then layer index (signed).
    dynamic_array<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices; // into the behaviour list
};
