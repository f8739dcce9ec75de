// Arbitrary bytes as a stored animator controller. The first byte picks the
// reader (stream, the other byte order, or the type tree of the current
// layout); the rest is the controller's data. The controller then runs its
// check after loading; a constant it keeps is walked through every index the
// evaluation follows, and a controller memory is made from it; then a
// controller playable runs it for a few frames and answers every query. A constant
// with an index outside its table must be refused, never read past.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Tests/Fuzz/FuzzedObjectRead.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

namespace
{
using namespace gaitrix;

// Describes the layout of the class, so one tree made from an empty controller serves every input.
TypeTree* s_Tree = nullptr;
// One graph for the whole run. Each input adds its playable and takes it out again, so no input
// finds an earlier one's playable.
PlayableGraph* s_Graph = nullptr;

// The caller destroys the controller, after any playable that runs it is gone.
AnimatorController* NewController()
{
    return static_cast<AnimatorController*>(
        Object::CreateFromType(AnimatorController::GetTypeRecordStatic(), kInstanceIDNone, kMemAnimation, kCreateObjectDefault));
}

// Reads what the evaluation reads by index; a checked constant keeps every
// read inside its tables.
uint32_t WalkConstant(const ControllerConstant& constant, size_t clipCount)
{
    // Adding up the values gives every read a use; the caller drops the total.
    uint32_t sum = 0;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        // The walk tests none of the table indices it follows. One outside its table is read as it
        // stands, so the bad read itself shows the fault to a memory checker.
        const StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex];
        // Read without a look at m_StateConstantCount, so a constant that gets this far needs at
        // least one state in every machine a layer names.
        sum += machine.m_StateConstantArray[machine.m_DefaultState]->m_NameID;
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
            {
                const uint32_t destination = state.m_TransitionConstantArray[t]->m_DestinationState;
                // One number covers two tables. Below kSelectorDestination it is a state's index;
                // from there up it is a selector's, so kSelectorDestination + 2 means selector 2.
                sum += destination < kSelectorDestination ? machine.m_StateConstantArray[destination]->m_NameID
                                                          : machine.m_SelectorStateConstantArray[destination - kSelectorDestination]->m_FullPathID;
            }
            // A state may have no tree for the layer's motion set. The null test in the loop
            // condition then skips the nodes.
            const BlendTreeConstant* tree = GetBlendTreeForMotionSet(state, layer.m_StateMachineMotionSetIndex);
            for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
            {
                const BlendTreeNodeConstant& node = *tree->m_NodeArray[n];
                for (uint32_t c = 0; c < node.m_ChildIndicesCount; ++c)
                    sum += tree->m_NodeArray[node.m_ChildIndices[c]]->m_ClipID;
                // The clip table is not part of the constant, so no read here would go wrong on a
                // bad clip index and the trap reports it instead. With two clips, 0, 1 and
                // kNoBlendClip pass and 2 traps.
                if (node.m_ClipID != kNoBlendClip && node.m_ClipID >= clipCount)
                    __builtin_trap();
            }
        }
    }
    return sum;
}

// Every query and command of a playable that runs the controller, on every
// layer index and one either side.
void QueryThroughPlayable(AnimatorController& controller)
{
    AnimatorControllerPlayable* playable = s_Graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&controller);
    // Every parameter is set as a trigger, whatever its type, so the call also meets parameters
    // that are not triggers. This comes before the frames so that they can act on it.
    for (const AnimatorControllerParameter& parameter : playable->GetParameters())
        (void)playable->SetTrigger(static_cast<uint32_t>(AnimatorStringToHash(parameter.name.c_str())));
    // Three steps of 0.2 carry the machines 0.6 forward.
    for (int frame = 0; frame < 3; ++frame)
        playable->EvaluateStateMachines(0.2f);
    // Both ends lie outside the layers on purpose: with two layers the loop asks for -1, 0, 1 and
    // 2. CrossFade comes last for each layer and no frame is evaluated after it.
    for (int32_t layer = -1; layer <= playable->GetLayerCount(); ++layer)
    {
        AnimatorStateInfo state;
        AnimatorTransitionInfo transition;
        for (int32_t slot = 0; slot < 4; ++slot)
            (void)playable->GetAnimatorStateInfo(layer, slot, state);
        (void)playable->GetAnimatorTransitionInfo(layer, transition);
        (void)playable->GetLayerWeight(layer);
        (void)playable->GetLayerName(layer);
        (void)playable->HasState(layer, 0);
        (void)playable->CrossFade(layer, 0, -std::numeric_limits<float>::infinity(), 0.1f, 0.0f);
    }
    // The playable was given the controller, so it has to go before the caller destroys that. The
    // pending ones are destroyed at once, so that they do not pile up in the shared graph.
    s_Graph->DestroyPlayable(playable->GetHandle());
    s_Graph->DestroyPendingPlayables();
}

