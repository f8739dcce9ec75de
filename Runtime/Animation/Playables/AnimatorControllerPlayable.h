#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"

class AnimationLayerMixerPlayable;
class AnimationMixerPlayable;
class IStateMachineMixer;
class ControllerStateMachineMixer;
class RuntimeAnimatorController;
struct FrameData;
class VurdelBehaviour;
struct AnimatorClipInfo;
struct AnimatorStateInfo;
struct GenericBinding;
namespace gaitrix
{
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerScratch;
struct LayerConstant;
struct StateMachineConstant;
struct StateMachineInput;
struct StateMachineMemory;
struct StateMachineFrameOutput;
struct ValueArray;
template <class T>
class OffsetPtr;
} // namespace gaitrix

// Results of the parameter operations, a bit set so one report can name
// several problems.
enum AnimatorParameterStatus : int32_t
{
    kParameterSucceeded = 1,
    kParameterMismatchedType = 2,
    kParameterDoesNotExist = 4,
    kAnimatorNotInitialized = 8,
    kParameterIsControlledByCurve = 16,
};

// The transition a layer runs, as scripts see it.
struct AnimatorTransitionInfo
{
    int32_t fullPathHash = 0;
    int32_t userNameHash = 0;
    int32_t nameHash = 0;
    float normalizedTime = 0.0f;
    bool anyState = false;
    int32_t transitionType = 0;
};

