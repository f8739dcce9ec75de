#include "Tests/Runtime/Animation/ControllerRuntime/StateMachineTestSupport.h"

#include <type_traits>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

using namespace gaitrix;

StateConstant& TestStateMachine::AddState(uint32_t clipID)
{
    StateConstant& state = m_States.emplace_back();
    const uint32_t index = static_cast<uint32_t>(m_States.size() - 1);
    state.m_NameID = 1000 + index;
    state.m_PathID = 3000 + index;
    state.m_FullPathID = 2000 + index;
    state.m_Speed = 1.0f;
    state.m_WriteDefaultValues = true;
    if (clipID != kNoBlendClip)
    {
        auto& nodes = m_NodeArrays.emplace_back(1);
        nodes[0] = &AddLeaf(clipID);
        SetTree(state, nodes);
    }
    m_StateRecords.push_back({&state, {}});
    return state;
}

StateConstant& TestStateMachine::AddDirectBlendState(const std::vector<uint32_t>& clipIDs, const std::vector<uint32_t>& parameterIDs)
{
    StateConstant& state = AddState();
    const uint32_t count = static_cast<uint32_t>(clipIDs.size());
    std::vector<uint32_t>& ids = m_IndexLists.emplace_back(parameterIDs);
    BlendDirectDataConstant& data = m_DirectData.emplace_back();
    data.m_ChildBlendEventIDCount = static_cast<uint32_t>(ids.size());
    data.m_ChildBlendEventIDArray = ids.data();
    data.m_NormalizedBlendValues = false;
    std::vector<uint32_t>& children = m_IndexLists.emplace_back();
    BlendTreeNodeConstant& root = m_Leaves.emplace_back();
    root.m_BlendType = kBlendDirect;
    root.m_BlendDirectData = &data;
    auto& nodes = m_NodeArrays.emplace_back(count + 1);
    nodes[0] = &root;
    for (uint32_t j = 0; j < count; ++j)
    {
        children.push_back(j + 1);
        nodes[j + 1] = &AddLeaf(clipIDs[j]);
    }
    root.m_ChildIndicesCount = count;
    root.m_ChildIndices = children.data();
    SetTree(state, nodes);
    return state;
}

BlendTreeNodeConstant& TestStateMachine::AddLeaf(uint32_t clipID)
{
    BlendTreeNodeConstant& leaf = m_Leaves.emplace_back();
    leaf.m_BlendType = kBlend1d;
    leaf.m_ClipID = clipID;
    leaf.m_Duration = 1.0f;
    return leaf;
}

void TestStateMachine::SetTree(StateConstant& state, std::vector<OffsetPtr<BlendTreeNodeConstant>>& nodes)
{
    BlendTreeConstant& tree = m_Trees.emplace_back();
    tree.m_NodeCount = static_cast<uint32_t>(nodes.size());
    tree.m_NodeArray = nodes.data();
    auto& trees = m_TreeArrays.emplace_back(1);
    trees[0] = &tree;
    int32_t& treeIndex = m_TreeIndexes.emplace_back(0);
    state.m_BlendTreeConstantIndexCount = 1;
    state.m_BlendTreeConstantIndexArray = &treeIndex;
    state.m_BlendTreeCount = 1;
    state.m_BlendTreeConstantArray = trees.data();
}

std::vector<OffsetPtr<ConditionConstant>>& TestStateMachine::ConditionArray(const std::vector<ConditionConstant>& conditions)
{
    auto& pointers = m_ConditionArrays.emplace_back(conditions.size());
    for (size_t i = 0; i < conditions.size(); ++i)
        pointers[i] = &m_Conditions.emplace_back(conditions[i]);
    return pointers;
}

