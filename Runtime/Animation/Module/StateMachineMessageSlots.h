#pragma once
// The state machine behaviour callbacks in the script method cache: fixed
// slots 22-26 ("OnStateEnter" ... "OnStateIK") take (Animator,
// AnimatorStateInfo, int) with an optional AnimatorControllerPlayable last,
// slots 27-28 ("OnStateMachineEnter", "OnStateMachineExit") take (Animator,
// int) with the same optional last. A method of another parameter count
// leaves its slot empty; one of a right count with wrong types is reported
// when its class is cached and is never called. Main thread, at the
// animation module's start and stop.

void RegisterStateMachineMessageSlots();
void UnregisterStateMachineMessageSlots();
