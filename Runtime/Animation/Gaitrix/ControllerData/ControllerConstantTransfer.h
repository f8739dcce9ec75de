/*
 * Lays down, field by field, how controller data is stored: each Transfer template passes its
 * record's fields in a fixed order, for reading and writing alike. The walk starts at
 * ControllerConstant and goes down through layers and state machines to states, transitions with
 * their conditions, and blend trees with their nodes. The order of the calls and the name strings
 * are the stored form itself, so a change to either changes the data. BlendTreeNodeConstant and
 * StateConstant also set a version, and when they read older data they end with a conversion that
 * needs their current fields already in place.
 */
#pragma once
// The stored forms of the controller constant's records, for every transfer
// back end. Blob arrays are counted arrays of OffsetPtr: in the file form a
// "vector" of "OffsetPtr" nodes, each holding its record in full. Included
// where the controller's transfer is instantiated.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

namespace gaitrix
{
// The stored versions; older ones are converted by the type-tree read.
constexpr int kStateConstantVersion = 3;
// A change to the node's stored fields that needs converting takes a higher number here and a
// StoredVersionAtMost step in BlendTreeNodeConstant::Transfer, as version 1 has now.
constexpr int kBlendTreeNodeConstantVersion = 2;

// Read only from data of StateConstant version 2 and older, where the blend
// tree leaves held clip IDs: the leaves whose ID is m_IDArray[l] play clip
// m_IndexOffset + l of the controller.
struct LeafInfoConstant
{
    DECLARE_SERIALIZE(LeafInfoConstant)
    dynamic_array<uint32_t> m_IDArray{kMemTempAlloc};
    // Clip index that the first entry of m_IDArray stands for. With an offset of 3 and the IDs
    // {50, 70}, a leaf holding 70 matches at l = 1 and plays clip 4.
    uint32_t m_IndexOffset = 0;
};

// Sets no version of its own: the version of the StateConstant around it decides whether it is
// read at all.
template <class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_IDArray, "m_IDArray");
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}

// Turns the stored clip IDs of the state's leaves into clip indices; every
// comparison uses the ID the leaf was read with.
void ConvertLeafClipIDsToIndices(StateConstant& state, const LeafInfoConstant* leafInfos, size_t leafInfoCount);
// Thresholds that version 1 kept on the node itself move into its
// one-dimensional blend data, made when absent.
void MoveThresholdsIntoBlend1dData(BlendTreeNodeConstant& node, const dynamic_array<float>& thresholds, memory::Allocator& allocator);

// The mode decides whether the threshold counts: ConditionHolds compares against it in the
// greater, less and equality modes and leaves it out in the two bool modes.
template <class TransferFunction>
void ConditionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(m_EventID, "m_EventID");
    transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
}

template <class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer)
{
    // The count bounds the loop in ConditionsHold, so it travels in the same call as the array it
    // counts.
    TransferCountedArray(transfer, m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantCount", "m_ConditionConstantArray");
    transfer.Transfer(m_DestinationState, "m_DestinationState");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_UserID, "m_UserID");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
    transfer.Transfer(m_HasExitTime, "m_HasExitTime");
    transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
    // Closes the run of flags so that the integer after them starts aligned; a flag added to this
    // group belongs before this call.
    transfer.Align();
    transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
    transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
    transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

// Unlike a state's transition, this one stores no duration, offset or exit time: a destination and
// conditions are its whole content.
template <class TransferFunction>
void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Destination, "m_Destination");
    TransferCountedArray(transfer, m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantCount", "m_ConditionConstantArray");
}

template <class TransferFunction>
void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantCount", "m_TransitionConstantArray");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_IsEntry, "m_IsEntry");
    transfer.Align();
}

// The thresholds of version 1 nodes end up in this record too, through
// MoveThresholdsIntoBlend1dData, so loaded data holds them in one place whatever its version.
template <class TransferFunction>
void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_ChildThresholdCount, m_ChildThresholdArray, "m_ChildThresholdCount", "m_ChildThresholdArray");
}

// Each list carries its own count, so the lists in Blend2dDataConstant's m_ChildNeighborListArray
// may differ in length.
template <class TransferFunction>
void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_NeighborCount, m_NeighborArray, "m_NeighborCount", "m_NeighborArray");
}

// The five arrays each store a count of their own; none has its length worked out from another's.
template <class TransferFunction>
void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionCount", "m_ChildPositionArray");
    TransferCountedArray(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeCount", "m_ChildMagnitudeArray");
    TransferCountedArray(transfer, m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorCount", "m_ChildPairVectorArray");
    TransferCountedArray(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvCount",
                         "m_ChildPairAvgMagInvArray");
    TransferCountedArray(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListCount",
                         "m_ChildNeighborListArray");
}

template <class TransferFunction>
void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_ChildBlendEventIDCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDCount", "m_ChildBlendEventIDArray");
    transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
    transfer.Align();
}

