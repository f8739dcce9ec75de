/*
 * Ties the seven state machine behaviour callbacks to fixed slots of the script method cache, with
 * validators that decide whether a script's method may fill a slot. Two tables pair message
 * numbers with method names, and registration walks them. Both validators build their list of
 * leading parameter types and share Validate. Unregistering walks the same tables, so a message
 * added to one of them is handled both ways.
 */
#include "Runtime/Animation/Module/StateMachineMessageSlots.h"

#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
struct MessageSlot
{
    uint32_t message;
    const char* name;
};

const MessageSlot kStateSlots[] = {
    {kStateMessageEnter, "OnStateEnter"}, {kStateMessageExit, "OnStateExit"}, {kStateMessageUpdate, "OnStateUpdate"},
    {kStateMessageMove, "OnStateMove"},   {kStateMessageIK, "OnStateIK"},
};
const MessageSlot kStateMachineSlots[] = {
    {kStateMachineMessageEnter, "OnStateMachineEnter"},
    {kStateMachineMessageExit, "OnStateMachineExit"},
};

// `leading` are the parameters every form takes; the controller playable
// may follow them.
ScriptCacheMethod Validate(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner, const ScriptingClassPtr* leading, int leadingCount)
{
    // The count is tested before the types, so a method with an unexpected count is dropped here
    // without reaching ValidateMethodSignature.
    const int32_t count = ScriptingMethodGetParamCount(method.method);
    if (count != leadingCount && count != leadingCount + 1)
        return ScriptCacheMethod();
    // Four entries hold the longest form: three leading types plus the playable. A longer leading
    // list needs a larger array.
    ScriptingClassPtr types[4] = {};
    for (int i = 0; i < leadingCount; ++i)
        types[i] = leading[i];
    // The playable is filled in either way; the count passed below tells how much of the list
    // applies. With two leading types, a count of 2 stops before it and 3 includes it.
    types[leadingCount] = GetAnimationModuleScriptingClasses().animatorControllerPlayable;
    return ValidateMethodSignature(method, klass, types, count, owner) ? method : ScriptCacheMethod();
}

ScriptCacheMethod ValidateStateMessage(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner)
{
    const AnimationModuleScriptingClasses& classes = GetAnimationModuleScriptingClasses();
    const ScriptingClassPtr leading[] = {classes.animator, classes.animatorStateInfo, GetCommonScriptingClasses().int32};
    return Validate(method, klass, owner, leading, 3);
}

ScriptCacheMethod ValidateStateMachineMessage(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner)
{
    const ScriptingClassPtr leading[] = {GetAnimationModuleScriptingClasses().animator, GetCommonScriptingClasses().int32};
    return Validate(method, klass, owner, leading, 2);
}
} // namespace

void RegisterStateMachineMessageSlots()
{
    for (const MessageSlot& slot : kStateSlots)
        RegisterScriptCacheSlot(StateMachineMessageCacheSlot(slot.message), &ValidateStateMessage, slot.name);
    for (const MessageSlot& slot : kStateMachineSlots)
        RegisterScriptCacheSlot(StateMachineMessageCacheSlot(slot.message), &ValidateStateMachineMessage, slot.name);
}

void UnregisterStateMachineMessageSlots()
{
    // Registering null for both validator and name is how a slot is withdrawn.
    for (const MessageSlot& slot : kStateSlots)
        RegisterScriptCacheSlot(StateMachineMessageCacheSlot(slot.message), nullptr, nullptr);
    for (const MessageSlot& slot : kStateMachineSlots)
        RegisterScriptCacheSlot(StateMachineMessageCacheSlot(slot.message), nullptr, nullptr);
}