// A controller's parameter with its default, as scripts list them.
struct AnimatorControllerParameter
{
    core::string name;
    int32_t type = 1;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

// The name hash of controllers and animators: the CRC-32 of the UTF-8 bytes
// as a signed integer, 0 for no text.
int32_t AnimatorStringToHash(const char* text, size_t length);
int32_t AnimatorStringToHash(const char* text);

// The playable that runs one controller asset: it owns the controller's
// run-time blocks (input with the per-layer goto requests, memory, workspace),
// the graph of mixers its state machines drive and the instances of the
// controller's state machine behaviours, evaluates the state machines every
// frame, and answers the queries and commands of scripts and the animator
// about parameters, layers, states, transitions and clips. Every problem a query meets is
// a warning with the controller as the related object and a neutral result.
// Main thread, except the evaluation the director runs.
class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    // Nothing when the controller is already set. Otherwise destroys the
    // previous controller's behaviour clones, graph and blocks, then loads
    // the new one, builds its graph and makes its behaviours; a controller
    // without a (valid) constant leaves the playable not valid.
    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    // A controller with a constant is loaded.
    bool IsValid() const { return m_Memory.memory != nullptr; }
    bool IsMultiThreaded() const { return m_MultiThreaded; }
    bool CanRunMultiThreaded() const override { return m_MultiThreaded; }
    // KestuEngine.Animations.AnimatorControllerPlayable of the module's class table.
    ScriptingClassPtr GetScriptClass() const override;
    void Cleanup() override;
    // Evaluates the state machines with the frame's time (the first frame
    // with time moves the start stage from 0 to 1), then asks the branch's
    // top for a rebind while this playable is unbound or rebinding.
    void PrepareFrame(const FrameData& frame) override;
    // Clears below the layer mixer (its state mixers ask their poses to
    // capture here) and the state-changed flag; its own inputs-changed flag stays.
    void ClearInputsChanged(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput* state) override;
    // The controller's live clips; nothing when not valid.
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    // The event windows of the clip playables of every weighted layer's
    // current and next state, weighted by layer, side and input; a clip
    // whose state was entered or left this frame reports at any weight.
    void CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight) override;
    // Itself, without walking its inputs.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override { playables.push_back(this); }
    // The controller linked both ways with the owner, then the inputs' links.
    void LinkReferences(ReferenceList& owner) override;
    // Start stage 1 becomes 2.
    void AdvanceStartStage();
    // Whether AdvanceStartStage would change the stage.
    bool IsInFirstStartStage() const;
    // Gives the clip playables of every state mixer the clips of the current
    // and next state's blend-tree leaves, in node order (after a rebind).
    void AssignStateClips();

    // Runs every state machine once by deltaTime (seconds), in order,
    // stopping at once when one of them leaves the playable unable to send
    // (a behaviour destroyed it or released its controller); afterwards the
    // triggers the run consumed go back to false. The animator calls it
    // directly in its own update.
    void EvaluateStateMachines(float deltaTime);

    // ---- what the behaviour messenger asks
    bool CanSendStateMachineMessages() const override { return IsValid() && !IsDestroyed(); }
    bool IsStateMachineBehaviourReady() const override { return HasStateMachineBehaviours(); }
    const dynamic_array<PPtr<VurdelBehaviour>>* GetStateMachineBehaviourList() const override;
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const override;

    // ---- what the animator's behaviour passes use
    // The object the behaviours receive as their animator.
    void SetMessageOwner(Object* owner) { m_Messenger.owner = owner; }
    // The state machines have run with time at least once.
    bool HasStarted() const;
    uint32_t GetStateMachineCount() const;
    // The state machine layer `layer` plays, -1 for none.
    int32_t GetLayerStateMachineIndex(int32_t layer) const;
    // Whether the layer asks for an IK pass; false for a bad index.
    bool HasLayerIKPass(int32_t layer) const;
    // The event words state machine s left in this frame, null for none.
    const gaitrix::StateMachineFrameOutput* GetStateMachineFrameOutput(uint32_t s) const;
    // One state message to the behaviours of the state `info` names on the layer.
    bool SendStateMessage(const AnimatorStateInfo& info, int32_t layer, uint32_t messageID)
    {
        return StateMachineBehaviourMessenger::SendStateMessage(m_Messenger, info, layer, messageID);
    }

    // ---- parameters (AnimatorParameterStatus)
    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    // 16 when a curve drives it, 1 when free; 8 or 4 otherwise.
    int32_t IsParameterControlledByCurve(uint32_t id) const;
    // Logs one warning per problem bit; name is the parameter's text.
    void ReportParameterError(int32_t status, const char* name) const;
    dynamic_array<AnimatorControllerParameter> GetParameters() const;
    // Binds each parameter to the first of the animator's bound curves that
    // animates the Animator's property of the parameter's name; such a
    // parameter refuses writes. Null unbinds all.
    void BindParameterCurves(const GenericBinding* curves, size_t count);
    bool HasParameterCurves() const { return !m_CurveMap.empty(); }
    // Every evaluation, on the animator's job: the controller's defaults of
    // the curve-driven parameters into the curves' values before the pass
    // (what an unanimated curve falls back to), then the values the pass
    // sampled into the parameters (an integer truncated, a bool set when
    // not 0). `curveValues` holds one float per bound float curve.
    void ReadParameterCurveDefaults(float* curveValues, size_t count) const;
    void WriteParameterCurves(const float* curveValues, size_t count);

    // ---- layers
    int32_t GetLayerCount() const;
    // False without warning when not valid; a warning for a bad index.
    bool IsLayerIndexValid(int32_t layer) const;
    core::string GetLayerName(int32_t layer) const;
    int32_t GetLayerIndex(const char* name) const;
    // 1.0 for a bad index 0, else 0.0 for a bad index.
    float GetLayerWeight(int32_t layer) const;
    void SetLayerWeight(int32_t layer, float weight);

    // ---- states and transitions
    // Slot 0 current, 1 next (only while in transition), 2 and 3 the
    // memory's other two states.
    bool GetAnimatorStateInfo(int32_t layer, int32_t slot, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int32_t layer, AnimatorTransitionInfo& info) const;
    bool IsInTransition(int32_t layer) const;
    // The clips the current (or next) state's mixer of the layer plays with
    // a weight, each weighed by its side of the state mixer; nothing for the
    // current state while an interrupted transition's pose stands in for it.
    bool GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& clips) const;
    int32_t GetAnimatorClipInfoCount(int32_t layer, bool current) const;
    bool HasState(int32_t layer, uint32_t id) const;
    // The controller's name for the hash, "" without controller.
    core::string ResolveHash(uint32_t id) const;

    // ---- goto requests: the state machine jumps at its next evaluation. A
    // start time of negative infinity means none given.
    bool CrossFade(int32_t layer, uint32_t stateID, float normalizedStartTime, float transitionDuration, float normalizedTransitionTime);
    bool CrossFadeInFixedTime(int32_t layer, uint32_t stateID, float fixedStartTime, float transitionDuration, float normalizedTransitionTime);

    // ---- state machine behaviours: one entry per behaviour of the
    // controller, a clone of it unless its class is shared between animators
    // (then the behaviour itself). A filled list is kept; answers whether the
    // list is not empty.
    bool CreateStateMachineBehaviours();
    // Destroys the clones (shared behaviours stay) and empties the list.
    void DestroyStateMachineBehaviours();
    bool HasStateMachineBehaviours() const { return !m_StateMachineBehaviours.empty(); }
    const dynamic_array<PPtr<VurdelBehaviour>>& GetStateMachineBehaviours() const { return m_StateMachineBehaviours; }

    // ---- the graph below input 0: a layer mixer with one state mixer per
    // layer (state machine s, motion set m), each with the current and next
    // state's mixers (N clip playables and a fill pose, N the machine's
    // largest blend tree) and a pose.
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // The state mixer of (state machine, motion set), null for none.
    ControllerStateMachineMixer* GetStateMachineMixer(uint32_t stateMachine, uint32_t motionSet) const;
    // Layer 0 at 1; layer i at its weight times its motion set's weight in
    // its state machine, additive as its blending mode says.
    void UpdateLayerWeights();

    // ---- for the animator
    // Repacks the controller memory into one compact block of the playable's
    // allocator (once; the block's size marks it compact).
    void CaptureControllerMemory();
    // Takes a copy of a compact memory saved earlier in place of the current
    // one, marks it restored (frames then leave it alone) and sets each state
    // machine's mixers to the layout its interrupted flag asks for.
    void RestoreControllerMemory(const gaitrix::ControllerMemory& saved);
    uint32_t GetCompactMemorySize() const { return m_Memory.compactSize; }
    bool IsLayerInTransitionRaw(int32_t layer) const;
    gaitrix::StateMachineMemory* GetLayerStateMachineMemory(int32_t layer) const;
    const gaitrix::ControllerInput* GetControllerInput() const { return m_Memory.input; }
    // The animator's speed as the controller input's factor; nothing without a controller.
    void SetSpeedInput(float speed);
    gaitrix::ControllerMemory* GetControllerMemory() const { return m_Memory.memory; }
    const gaitrix::ControllerScratch* GetControllerWorkspace() const { return m_Memory.workspace; }