void WriteSeeds(const std::string& folder)
{
    using namespace controllerbuilder;
    Controller description;
    description.name = "Seed";
    description.clips = {0, 0};
    description.parameters = {{"Speed", 1, 0.5f}, {"Lives", 3, 0.0f, 3}, {"Grounded", 4}, {"Jump", 9}};
    StateMachine machine;
    machine.name = "Base Layer";
    // Move has a motion for both sets, first a blend on Speed over two children, then a single
    // clip. Idle has one for the first set only.
    machine.motionSetCount = 2;
    // Transitions give their destination by name, so "Move" and "Idle" here have to match the
    // names of the states.
    State idle{"Idle", {StateMotion{0}}, {Transition{"Go", "Move", {Condition{1, "Jump"}}}}};
    State move{"Move", {StateMotion{-1, "Speed", {BlendChild{0, 0.0f}, BlendChild{1, 1.0f}}}, StateMotion{1}}};
    move.transitions = {Transition{"", "Idle", {Condition{4, "Speed", 0.1f}}}};
    machine.states = {idle, move};
    machine.anyStateTransitions = {Transition{"Fall", "Idle", {Condition{2, "Grounded"}}}};
    description.stateMachines = {machine};
    // Both layers run the one machine above, so WalkConstant goes through it twice, each time with
    // that layer's motion set.
    description.layers = {Layer{"Base Layer"}, Layer{"Upper", 0, 1, 0.5f, true, true}};
    description.behaviours = {{0, "Idle", 0}};
    AnimatorController* controller = NewController();
    Build(description, *controller);
    WriteFuzzSeeds(folder, "walker", *controller, [&](SwappingWriteTransfer& w) { controller->Transfer(w); });
    Object::DestroyObjectImmediately(controller);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModelForTests();
    CreateDirectorManager();
    // The graph has to exist before the first input, as QueryThroughPlayable uses it without a
    // null test.
    s_Graph = GetDirectorManager()->CreateGraph();
    AnimatorController* controller = NewController();
    s_Tree = NewCurrentLayoutTree(*controller);
    Object::DestroyObjectImmediately(controller);
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader reader;
    std::vector<uint8_t> bytes;
    if (!SplitFuzzInput(data, size, reader, bytes))
        return 0;
    CapturedLog quiet;
    AnimatorController* controller = NewController();
    ReadFuzzedObject(reader, *s_Tree, bytes, *controller);
    controller->AwakeAfterLoad(0);
    // Null when the controller holds no constant. The walk and the memory are then skipped, but
    // the playable below still runs, so a controller without a constant is queried too.
    if (const ControllerConstant* constant = controller->GetControllerConstant())
    {
        (void)WalkConstant(*constant, controller->GetAnimationClips().size());
        // Declared ahead of the memory because creating and destroying it both need the same
        // allocator.
        memory::GaitrixAllocator allocator(kMemAnimation);
        DestroyControllerMemory(CreateControllerMemory(*constant, allocator), allocator);
    }
    QueryThroughPlayable(*controller);
    (void)controller->StringFromID(0);
    WriteStreamThrough([&](StreamWriteTransfer& w) { controller->VirtualTransfer(w); });
    Object::DestroyObjectImmediately(controller);
    return 0;
}
