#pragma once
// The controller's one transfer function, for every back end (and the tests'
// writers of the other byte order). Included where it is instantiated.
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ConstantBlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstantTransfer.h"
#include "Runtime/Serialize/StoredPairMap.h"

// One entry of the string table as stored: a "pair" of the hash and its name.
struct ControllerStringEntry
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    uint32_t first = 0;
    core::string second;
};

// Written in ascending hash order; a read replaces the table, and of a hash
// stored twice the first name stays.
template <class TransferFunction>
void AnimatorController::TransferStringTable(TransferFunction& transfer)
{
    StoredPairMap<ControllerStringEntry> stored;
    if constexpr (TransferFunction::IsWriting())
    {
        for (const auto& [hash, name] : m_TOS)
            stored.entries.push_back(ControllerStringEntry{hash, name});
    }
    transfer.Transfer(stored, "m_TOS");
    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.DidReadLastField())
            return;
        m_TOS.clear();
        for (const ControllerStringEntry& entry : stored.entries)
            m_TOS.emplace(entry.first, entry.second);
    }
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(kAnimatorControllerVersion);
    gaitrix::TransferConstant(transfer, m_Allocator, m_ControllerSize, m_Controller, "m_ControllerSize", "m_Controller");
    if constexpr (!TransferFunction::IsRemapReferenceTransfer())
        TransferStringTable(transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    if constexpr (!TransferFunction::IsRemapReferenceTransfer())
        transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kMetaFlagHidden);
    transfer.Align();
}
