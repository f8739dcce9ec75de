#pragma once
// The controller's one transfer function, for every back end (and the tests'
// writers of the other byte order). Included where it is instantiated.
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ConstantBlobTransfer.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstantTransfer.h"
#include "Runtime/Animation/StringTableTransfer.h"
#include "Runtime/Serialize/StoredPairMap.h"

// The behaviour description as stored: its ranges a "map" of
// "pair"(StateKey, StateRange) held in memory as the sequence read.
struct StoredStateKey
{
    static const char* GetTypeString() { return "StateKey"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(key.m_StateID, "m_StateID");
        transfer.Transfer(key.m_LayerIndex, "m_LayerIndex");
    }
    StateKey key;
};
struct StoredStateRange
{
    static const char* GetTypeString() { return "StateRange"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(range.m_StartIndex, "m_StartIndex");
        transfer.Transfer(range.m_Count, "m_Count");
    }
    StateRange range;
};
using StoredStateKeyRange = StoredPair<StoredStateKey, StoredStateRange>;
struct StoredBehaviourDescription
{
    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredPairMap<StoredStateKeyRange> ranges;
        if constexpr (TransferFunction::IsWriting())
        {
            for (const auto& [key, range] : description.m_StateMachineBehaviourRanges)
                ranges.entries.push_back(StoredStateKeyRange{{key}, {range}});
        }
        transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.DidReadLastField())
            {
                description.m_StateMachineBehaviourRanges.clear();
                description.m_StateMachineBehaviourRanges.reserve(ranges.entries.size());
                for (const StoredStateKeyRange& entry : ranges.entries)
                    description.m_StateMachineBehaviourRanges.push_back({entry.first.key, entry.second.range});
            }
        }
        transfer.Transfer(description.m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
        transfer.Align();
    }
    StateMachineBehaviourVectorDescription& description;
};

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(kAnimatorControllerVersion);
    gaitrix::TransferConstant(transfer, m_Allocator, m_ControllerSize, m_Controller, "m_ControllerSize", "m_Controller");
    if constexpr (!TransferFunction::IsRemapReferenceTransfer())
        TransferStringTable(transfer, m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    if constexpr (!TransferFunction::IsRemapReferenceTransfer())
    {
        StoredBehaviourDescription description{m_StateMachineBehaviourVectorDescription};
        transfer.Transfer(description, "m_StateMachineBehaviourVectorDescription");
    }
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kMetaFlagHidden);
    transfer.Align();
}
