/*
 * Compiles a plain description of an animator controller into the constant data and side tables
 * held by a runtime controller. Build sets the order: it adds the clips, has one ConstantWriter
 * allocate the tree of constants from the controller's own allocator, measures that allocator,
 * groups the behaviours, and runs the after-load step last. The writer walks the description from
 * the top down, from machines to states to transitions and blend trees. References between parts
 * become array indices, so the vectors keep their order. Texts become name IDs, and writing most
 * of them also fills the controller's string table.
 */
#include "Tools/ControllerBuilder/ControllerBuilder.h"

#include <map>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace controllerbuilder
{
namespace
{
using namespace gaitrix;

// Writes one description into one controller. It holds references to both, so they must outlive
// the writer, and what it builds lives in the controller's allocator rather than in the writer.
class ConstantWriter
{
public:
    ConstantWriter(const Controller& description, AnimatorController& controller)
        : m_Description(description), m_Controller(controller), m_Allocator(controller.GetAllocator())
    {
    }

    // Writes the parameters, then the state machines, then the layers. A layer refers to its
    // machine by position in the description, which works because the machine array is filled in
    // that same order.
    ControllerConstant* Write()
    {
        ControllerConstant* constant = m_Allocator.Construct<ControllerConstant>();
        WriteParameters(*constant);
        constant->m_StateMachineCount = static_cast<uint32_t>(m_Description.stateMachines.size());
        constant->m_StateMachineArray = Slots<StateMachineConstant>(m_Description.stateMachines.size());
        for (size_t i = 0; i < m_Description.stateMachines.size(); ++i)
            constant->m_StateMachineArray[i] = WriteStateMachine(m_Description.stateMachines[i]);
        constant->m_LayerCount = static_cast<uint32_t>(m_Description.layers.size());
        constant->m_LayerArray = Slots<LayerConstant>(m_Description.layers.size());
        for (size_t i = 0; i < m_Description.layers.size(); ++i)
            constant->m_LayerArray[i] = WriteLayer(m_Description.layers[i]);
        return constant;
    }

    // Hashes a text and also records it in the controller's string table, so the ID can be turned
    // back into text. Places that call NameID directly get the same ID but add no table entry. It
    // is public because WriteBehaviours needs it once the constant is written.
    uint32_t Name(const std::string& text)
    {
        const uint32_t id = NameID(text);
        m_Controller.m_TOS.emplace(id, core::string(text.c_str()));
        return id;
    }

private:
    // Allocates the pointer array alone. The caller then assigns each slot, using the same count
    // that it stored beside the array.
    template <class T>
    OffsetPtr<T>* Slots(size_t count)
    {
        return m_Allocator.ConstructArray<OffsetPtr<T>>(count);
    }

    // Copies a vector into the controller's allocator. The callers pass local vectors that are
    // gone when they return, so the constant must not point into them.
    template <class T>
    T* Values(const std::vector<T>& values)
    {
        T* array = m_Allocator.ConstructArray<T>(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            array[i] = values[i];
        return array;
    }

    // Works in two passes, because a default can only be stored once its parameter has a slot and
    // the value arrays exist.
    void WriteParameters(ControllerConstant& constant)
    {
        const uint32_t count = static_cast<uint32_t>(m_Description.parameters.size());
        ValueArrayConstant* values = m_Allocator.Construct<ValueArrayConstant>();
        values->m_Count = count;
        values->m_ValueArray = m_Allocator.ConstructArray<ValueConstant>(count);
        uint32_t floats = 0, ints = 0, bools = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            const Parameter& parameter = m_Description.parameters[i];
            ValueConstant& value = values->m_ValueArray[i];
            value.m_ID = Name(parameter.name);
            value.m_Type = parameter.type;
            // Slots are counted separately for each storage type, and whatever is neither float
            // nor integer goes with the bools, triggers included. Parameters of type float, bool,
            // float, trigger get the indices 0, 0, 1, 1.
            value.m_Index = parameter.type == kFloatType ? floats++ : parameter.type == kIntType ? ints++ : bools++;
        }
        // The default array is created from the value descriptions, so their types and indices
        // must be complete before this call.
        ValueArray* defaults = CreateValueArray(values, m_Allocator);
        for (uint32_t i = 0; i < count; ++i)
        {
            const Parameter& parameter = m_Description.parameters[i];
            const uint32_t slot = values->m_ValueArray[i].m_Index;
            // The branches must sort types exactly as the index assignment above does, or a
            // default lands in another parameter's slot. A trigger takes its default from
            // defaultBool.
            if (parameter.type == kFloatType)
                defaults->m_FloatValues[slot] = parameter.defaultFloat;
            else if (parameter.type == kIntType)
                defaults->m_IntValues[slot] = parameter.defaultInt;
            else
                defaults->m_BoolValues[slot] = parameter.defaultBool;
        }
        constant.m_Values = values;
        constant.m_DefaultValues = defaults;
    }

    LayerConstant* WriteLayer(const Layer& layer)
    {
        LayerConstant* constant = m_Allocator.Construct<LayerConstant>();
        constant->m_StateMachineIndex = layer.stateMachine;
        // Layers can share one machine and differ by motion set. Motion set 1 stands for the
        // second entry of the blend tree index array that WriteState makes for each state.
        constant->m_StateMachineMotionSetIndex = layer.motionSet;
        // The description has no body mask of its own, so each layer gets the full one.
        constant->m_BodyMask = HumanPoseMask::Full();
        constant->m_Binding = Name(layer.name);
        constant->m_LayerBlendingMode = layer.additive ? kAdditiveLayerBlending : 0;
        constant->m_DefaultWeight = layer.defaultWeight;
        constant->m_SyncedLayerAffectsTiming = layer.syncedLayerAffectsTiming;
        constant->m_IKPass = layer.ikPass;
        return constant;
    }

    // Finds a state by its bare name, without the machine's prefix. With duplicate names the first
    // one wins, and an unknown name gives 0, which cannot be told apart from a match on the first
    // state.
    uint32_t StateIndex(const StateMachine& machine, const std::string& name) const
    {
        for (size_t i = 0; i < machine.states.size(); ++i)
        {
            if (machine.states[i].name == name)
                return static_cast<uint32_t>(i);
        }
        return 0;
    }

    // Compiles a transition of a state or of the any-state list. The source is used only as text
    // for the path, while the destination is also resolved to an index within the same machine.
    TransitionConstant* WriteTransition(const StateMachine& machine, const std::string& source, const Transition& transition)
    {
        TransitionConstant* constant = m_Allocator.Construct<TransitionConstant>();
        constant->m_ConditionConstantCount = static_cast<uint32_t>(transition.conditions.size());
        constant->m_ConditionConstantArray = Slots<ConditionConstant>(transition.conditions.size());
        for (size_t i = 0; i < transition.conditions.size(); ++i)
        {
            ConditionConstant* condition = m_Allocator.Construct<ConditionConstant>();
            condition->m_ConditionMode = transition.conditions[i].mode;
            // Hashed without a table entry: a parameter of the description already got one in
            // WriteParameters, which runs before any transition is written.
            condition->m_EventID = NameID(transition.conditions[i].parameter);
            condition->m_EventThreshold = transition.conditions[i].threshold;
            constant->m_ConditionConstantArray[i] = condition;
        }
        constant->m_DestinationState = StateIndex(machine, transition.destination);
        // For machine "Base Layer", source "Idle" and destination "Walk" the text is "Base
        // Layer.Idle -> Base Layer.Walk". It keeps the destination as written, even where
        // StateIndex fell back to 0.
        constant->m_FullPathID = Name(machine.name + "." + source + " -> " + machine.name + "." + transition.destination);
        // An unnamed transition gets ID 0 rather than the hash of an empty text, and the user ID
        // follows it.
        constant->m_ID = transition.name.empty() ? 0 : Name(transition.name);
        constant->m_UserID = constant->m_ID;
        constant->m_TransitionDuration = transition.duration;
        constant->m_TransitionOffset = transition.offset;
        constant->m_ExitTime = transition.exitTime;
        constant->m_HasExitTime = transition.hasExitTime;
        constant->m_HasFixedDuration = transition.fixedDuration;
        constant->m_CanTransitionToSelf = transition.canTransitionToSelf;
        return constant;
    }

    // Makes a node that plays one clip, given by its index in the controller's clip list. The cast
    // to unsigned turns a blend child left at -1 into 0xFFFFFFFF.
    BlendTreeNodeConstant* Leaf(int32_t clip)
    {
        BlendTreeNodeConstant* node = m_Allocator.Construct<BlendTreeNodeConstant>();
        node->m_ClipID = static_cast<uint32_t>(clip);
        // The leaf plays at its clip's own pace: the state lasts the clip's length.
        node->m_Duration = 1.0f;
        return node;
    }

    // Builds either a single leaf or a root with one level of leaves. When there are children, the
    // motion's own clip is ignored. WriteState has already skipped motions with neither, so the
    // single leaf gets a clip index of 0 or more.
    BlendTreeConstant* WriteBlendTree(const StateMotion& motion)
    {
        BlendTreeConstant* tree = m_Allocator.Construct<BlendTreeConstant>();
        if (motion.children.empty())
        {
            tree->m_NodeCount = 1;
            tree->m_NodeArray = Slots<BlendTreeNodeConstant>(1);
            tree->m_NodeArray[0] = Leaf(motion.clip);
            return tree;
        }
        const size_t childCount = motion.children.size();
        tree->m_NodeCount = static_cast<uint32_t>(childCount + 1);
        // Node 0 is the root and child i sits at node i + 1. Three children make four nodes, and
        // the root's child indices are 1, 2, 3.
        tree->m_NodeArray = Slots<BlendTreeNodeConstant>(childCount + 1);
        BlendTreeNodeConstant* root = m_Allocator.Construct<BlendTreeNodeConstant>();
        root->m_BlendType = kBlend1d;
        root->m_BlendEventID = NameID(motion.blendParameter);
        std::vector<uint32_t> children;
        std::vector<float> thresholds;
        for (size_t i = 0; i < childCount; ++i)
        {
            children.push_back(static_cast<uint32_t>(i + 1));
            // Thresholds stay in the order of the children, since entry i of both arrays describes
            // the same child. Nothing is sorted here.
            thresholds.push_back(motion.children[i].threshold);
            tree->m_NodeArray[i + 1] = Leaf(motion.children[i].clip);
        }
        root->m_ChildIndicesCount = static_cast<uint32_t>(childCount);
        root->m_ChildIndices = Values(children);
        root->m_Blend1dData = m_Allocator.Construct<Blend1dDataConstant>();
        root->m_Blend1dData->m_ChildThresholdCount = static_cast<uint32_t>(childCount);
        root->m_Blend1dData->m_ChildThresholdArray = Values(thresholds);
        tree->m_NodeArray[0] = root;
        return tree;
    }

    StateConstant* WriteState(const StateMachine& machine, const State& state)
    {
        StateConstant* constant = m_Allocator.Construct<StateConstant>();
        constant->m_TransitionConstantCount = static_cast<uint32_t>(state.transitions.size());
        constant->m_TransitionConstantArray = Slots<TransitionConstant>(state.transitions.size());
        for (size_t i = 0; i < state.transitions.size(); ++i)
            constant->m_TransitionConstantArray[i] = WriteTransition(machine, state.name, state.transitions[i]);
        // One entry per motion set of the machine, with -1 meaning that the state plays nothing
        // there. Motions beyond the machine's count are dropped, and missing ones keep their -1.
        std::vector<int32_t> indices(machine.motionSetCount, -1);
        std::vector<BlendTreeConstant*> trees;
        for (size_t m = 0; m < state.motions.size() && m < machine.motionSetCount; ++m)
        {
            const StateMotion& motion = state.motions[m];
            if (motion.clip < 0 && motion.children.empty())
                continue;
            // The index is taken before the push, so it names the tree about to be added. With
            // three motion sets of which the middle one is empty, the indices become 0, -1, 1 and
            // two trees are stored.
            indices[m] = static_cast<int32_t>(trees.size());
            trees.push_back(WriteBlendTree(motion));
        }
        constant->m_BlendTreeConstantIndexCount = static_cast<uint32_t>(indices.size());
        constant->m_BlendTreeConstantIndexArray = Values(indices);
        constant->m_BlendTreeCount = static_cast<uint32_t>(trees.size());
        constant->m_BlendTreeConstantArray = Slots<BlendTreeConstant>(trees.size());
        for (size_t i = 0; i < trees.size(); ++i)
            constant->m_BlendTreeConstantArray[i] = trees[i];
        const std::string path = machine.name + "." + state.name;
        constant->m_NameID = Name(state.name);
        constant->m_PathID = Name(path);
        constant->m_FullPathID = constant->m_PathID;
        constant->m_TagID = state.tag.empty() ? 0 : Name(state.tag);
        // As with conditions, the speed parameter is only hashed, and 0 stands for no parameter.
        constant->m_SpeedParamID = state.speedParameter.empty() ? 0 : NameID(state.speedParameter);
        constant->m_Speed = state.speed;
        constant->m_Loop = state.loop;
        return constant;
    }

    StateMachineConstant* WriteStateMachine(const StateMachine& machine)
    {
        StateMachineConstant* constant = m_Allocator.Construct<StateMachineConstant>();
        constant->m_StateConstantCount = static_cast<uint32_t>(machine.states.size());
        constant->m_StateConstantArray = Slots<StateConstant>(machine.states.size());
        for (size_t i = 0; i < machine.states.size(); ++i)
            constant->m_StateConstantArray[i] = WriteState(machine, machine.states[i]);
        constant->m_AnyStateTransitionConstantCount = static_cast<uint32_t>(machine.anyStateTransitions.size());
        constant->m_AnyStateTransitionConstantArray = Slots<TransitionConstant>(machine.anyStateTransitions.size());
        // "Any State" merely fills the source part of the path, giving for example "Base Layer.Any
        // State -> Base Layer.Walk".
        for (size_t i = 0; i < machine.anyStateTransitions.size(); ++i)
            constant->m_AnyStateTransitionConstantArray[i] = WriteTransition(machine, "Any State", machine.anyStateTransitions[i]);
        constant->m_DefaultState = machine.defaultState.empty() ? 0 : StateIndex(machine, machine.defaultState);
        // The same count sizes the index array of each state in WriteState, so the two agree.
        constant->m_MotionSetCount = machine.motionSetCount;
        return constant;
    }

    const Controller& m_Description;
    AnimatorController& m_Controller;
    memory::ChainedAllocator& m_Allocator;
};

// The behaviours grouped by (state, layer), the groups sorted by state ID
// and then layer, as the lookups bisect them.
void WriteBehaviours(const Controller& description, ConstantWriter& names, AnimatorController& controller)
{
    // The map iterates its keys in ascending order, which yields the sorted groups. The layer
    // belongs to the key because two layers sharing a machine produce the same state ID.
    std::map<std::pair<uint32_t, int32_t>, std::vector<uint32_t>> groups;
    for (size_t i = 0; i < description.behaviours.size(); ++i)
    {
        const Behaviour& behaviour = description.behaviours[i];
        // The checked access throws std::out_of_range for a layer or machine index that does not
        // exist.
        const Layer& layer = description.layers.at(behaviour.layer);
        const uint32_t state = names.Name(description.stateMachines.at(layer.stateMachine).name + "." + behaviour.state);
        groups[{state, static_cast<int32_t>(behaviour.layer)}].push_back(static_cast<uint32_t>(i));
        // Behaviour i must land at position i, because the groups store i as its index. This
        // relies on the controller's list being empty at the start.
        controller.m_StateMachineBehaviours.push_back(PPtr<VurdelBehaviour>(behaviour.object));
    }
    StateMachineBehaviourVectorDescription& ranges = controller.m_StateMachineBehaviourVectorDescription;
    for (const auto& [key, indices] : groups)
    {
        // A range is a start and a count into one flat index list. If behaviours 0 and 2 share the
        // first group and 1 is in the second, the list is 0, 2, 1 and the ranges are (0, 2) and
        // (2, 1).
        const uint32_t start = static_cast<uint32_t>(ranges.m_StateMachineBehaviourIndices.size());
        ranges.m_StateMachineBehaviourRanges.push_back({StateKey{key.first, key.second}, StateRange{start, static_cast<uint32_t>(indices.size())}});
        for (uint32_t index : indices)
            ranges.m_StateMachineBehaviourIndices.push_back(index);
    }
}

// Sums the capacity of the allocator's blocks, so unused space at the end of a block counts too.
uint32_t AllocatedBytes(const memory::ChainedAllocator& allocator)
{
    size_t bytes = 0;
    for (const memory::ChainedAllocator::Block* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        bytes += block->capacity;
    return static_cast<uint32_t>(bytes);
}
} // namespace

uint32_t NameID(const std::string& text) { return gaitrix::ComputeNameID(text.data(), text.size()); }

Controller OneStateController(const std::string& name, const std::string& stateName, InstanceID clip, bool loop)
{
    Controller description;
    description.name = name;
    description.clips = {clip};
    StateMachine machine;
    machine.name = "Base Layer";
    State state;
    state.name = stateName;
    // The 0 is the clip index, pointing at the single clip added above. The default state stays
    // empty and so resolves to state 0, the only one.
    state.motions = {StateMotion{0}};
    state.loop = loop;
    machine.states = {state};
    description.stateMachines = {machine};
    description.layers = {Layer{"Base Layer"}};
    return description;
}

void Build(const Controller& description, AnimatorController& controller)
{
    controller.SetName(description.name.c_str());
    // Leaves refer to clips by position, so the clips must go in unsorted and into an empty list.
    for (InstanceID clip : description.clips)
        controller.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
    ConstantWriter writer(description, controller);
    controller.m_Controller = writer.Write();
    // Must follow Write, which is what fills the allocator.
    controller.m_ControllerSize = AllocatedBytes(controller.GetAllocator());
    WriteBehaviours(description, writer, controller);
    controller.m_MultiThreadedStateMachine = description.multiThreaded;
    // Runs last, since it works on the finished constant.
    controller.AwakeAfterLoad(0);
}
} // namespace controllerbuilder