// All three blend data fields are transferred whatever m_BlendType says, so the stored field list
// does not vary from node to node.
template <class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kBlendTreeNodeConstantVersion);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferCountedArray(transfer, m_ChildIndicesCount, m_ChildIndices, "m_ChildIndicesCount", "m_ChildIndices");
    // Has to be read before the version 1 step below, which puts the old thresholds into this data
    // and makes it only when it is absent.
    transfer.Transfer(m_Blend1dData, "m_Blend1dData");
    transfer.Transfer(m_Blend2dData, "m_Blend2dData");
    transfer.Transfer(m_BlendDirectData, "m_BlendDirectData");
    // Under a StateConstant of version 2 or older, a leaf still holds a clip ID here when this
    // method returns; the state turns it into a clip index once all its trees are read.
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    // The constexpr test drops this block from writing instantiations, so their back ends need not
    // offer the calls made in it.
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionAtMost(1))
        {
            dynamic_array<float> thresholds(kMemTempAlloc);
            transfer.Transfer(thresholds, "m_ChildThresholdArray");
            // Asks about the transfer just above, so no other transfer may come between the two.
            // If the field was not there, the node keeps the one-dimensional data it was read
            // with.
            if (transfer.DidReadLastField())
                MoveThresholdsIntoBlend1dData(*this, thresholds, BlobReadAllocator(transfer.GetUserData()));
        }
    }
}

// The nodes lie in one flat array and no node record contains another; a node refers to its
// children through m_ChildIndices.
template <class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_NodeCount, m_NodeArray, "m_NodeCount", "m_NodeArray");
}

template <class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kStateConstantVersion);
    TransferCountedArray(transfer, m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantCount", "m_TransitionConstantArray");
    // The index array is counted apart from the trees below, because its length goes with the
    // motion sets and not with the number of trees.
    TransferCountedArray(transfer, m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexCount",
                         "m_BlendTreeConstantIndexArray");
    TransferCountedArray(transfer, m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeCount", "m_BlendTreeConstantArray");
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Runs after the blend trees are read, since the conversion rewrites the clip IDs in their
        // leaves. Version 1 data passes this test and the next one, so it gets both conversions.
        if (transfer.StoredVersionAtMost(2))
        {
            // Read on its own: the leaf count says nothing about the motion sets,
            // so the index array's count stays the one read with it.
            dynamic_array<LeafInfoConstant> leafInfos(kMemTempAlloc);
            transfer.Transfer(leafInfos, "m_LeafInfoArray");
            // Without the old field there is nothing to match the leaves against, and they stay as
            // read.
            if (transfer.DidReadLastField())
                ConvertLeafClipIDsToIndices(*this, leafInfos.data(), leafInfos.size());
        }
        // Overrides the value read above, so it must come after that read. A version 1 state
        // stored with 0.25 ends at 0, while a version 2 state keeps its 0.25.
        if (transfer.StoredVersionAtMost(1))
            m_CycleOffset = 0.0f;
    }
}

// Positions in these arrays have meaning: StateMachineMemory refers to states and any-state
// transitions by index, so reordering them changes what kept memory points to.
template <class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_StateConstantCount, m_StateConstantArray, "m_StateConstantCount", "m_StateConstantArray");
    TransferCountedArray(transfer, m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantCount",
                         "m_AnyStateTransitionConstantArray");
    TransferCountedArray(transfer, m_SelectorStateConstantCount, m_SelectorStateConstantArray, "m_SelectorStateConstantCount",
                         "m_SelectorStateConstantArray");
    // Becomes m_CurrentStateIndex in a fresh StateMachineMemory, so it is a position in the state
    // array and not an ID.
    transfer.Transfer(m_DefaultState, "m_DefaultState");
    // Sizes the weight array in the memory and the blend tree scratch, and bounds the search for
    // each state's trees.
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
}

template <class TransferFunction>
void LayerConstant::Transfer(TransferFunction& transfer)
{
    // Layers name their state machine by index, so the layer count and the state machine count
    // need not agree.
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
    transfer.Transfer(m_Binding, "m_Binding");
    // Stored as a signed int under the name the stored trees carry.
    transfer.Transfer(reinterpret_cast<int32_t&>(m_LayerBlendingMode), "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    transfer.Align();
}

// The root record. m_Values describes the parameters and m_DefaultValues holds their starting
// values; CreateControllerMemory builds its value array from the first and then copies the second
// over it.
template <class TransferFunction>
void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_LayerCount, m_LayerArray, "m_LayerCount", "m_LayerArray");
    TransferCountedArray(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineCount", "m_StateMachineArray");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_DefaultValues, "m_DefaultValues");
}
} // namespace gaitrix
