/*
 * Gives scripts an abstract class of overridable animator messages and backs its fourteen virtual
 * methods with four empty functions. The table at the end ties each managed signature to a native
 * body, and messages with the same parameter list share one body. Each message comes in two
 * overloads, one with the controller playable as its last argument and one without. Nothing here
 * keeps state: a call that lands on a base method returns at once, and the constructor only passes
 * on to ScriptableObject.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AnimatorControllerPlayable.h"
#include "Scripts/Engine/Behaviour.h"

// The base of the behaviours an animator controller attaches to states and
// state machines. The animator calls only the hooks a class overrides, so
// the bases do nothing.
namespace KestuEngine
{
namespace
{
// Adds no fields of its own to ScriptableObject_t.
struct StateMachineBehaviour_t : ScriptableObject_t
{
};

void StateMachineBehaviour_ctor(StateMachineBehaviour_t* self) { ScriptableObject_ctor(self); }
// One body serves OnStateEnter, OnStateUpdate, OnStateExit, OnStateMove and OnStateIK, since their
// parameters are the same. Code put here would run for all five.
void StateHook(StateMachineBehaviour_t*, Animator_t*, AnimatorStateInfo_t, int32_t) {}
void StateHookWithController(StateMachineBehaviour_t*, Animator_t*, AnimatorStateInfo_t, int32_t, AnimatorControllerPlayable_t) {}
// The int is the state machine's path hash here, not a layer index as in the state hooks, though
// both have the same type.
void StateMachineHook(StateMachineBehaviour_t*, Animator_t*, int32_t) {}
void StateMachineHookWithController(StateMachineBehaviour_t*, Animator_t*, int32_t, AnimatorControllerPlayable_t) {}
}

VURDEL_CLASS(StateMachineBehaviour_t, "KestuEngine.dll", "public abstract class KestuEngine.StateMachineBehaviour : ScriptableObject")
{
    VURDEL_METHOD("protected .ctor()", StateMachineBehaviour_ctor);
    VURDEL_METHOD("public virtual void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)", StateHook);
    // The overloads differ only in the trailing playable, so each must be bound to the body that
    // takes it. The pairs below follow the same pattern.
    VURDEL_METHOD("public virtual void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateHookWithController);
    VURDEL_METHOD("public virtual void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)", StateHook);
    VURDEL_METHOD("public virtual void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateHookWithController);
    VURDEL_METHOD("public virtual void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)", StateHook);
    VURDEL_METHOD("public virtual void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateHookWithController);
    VURDEL_METHOD("public virtual void OnStateMove(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)", StateHook);
    VURDEL_METHOD("public virtual void OnStateMove(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateHookWithController);
    VURDEL_METHOD("public virtual void OnStateIK(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)", StateHook);
    VURDEL_METHOD("public virtual void OnStateIK(Animator animator, AnimatorStateInfo stateInfo, int layerIndex, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateHookWithController);
    // These two messages carry no AnimatorStateInfo, so they need a body of their own.
    VURDEL_METHOD("public virtual void OnStateMachineEnter(Animator animator, int stateMachinePathHash)", StateMachineHook);
    VURDEL_METHOD("public virtual void OnStateMachineEnter(Animator animator, int stateMachinePathHash, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateMachineHookWithController);
    VURDEL_METHOD("public virtual void OnStateMachineExit(Animator animator, int stateMachinePathHash)", StateMachineHook);
    VURDEL_METHOD("public virtual void OnStateMachineExit(Animator animator, int stateMachinePathHash, "
                  "KestuEngine.Animations.AnimatorControllerPlayable controller)",
                  StateMachineHookWithController);
}
}
