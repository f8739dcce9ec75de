#pragma once
// Which of a controller's state machine behaviours belong to which state (or
// state machine) of which layer.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StoredPairMap.h"

struct StateKey
{
    DECLARE_SERIALIZE(StateKey)
    uint32_t m_StateID = 0; // the state's hash
    int32_t m_LayerIndex = 0;
};

// The behaviours of a key: m_StateMachineBehaviourIndices[m_StartIndex, m_StartIndex + m_Count).
struct StateRange
{
    DECLARE_SERIALIZE(StateRange)
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;
};

struct StateKeyRange
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    StateKey first;
    StateRange second;
};
static_assert(sizeof(StateKeyRange) == 16, "a range entry is 16 bytes");

template <class TransferFunction>
void StateKey::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateID, "m_StateID");
    transfer.Transfer(m_LayerIndex, "m_LayerIndex");
}

template <class TransferFunction>
void StateRange::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StartIndex, "m_StartIndex");
    transfer.Transfer(m_Count, "m_Count");
}

// The ranges stay in their stored order, unsorted and possibly with
// repeated keys: a lookup takes the first match.
struct StateMachineBehaviourVectorDescription
{
    DECLARE_SERIALIZE(StateMachineBehaviourVectorDescription)
    StoredPairMap<StateKeyRange> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{kMemAnimation};

    // The range of (state, layer), or null.
    const StateRange* Find(uint32_t stateID, int32_t layerIndex) const;
    // Whether every range lies within the indices and every index below behaviourCount.
    bool IsWithin(size_t behaviourCount) const;
    void Clear();
};

template <class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
    transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    transfer.Align();
}