private:
    // The controller's run-time blocks, from the playable's allocator.
    struct Memory
    {
        const gaitrix::ControllerConstant* constant = nullptr; // the controller asset's
        gaitrix::ControllerInput* input = nullptr;
        gaitrix::ControllerMemory* memory = nullptr;
        gaitrix::ControllerScratch* workspace = nullptr;
        void* block = nullptr; // holds the input block, the workspace and the memory made at load
        bool memoryInBlock = false;
        uint32_t compactSize = 0;
    };

    void LoadController();
    // Frees the memory as it was made, leaving the other records.
    void FreeControllerMemory();
    void BuildGraph();
    void DestroyGraph();
    void StartStateMachines();
    // The motion-set weights of state machine s into the workspace; answers
    // the layer that plays it in motion set 0 (-1 for none).
    int32_t ComputeMotionSetWeights(uint32_t s) const;
    // Fills the run's input for state machine s and points its workspace and
    // output at the constant's values, the triggers and its mixers; answers
    // the layer that plays it in motion set 0.
    int32_t PrepareStateMachineInput(uint32_t s, float deltaTime, gaitrix::StateMachineInput& input);
    void EvaluateStateMachine(uint32_t s, float deltaTime);
    void ApplyStateFieldsToClips();
    // The layer's state mixer, and its side mixer and that side's weight.
    ControllerStateMachineMixer* LayerStateMixer(int32_t layer) const;
    AnimationMixerPlayable* LayerSideMixer(int32_t layer, bool current, float& sideWeight) const;
    void ResetConsumedTriggers();
    void ReleaseMemory();
    int32_t ControllerInstanceID() const;
    const gaitrix::LayerConstant& Layer(int32_t layer) const;
    // The layer's state machine, null when its index names none.
    const gaitrix::StateMachineConstant* LayerStateMachine(int32_t layer) const;
    // The parameter's index among the constant's values, -1 for none.
    int32_t FindParameter(uint32_t id) const;
    // Every parameter access checks, in order: 1. the playable is valid,
    // 2. the parameter exists, 3. a write does not meet one a curve
    // drives, 4. the type matches. The slot on success.
    int32_t CheckParameter(uint32_t id, uint32_t type, bool writing, uint32_t& slot) const;
    template <class T>
    int32_t ReadParameter(uint32_t id, uint32_t type, gaitrix::OffsetPtr<T> gaitrix::ValueArray::*values, T& value) const;
    template <class T>
    int32_t WriteParameter(uint32_t id, uint32_t type, gaitrix::OffsetPtr<T> gaitrix::ValueArray::*values, T value);
    bool ValidateGotoState(int32_t& layer, uint32_t stateID) const;
    bool RequestGotoState(int32_t layer, uint32_t stateID, float startTime, bool fixedTime, float transitionDuration, float normalizedTransitionTime);

    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    StateMachineBehaviourMessenger m_Messenger;
    PlayableHandle m_LayerMixer;
    // Per state machine s the mixers of its motion sets from m_MixerSlotStart[s] on.
    dynamic_array<IStateMachineMixer*> m_MixerSlots;
    dynamic_array<uint32_t> m_MixerSlotStart;
    dynamic_array<ControllerStateMachineMixer*> m_OwnedMixers;
    dynamic_array<PPtr<VurdelBehaviour>> m_StateMachineBehaviours;
    dynamic_array<int32_t> m_CurveMap; // empty while unbound
    bool m_MultiThreaded = true;
};
