#pragma once
// The shared, read-only form of an animator controller: its layers, the state
// machines they play, and the parameters with their defaults. Only the fields
// the controller's runtime records are built from are listed so far.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blend/BlendTreeData.h"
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

struct StateConstant
{
    uint32_t m_BlendTreeConstantIndexCount;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray; // one per motion set, -1 for none
    uint32_t m_BlendTreeCount;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID;
    uint32_t m_PathID;
    uint32_t m_FullPathID;
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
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
} // namespace gaitrix
