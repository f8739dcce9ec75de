#pragma once
// The shared, read-only form of an animator controller: its layers, the state
// machines they play with their states, transitions and selectors, and the
// parameters with their defaults.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blend/BlendTreeData.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
// Each record's defaults are those a reader gives a record the stored data
// lacks; the stored forms are in ControllerConstantTransfer.h.
struct LayerConstant
{
    DECLARE_SERIALIZE(LayerConstant)
    uint32_t m_StateMachineIndex = 0; // kNoStateMachine for none
    uint32_t m_StateMachineMotionSetIndex = 0; // 0 for the machine's own layer, n for a synchronized layer's motion set n
    HumanPoseMask m_BodyMask{0, 0, 0};
    OffsetPtr<SkeletonMask> m_SkeletonMask; // may be null
    uint32_t m_Binding = 0; // the layer name's ID
    uint32_t m_LayerBlendingMode = 0; // kAdditiveLayerBlending adds; any other value overrides
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;
constexpr uint32_t kAdditiveLayerBlending = 1;

struct ConditionConstant
{
    DECLARE_SERIALIZE(ConditionConstant)
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0; // the parameter's ID
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

// Destinations below kSelectorDestination are state indexes; from it on they
// name a selector by its index.
constexpr uint32_t kSelectorDestination = 30000;

struct TransitionConstant
{
    DECLARE_SERIALIZE(TransitionConstant)
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0; // 0 none, 1 source, 2 destination, 3 source then destination, 4 destination then source
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

struct SelectorTransitionConstant
{
    DECLARE_SERIALIZE(SelectorTransitionConstant)
    uint32_t m_Destination = 0; // coded as a transition's destination
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    DECLARE_SERIALIZE(SelectorStateConstant)
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

struct StateConstant
{
    DECLARE_SERIALIZE(StateConstant)
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray; // one per motion set, -1 for none
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0; // parameter IDs: 0 for none
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

struct StateMachineConstant
{
    DECLARE_SERIALIZE(StateMachineConstant)
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
};

struct ControllerConstant
{
    DECLARE_SERIALIZE(ControllerConstant)
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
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
