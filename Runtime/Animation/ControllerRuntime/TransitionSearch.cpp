// The transition search of a run: which lists may start a transition, each
// list in order, and where a started transition leads through selectors.
#include <cmath>

#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineRun.h"

namespace gaitrix
{
namespace statemachine
{
namespace
{
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

// A borrowed view of one list, with the span of normalized time its exit-time tests cover. For the
// any-state and current-state lists `now` comes from m_CurrentStatePreviousTime, which despite its
// name is the later end of the span.
struct TransitionList
{
    const OffsetPtr<TransitionConstant>* transitions;
    uint32_t count;
    int32_t source; // the state the list belongs to, -1 for any state
    float now, before;
};

// Follows selectors to a state; a selector sends its enter or exit message
// as the chain passes it. A chain that matches nothing, comes back to a
// selector it passed, outgrows kMaxSelectorChain or names no state or
// selector of the machine ends at state 0.
uint32_t ResolveDestination(Run& run, uint32_t destination)
{
    // Kept on the stack, so a run allocates nothing. The visitedCount test below also keeps writes
    // inside this array.
    uint32_t visited[kMaxSelectorChain];
    uint32_t visitedCount = 0;
    const ConditionParameters parameters = run.Parameters();
    for (;;)
    {
        if (destination == kNoDestination || !CanSend(run))
            return 0;
        if (destination < kSelectorDestination)
            return destination < run.constant.m_StateConstantCount ? destination : 0;
        // Destinations from kSelectorDestination up are selector indices: kSelectorDestination + 3
        // names selector 3.
        const uint32_t index = destination - kSelectorDestination;
        if (index >= run.constant.m_SelectorStateConstantCount || visitedCount == kMaxSelectorChain)
            return 0;
        // A chain 3, 5, 3 ends here at its third step. The messages already sent and the triggers
        // already consumed for 3 and 5 are not taken back.
        for (uint32_t i = 0; i < visitedCount; ++i)
            if (visited[i] == index)
                return 0;
        visited[visitedCount++] = index;

        const SelectorStateConstant& selector = *run.constant.m_SelectorStateConstantArray[index];
        // Adds to the 1 the caller has just stored: a chain through a non-entry selector and then
        // an entry selector gives 1 | 4 | 2 = 7.
        run.memory.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        StateMachineBehaviourMessenger::SendStateMachineMessage(*run.input.messenger, selector.m_FullPathID, run.input.layerIndex,
                                                                selector.m_IsEntry ? kStateMachineMessageEnter : kStateMachineMessageExit);
        // The message may run script code that releases the controller, so the remembered answer
        // is stale. Ask again before reading the selector any further.
        ForgetCanSend(run);
        if (!CanSend(run))
            return 0;
        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (ConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount, parameters))
                taken = &transition;
        }
        if (taken == nullptr)
            return 0;
        // Only the taken transition's triggers are consumed, once per selector passed.
        ConsumeTriggers(taken->m_ConditionConstantArray.Get(), taken->m_ConditionConstantCount, parameters, run.scratch.triggerResets);
        destination = taken->m_Destination;
    }
}

// Expects the caller to have set m_InTransition, m_TransitionType and m_NextStateIndex. `position`
// is the index in the full list; a later ordered interruption cuts its search there.
void Start(Run& run, const TransitionConstant& transition, uint32_t position, const TransitionList& list)
{
    StateMachineMemory& memory = run.memory;
    memory.m_TransitionIndex = static_cast<int32_t>(position);
    memory.m_TransitionSourceStateIndex = list.source;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionDuration = transition.m_TransitionDuration;
    memory.m_TransitionOffset = transition.m_TransitionOffset;
    // With an exit time the transition counts from that exact point, not from the frame that
    // noticed it: exit time 0.9 seen at 0.95 stores 0.9.
    memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : list.now;
    memory.m_ActiveGotoState = true;
    memory.m_FixedTransition = transition.m_HasFixedDuration;
    // The destination's first evaluation of this run starts it past its
    // offset by the time the exit time was overshot.
    run.request.stateID = 0;
    run.request.timeOffset = transition.m_TransitionOffset;
    // The overshoot is a fraction of the current state, turned into seconds here: 0.05 of a 2 s
    // state is 0.1 s. An infinite duration is handled apart because 0 times infinity is NaN.
    run.request.fixedTime = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : run.overshoot * memory.m_CurrentStateDuration;
    run.output.events[1] = kEnterMessageSet;
}

// Starts the first transition in list order that fires and is permitted. False means either that
// none did or that the messenger was lost, so the caller must ask CanSend to tell them apart.
bool EvaluateTransitionList(Run& run, const TransitionList& list)
{
    const ConditionParameters parameters = run.Parameters();
    StateMachineMemory& memory = run.memory;
    for (uint32_t i = 0; i < list.count; ++i)
    {
        const TransitionConstant& transition = *list.transitions[i];
        // Each test may rewrite run.overshoot, and Start reads it, so no other transition may be
        // tested between this one firing and Start.
        if (!TransitionFires(transition, list.before, list.now, parameters, run.overshoot))
            continue;
        // Compares the destination as stored, before selectors are followed, and only while no
        // transition runs. It must stay ahead of the write to m_InTransition, and ahead of
        // ConsumeTriggers so that a refused transition keeps its triggers.
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition && transition.m_DestinationState == memory.m_CurrentStateIndex)
            continue;
        ConsumeTriggers(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount, parameters, run.scratch.triggerResets);
        memory.m_InTransition = true;
        // A plain assignment drops the selector bits of the previous transition before
        // ResolveDestination adds new ones.
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex = ResolveDestination(run, transition.m_DestinationState);
        // ResolveDestination also returns 0 when the messenger is lost, which looks just like a
        // real state 0; only this test separates them.
        if (!CanSend(run))
            return false;
        Start(run, transition, i, list);
        return true;
    }
    return false;
}

