#pragma once
// State machine constants built in code for the state machine suites, and a
// harness that runs one with its memory, scratch, output and fake mixers.
#include <deque>
#include <vector>

#include "Runtime/Animation/ControllerRuntime/StateMachineEvaluation.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Tests/Runtime/Animation/ControllerRuntime/StateMachineFakes.h"
#include "Tests/Runtime/Animation/Gaitrix/Values/ValueTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"

// Parameters of every test machine: float 100, int 101, bool 102 and the
// triggers 103 and 104 (bool slots 0, 1 and 2).
constexpr uint32_t kFloatParameter = 100;
constexpr uint32_t kIntParameter = 101;
constexpr uint32_t kBoolParameter = 102;
constexpr uint32_t kTrigger = 103;
constexpr uint32_t kOtherTrigger = 104;

inline gaitrix::ConditionConstant Condition(uint32_t mode, uint32_t parameter, float threshold = 0.0f)
{
    return gaitrix::ConditionConstant{mode, parameter, threshold, 0.0f};
}

// States each play one clip in motion set 0 (or nothing); transitions, any
// state transitions and selectors are added in their list order. Records
// live in deques so that the self-relative pointers between them stay valid.
class TestStateMachine
{
public:
    static constexpr int32_t kAnyState = -1;

    TestStateMachine(const TestStateMachine&) = delete;
    TestStateMachine() = default;

    // The state's name ID is 1000 + its index, its full path ID 2000 + it.
    gaitrix::StateConstant& AddState(uint32_t clipID = gaitrix::kNoBlendClip);
    // A state whose motion set 0 is a direct blend tree: leaf j plays clip
    // IDs[j] at the float parameter parameterIDs[j] (kNoBlendParameter: 0).
    gaitrix::StateConstant& AddDirectBlendState(const std::vector<uint32_t>& clipIDs, const std::vector<uint32_t>& parameterIDs);
    gaitrix::TransitionConstant& AddTransition(int32_t from, uint32_t destination, std::vector<gaitrix::ConditionConstant> conditions = {});
    // The destination code of the new selector.
    uint32_t AddSelector(bool entry, uint32_t fullPathID);
    void AddSelectorTransition(uint32_t selector, uint32_t destination, std::vector<gaitrix::ConditionConstant> conditions = {});
    const gaitrix::StateMachineConstant& Build();

private:
    struct StateRecord
    {
        gaitrix::StateConstant* state;
        std::vector<gaitrix::TransitionConstant*> transitions;
    };
    struct SelectorRecord
    {
        gaitrix::SelectorStateConstant* selector;
        std::vector<gaitrix::SelectorTransitionConstant*> transitions;
    };
    gaitrix::BlendTreeNodeConstant& AddLeaf(uint32_t clipID);
    // Makes the nodes the state's one blend tree, for motion set 0.
    void SetTree(gaitrix::StateConstant& state, std::vector<gaitrix::OffsetPtr<gaitrix::BlendTreeNodeConstant>>& nodes);
    std::vector<gaitrix::OffsetPtr<gaitrix::ConditionConstant>>& ConditionArray(const std::vector<gaitrix::ConditionConstant>& conditions);
    template <class T>
    std::vector<gaitrix::OffsetPtr<T>>& PointerArray(const std::vector<T*>& records);

    std::deque<gaitrix::StateConstant> m_States;
    std::deque<gaitrix::TransitionConstant> m_Transitions;
    std::deque<gaitrix::ConditionConstant> m_Conditions;
    std::deque<gaitrix::SelectorStateConstant> m_Selectors;
    std::deque<gaitrix::SelectorTransitionConstant> m_SelectorTransitions;
    std::deque<gaitrix::BlendTreeNodeConstant> m_Leaves; // and inner nodes
    std::deque<gaitrix::BlendDirectDataConstant> m_DirectData;
    std::deque<std::vector<uint32_t>> m_IndexLists;
    std::deque<gaitrix::BlendTreeConstant> m_Trees;
    std::deque<int32_t> m_TreeIndexes;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::BlendTreeNodeConstant>>> m_NodeArrays;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>>> m_TreeArrays;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::ConditionConstant>>> m_ConditionArrays;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::TransitionConstant>>> m_TransitionArrays;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::SelectorTransitionConstant>>> m_SelectorTransitionArrays;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::StateConstant>>> m_StateArrays;
    std::deque<std::vector<gaitrix::OffsetPtr<gaitrix::SelectorStateConstant>>> m_SelectorArrays;
    std::vector<StateRecord> m_StateRecords;
    std::vector<gaitrix::TransitionConstant*> m_AnyState;
    std::vector<SelectorRecord> m_SelectorRecords;
    gaitrix::StateMachineConstant m_Machine{};
};

// One state machine's runtime records over clips of 1 s (clip IDs 0, 1, 2),
// one motion set at weight 1, a messenger over a fake sender, phase 2.
class StateMachineHarness
{
public:
    StateMachineHarness(const gaitrix::StateMachineConstant& constant, AnimationClip* const* clips, uint32_t clipCount);
    ~StateMachineHarness();
    StateMachineHarness(const StateMachineHarness&) = delete;

    void Run(float deltaTime);
    void Start(float deltaTime);

    bool& Bool(uint32_t slot) { return values->m_BoolValues[slot]; }
    float& Float() { return values->m_FloatValues[0]; }
    int32_t& Int() { return values->m_IntValues[0]; }

    const gaitrix::StateMachineConstant& constant;
    CountingAllocator allocator;
    TestValueConstant parameters{gaitrix::kFloatType, gaitrix::kIntType, gaitrix::kBoolType, gaitrix::kTriggerType, gaitrix::kTriggerType};
    gaitrix::ValueArray* values = nullptr;
    bool triggerResets[3] = {};
    gaitrix::ClipSetCurveIndices* clipSet = nullptr;
    gaitrix::StateMachineMemory* memory = nullptr;
    gaitrix::StateMachineScratch* scratch = nullptr;
    gaitrix::StateMachineFrameOutput* output = nullptr;
    FakeStateMachineMixer mixer;
    IStateMachineMixer* mixers[1] = {&mixer};
    float motionSetWeights[1] = {1.0f};
    gaitrix::StateRequest request{};
    FakeBehaviourSender sender;
    StateMachineBehaviourMessenger messenger;
    gaitrix::StateMachineInput input;
};
