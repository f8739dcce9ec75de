#pragma once
// The shared, read-only form of an animator controller: its layers, the state
// machines they play with their states, transitions and selectors, and the
// parameters with their defaults.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blend/BlendTreeData.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
struct LayerConstant
{
    uint32_t m_StateMachineIndex;
    uint32_t m_StateMachineMotionSetIndex;
    uint32_t m_Binding; // the layer name's ID
    uint32_t m_LayerBlendingMode;
    float m_DefaultWeight;
    bool m_IKPass;
    bool m_SyncedLayerAffectsTiming;
};

struct ConditionConstant
{
    uint32_t m_ConditionMode;
    uint32_t m_EventID; // the parameter's ID
    float m_EventThreshold;
    float m_ExitTime;
};

// Destinations below kSelectorDestination are state indexes; from it on they
// name a selector by its index.
constexpr uint32_t kSelectorDestination = 30000;

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState;
    uint32_t m_FullPathID;
    uint32_t m_ID;
    uint32_t m_UserID;
    float m_TransitionDuration;
    float m_TransitionOffset;
    float m_ExitTime;
    bool m_HasExitTime;
    bool m_HasFixedDuration;
    int32_t m_InterruptionSource; // 0 none, 1 source, 2 destination, 3 source then destination, 4 destination then source
    bool m_OrderedInterruption;
    bool m_CanTransitionToSelf;
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination; // coded as a transition's destination
    uint32_t m_ConditionConstantCount;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID;
    bool m_IsEntry;
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray; // one per motion set, -1 for none
    uint32_t m_BlendTreeCount;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID;
    uint32_t m_PathID;
    uint32_t m_FullPathID;
    uint32_t m_TagID;
    uint32_t m_SpeedParamID; // parameter IDs: 0 for none
    uint32_t m_MirrorParamID;
    uint32_t m_CycleOffsetParamID;
    float m_Speed;
    float m_CycleOffset;
    bool m_IKOnFeet;
    bool m_WriteDefaultValues;
    bool m_Loop;
    bool m_Mirror;
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState;
    uint32_t m_MotionSetCount;
};

struct ControllerConstant
{
    uint32_t m_LayerCount;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// The blend tree a state plays in a motion set, or null when it plays none
// there (an index of -1, or one past the state's trees).
const BlendTreeConstant* GetBlendTreeForMotionSet(const StateConstant& state, uint32_t motionSetIndex);

// For constants built at run time rather than read from an asset; null does
// nothing. A state or state machine frees its three arrays and itself, not
// what they point at; a controller root its state machine and layer arrays.
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator);
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);
void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator);
void DestroyControllerConstantRoot(ControllerConstant* controller, memory::Allocator& allocator);
// The controller made to play one motion: one layer, state machine, state
// and blend tree, with its parameters.
void DestroyOneMotionControllerConstant(ControllerConstant* controller, memory::Allocator& allocator);
} // namespace gaitrix