// With nothing running, the any-state and current-state lists are open. An interruption source of
// 0 or outside 0 to 4 gives no list, so even any-state transitions cannot interrupt.
int32_t ListCount(const TransitionConstant* running)
{
    if (running == nullptr)
        return 2;
    static const int32_t kCounts[] = {0, 2, 2, 3, 3};
    const int32_t source = running->m_InterruptionSource;
    return source >= 0 && source <= 4 ? kCounts[source] : 0;
}

// Whether list k (k >= 1) of a running transition is the next state's.
bool IsNextStateList(int32_t interruptionSource, int32_t k)
{
    // After the any-state list, source 1 searches the current state, 2 the next state, 3 current
    // then next, and 4 next then current. Must agree with the counts in ListCount.
    switch (interruptionSource)
    {
        case 2: return true;
        case 3: return k == 2;
        case 4: return k == 1;
        default: return false;
    }
}

// The index is not checked against the state count, so it must already name a state of the
// machine.
TransitionList StateList(const Run& run, uint32_t stateIndex, float now, float before)
{
    const StateConstant& state = run.State(stateIndex);
    return {state.m_TransitionConstantArray.Get(), state.m_TransitionConstantCount, static_cast<int32_t>(stateIndex), now, before};
}
} // namespace

bool SearchTransitions(Run& run, const TransitionConstant* running, bool wasInTransition, float previousCurrentTime)
{
    StateMachineMemory& memory = run.memory;
    const int32_t lists = ListCount(running);

    // An ordered interruption only lets the lists (and, in the running
    // transition's own list, the transitions) before it interrupt.
    int32_t lastList = lists - 1;
    int32_t limitedList = -1;
    if (wasInTransition && running != nullptr && running->m_OrderedInterruption)
    {
        const int32_t origin = IsAnyStateTransition(memory)                                                          ? kOriginAnyState
                               : memory.m_TransitionSourceStateIndex == static_cast<int32_t>(memory.m_CurrentStateIndex) ? kOriginCurrentState
                                                                                                                      : kOriginOtherState;
        // A result of -1 leaves all the lists open.
        const int32_t h = GetInterruptionListIndex(running->m_InterruptionSource, origin);
        if (h != -1)
        {
            // If h is 1 and the running transition sits at position 2, list 0 is searched whole
            // and list 1 only at positions 0 and 1. For kOriginOtherState the last list is not
            // shortened.
            lastList = h < lastList ? h : lastList;
            if (origin != kOriginOtherState)
                limitedList = h;
        }
    }

    const float dv = run.input.deltaTime * run.input.speed;
    for (int32_t k = 0; k <= lastList; ++k)
    {
        TransitionList list{};
        if (k == 0)
            list = {run.constant.m_AnyStateTransitionConstantArray.Get(), run.constant.m_AnyStateTransitionConstantCount, -1,
                    memory.m_CurrentStatePreviousTime, previousCurrentTime};
        else if (running != nullptr && IsNextStateList(running->m_InterruptionSource, k))
        {
            // The earlier end of the next state's span is worked back from this frame's step: now
            // 0.30, dv 0.02 and a duration of 0.5 s give 0.30 - 0.04 = 0.26.
            const float now = memory.m_NextStatePreviousTime;
            list = StateList(run, memory.m_NextStateIndex, now, now - dv / memory.m_NextStateDuration);
        }
        else
            list = StateList(run, memory.m_CurrentStateIndex, memory.m_CurrentStatePreviousTime, previousCurrentTime);
        // The cut leaves out the running transition itself and those after it. A negative index
        // becomes a huge unsigned value and leaves the list uncut.
        if (k == limitedList && static_cast<uint32_t>(memory.m_TransitionIndex) < list.count)
            list.count = static_cast<uint32_t>(memory.m_TransitionIndex);

        const bool started = EvaluateTransitionList(run, list);
        // Without this test a lost messenger would pass for a list where nothing fired, and the
        // loop would go on to the next list.
        if (!CanSend(run))
            return false;
        if (started)
            return true;
    }
    return false;
}
} // namespace statemachine
} // namespace gaitrix