template <class T>
std::vector<OffsetPtr<T>>& TestStateMachine::PointerArray(const std::vector<T*>& records)
{
    std::vector<OffsetPtr<T>>* pointers = nullptr;
    if constexpr (std::is_same_v<T, TransitionConstant>)
        pointers = &m_TransitionArrays.emplace_back(records.size());
    else if constexpr (std::is_same_v<T, SelectorTransitionConstant>)
        pointers = &m_SelectorTransitionArrays.emplace_back(records.size());
    else if constexpr (std::is_same_v<T, StateConstant>)
        pointers = &m_StateArrays.emplace_back(records.size());
    else
        pointers = &m_SelectorArrays.emplace_back(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        (*pointers)[i] = records[i];
    return *pointers;
}

TransitionConstant& TestStateMachine::AddTransition(int32_t from, uint32_t destination, std::vector<ConditionConstant> conditions)
{
    TransitionConstant& transition = m_Transitions.emplace_back();
    transition.m_DestinationState = destination;
    transition.m_ConditionConstantCount = static_cast<uint32_t>(conditions.size());
    transition.m_ConditionConstantArray = ConditionArray(conditions).data();
    transition.m_TransitionDuration = 0.5f;
    transition.m_InterruptionSource = 0;
    // Unordered unless a case orders it (a new record's default is ordered).
    transition.m_OrderedInterruption = false;
    if (from == kAnyState)
        m_AnyState.push_back(&transition);
    else
        m_StateRecords[from].transitions.push_back(&transition);
    return transition;
}

uint32_t TestStateMachine::AddSelector(bool entry, uint32_t fullPathID)
{
    SelectorStateConstant& selector = m_Selectors.emplace_back();
    selector.m_IsEntry = entry;
    selector.m_FullPathID = fullPathID;
    m_SelectorRecords.push_back({&selector, {}});
    return kSelectorDestination + static_cast<uint32_t>(m_SelectorRecords.size() - 1);
}

void TestStateMachine::AddSelectorTransition(uint32_t selector, uint32_t destination, std::vector<ConditionConstant> conditions)
{
    SelectorTransitionConstant& transition = m_SelectorTransitions.emplace_back();
    transition.m_Destination = destination;
    transition.m_ConditionConstantCount = static_cast<uint32_t>(conditions.size());
    transition.m_ConditionConstantArray = ConditionArray(conditions).data();
    m_SelectorRecords[selector - kSelectorDestination].transitions.push_back(&transition);
}

const StateMachineConstant& TestStateMachine::Build()
{
    std::vector<StateConstant*> states;
    for (StateRecord& record : m_StateRecords)
    {
        record.state->m_TransitionConstantCount = static_cast<uint32_t>(record.transitions.size());
        record.state->m_TransitionConstantArray = PointerArray(record.transitions).data();
        states.push_back(record.state);
    }
    std::vector<SelectorStateConstant*> selectors;
    for (SelectorRecord& record : m_SelectorRecords)
    {
        record.selector->m_TransitionConstantCount = static_cast<uint32_t>(record.transitions.size());
        record.selector->m_TransitionConstantArray = PointerArray(record.transitions).data();
        selectors.push_back(record.selector);
    }
    m_Machine.m_StateConstantCount = static_cast<uint32_t>(states.size());
    m_Machine.m_StateConstantArray = PointerArray(states).data();
    m_Machine.m_AnyStateTransitionConstantCount = static_cast<uint32_t>(m_AnyState.size());
    m_Machine.m_AnyStateTransitionConstantArray = PointerArray(m_AnyState).data();
    m_Machine.m_SelectorStateConstantCount = static_cast<uint32_t>(selectors.size());
    m_Machine.m_SelectorStateConstantArray = PointerArray(selectors).data();
    m_Machine.m_MotionSetCount = 1;
    return m_Machine;
}

StateMachineHarness::StateMachineHarness(const StateMachineConstant& machine, AnimationClip* const* clips, uint32_t clipCount)
    : constant(machine)
{
    values = CreateValueArray(&parameters.constant, allocator);
    clipSet = CreateClipSetCurveIndices(clipCount, allocator);
    for (uint32_t i = 0; i < clipCount; ++i)
        clipSet->entries[i].clip = clips[i];
    memory = CreateStateMachineMemory(constant, allocator);
    scratch = CreateStateMachineScratch(constant, LargestBlendTreeNodeCount(constant), allocator);
    scratch->values = &parameters.constant;
    scratch->triggerResets = triggerResets;
    output = CreateStateMachineFrameOutput(constant, 0, allocator);
    output->playables = mixers;
    StateMachineBehaviourMessenger::Init(messenger, &sender);
    input.clips = clipSet;
    input.values = values;
    input.motionSetWeights = motionSetWeights;
    input.request = &request;
    input.evaluationPhase = 2;
    input.messenger = &messenger;
}

StateMachineHarness::~StateMachineHarness()
{
    for (uint32_t i = 0; i < clipSet->entryCount; ++i)
        clipSet->entries[i].clip = nullptr;
    DestroyClipSetCurveIndices(clipSet, allocator);
    DestroyValueArray(values, allocator);
    DestroyStateMachineMemory(memory, allocator);
    DestroyStateMachineScratch(scratch, allocator);
    allocator.Free(output);
}

void StateMachineHarness::Run(float deltaTime)
{
    input.deltaTime = deltaTime;
    EvaluateStateMachine(constant, input, *output, *memory, *scratch);
}

void StateMachineHarness::Start(float deltaTime)
{
    input.deltaTime = deltaTime;
    StartStateMachine(constant, input, *output, *memory, *scratch);
}
