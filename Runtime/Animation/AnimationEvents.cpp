/*
 * Fires a clip's events on the scripts of a game object. FireAnimationEvents walks the events that
 * playback passed in a window and gives each to DispatchAnimationEvent, which looks through the
 * object's script components for a method of the event's name. CallEventFunction then builds the
 * argument from the parameter's class, invokes the method and may start a coroutine from what it
 * returns. The dispatch lends the event its sender, state and clip pointers for one call at a
 * time, and ConvertAnimationEventToScripting reads them there when the method takes the whole
 * event.
 */
#include "Runtime/Animation/AnimationEvents.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The field attribute of static fields.
constexpr uint32_t kStaticFieldFlag = 0x10;
// Where the managed event says it came from.
constexpr int32_t kEventSourceNone = 0;
constexpr int32_t kEventSourceLegacy = 1;
constexpr int32_t kEventSourceAnimator = 2;

void ReportUnsupportedParameters(const AnimationEvent& event, VurdelBehaviour& behaviour)
{
    LogMessageWithLocation(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the "
                                        "parameter can only be: string, float, int, enum, Object and AnimationEvent.",
                                        event.functionName.c_str(), behaviour.GetScriptClassName()),
                           0, "", __LINE__, kLogModeError, behaviour.GetInstanceID());
}

// The managed object an engine object parameter of the class receives:
// null for an empty or dead reference; false when the object is not of the
// class (a behaviour without script never is).
bool ResolveObjectArgument(const AnimationEvent& event, ScriptingClassPtr parameterClass, ScriptingObjectPtr& argument)
{
    // Cleared first, so the early return for an empty reference succeeds with a null argument.
    argument = nullptr;
    Object* object = event.objectReferenceParameter.Get();
    if (object == nullptr)
        return true;
    if (object->IsDerivedFrom(&NativeType::VurdelBehaviour) && static_cast<VurdelBehaviour*>(object)->GetScriptClass() == nullptr)
        return false;
    // The test runs on the wrapper's managed class, so a parameter of a derived class refuses an
    // object that is merely of its base.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), parameterClass))
        return false;
    argument = wrapper;
    return true;
}

// Adds the one argument the parameter's class takes; false when it takes none
// an event can give.
bool AddEventArgument(ScriptMethodCall& call, AnimationEvent& event, ScriptingClassPtr parameterClass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // The comparisons below are by pointer, so a null class would otherwise match an entry of the
    // common classes that is itself null.
    if (parameterClass == nullptr)
        return false;
    // Classes match by identity, without numeric conversion: a double or long parameter equals
    // none of these, is no enum either, and ends as unsupported.
    if (parameterClass == common.single)
        call.AddFloat(event.floatParameter);
    else if (parameterClass == common.int32)
        call.AddInt(event.intParameter);
    else if (parameterClass == common.string)
        call.AddString(event.stringParameter.c_str());
    else if (ScriptingClassPtr managedEvent = GetAnimationModuleScriptingClasses().animationEvent;
             managedEvent != nullptr && parameterClass == managedEvent)
    {
        ScriptingObjectPtr record = ScriptingObjectNew(managedEvent);
        if (record == nullptr)
            return false;
        // Reads the sender, state and clip pointers from the event, so it has to run while the
        // dispatch still has them set.
        ConvertAnimationEventToScripting(event, record);
        call.AddObject(record);
    }
    else if (ScriptingClassPtr engineObject = GetCoreModuleScriptingClasses().object;
             engineObject != nullptr && ScriptingClassIsSubclassOf(parameterClass, engineObject))
    {
        ScriptingObjectPtr argument = nullptr;
        if (!ResolveObjectArgument(event, parameterClass, argument))
            return false;
        // A null argument is added too: the method has one parameter, and the call needs a value
        // for it even when the reference is empty.
        call.AddObject(argument);
    }
    else if (ScriptingClassIsEnum(parameterClass))
        call.AddEnum(event.intParameter);
    else
        return false;
    return true;
}

// Invokes one method on one behaviour. A method without parameters is called with nothing from the
// event; more than one parameter, or one that AddEventArgument cannot fill, is reported and the
// method is not invoked.
void CallEventFunction(AnimationEvent& event, VurdelBehaviour& behaviour, ScriptCacheMethod method, ScriptingObjectPtr instance)
{
    ScriptMethodCall call;
    call.InitWithTarget(instance, method.method);
    call.m_LogException = 1;
    call.m_ContextInstanceID = behaviour.GetInstanceID();
    const int32_t parameters = ScriptingMethodGetParamCount(method.method);
    // The test also does work: AddEventArgument puts the argument into the call. The order matters
    // as well, since parameter 0 is asked for only once the count is known to be 1.
    if (parameters > 1 || (parameters == 1 && !AddEventArgument(call, event, ScriptingClassFromType(ScriptingMethodGetParam(method.method, 0)))))
    {
        ReportUnsupportedParameters(event, behaviour);
        return;
    }
    // The previous value is put back afterwards rather than cleared, so an event fired from within
    // another event's function leaves the outer call's restriction in force.
    const int32_t previous = SetExecutionRestrictions(kRestrictImmediateDestruction);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    SetExecutionRestrictions(previous);
    // The function may have changed what its instance is bound to, so the behaviour is used again
    // only if the two still belong together.
    if (result != nullptr && exception == nullptr && VurdelBehaviour::IsBound(instance, &behaviour))
        StartCoroutineFromEnumerator(behaviour, method.method, method.flag, result);
}

// Copies the value's raw bytes to the field's offset in the managed object. T must have the
// managed field's exact size, because it alone decides how many bytes are written.
template <class T>
void StoreField(ScriptingObjectPtr record, ScriptingFieldPtr field, const T& value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(record) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

// Copies a native struct into a managed value field, limited by the smaller of the two sizes: 32
// bytes into a field of 24 copy 24, and 24 into a field of 32 leave the last 8 as they were. A
// field whose type has no class gets nothing.
void StoreBytes(ScriptingObjectPtr record, ScriptingFieldPtr field, const void* bytes, size_t size)
{
    ScriptingClassPtr valueClass = ScriptingClassFromType(ScriptingFieldGetType(field));
    const int32_t capacity = valueClass != nullptr ? ScriptingClassArrayElementSize(valueClass) : 0;
    if (capacity > 0)
        std::memcpy(reinterpret_cast<uint8_t*>(record) + ScriptingFieldGetOffset(field), bytes, std::min(size, static_cast<size_t>(capacity)));
}
} // namespace

// Counts the cycle in progress as a full one: an end at 2.5 on a looping clip of length 1 gives
// floor(2.5) + 1 = 3, cycles 0 to 2. An end exactly at the length gives 2, so the new cycle's
// events at time 0 are looked at.
int64_t AnimationEventCycleCount(float toTime, float length, bool loops)
{
    // A clip that loops with no length repeats nothing: one cycle.
    if (toTime < length || !loops || !(length > 0.0f))
        return 1;
    const double cycles = std::floor(static_cast<double>(toTime) / length) + 1.0;
    // Negated so that NaN lands here too, for instance from an infinite time over an infinite
    // length; 0 makes the walk fire nothing.
    if (!(cycles >= 1.0))
        return 0;
    // The bound lies just under the largest int64_t, about 9.22e18, and keeps the conversion in
    // range; an infinite end time takes this branch.
    return cycles >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(cycles);
}

// Passes clip information but no state sender, so a managed record made for these events names the
// animator as its source.
void FireAnimationEvents(const AnimationClip& clip, const ClipEventWindow& window, Kestu::Component& receiver)
{
    ForEachEventInWindow(clip, window, [&](const AnimationEvent& event) {
        // Dispatch sets the runtime pointers only while it calls.
        DispatchAnimationEvent(const_cast<AnimationEvent&>(event), receiver, nullptr, &window.stateInfo, &window.clipInfo);
    });
}

void DispatchAnimationEvent(AnimationEvent& event, Kestu::Component& receiver, Object* stateSender, const AnimatorStateInfo* stateInfo,
                            const AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = receiver.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    const int32_t scriptTypeIndex = static_cast<int32_t>(NativeType::VurdelBehaviour.runtimeTypeIndex);
    // The count is read again at each step because a called function can add or remove components.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // Components of another type index are passed over before the cast below, which checks
        // nothing itself.
        if (gameObject->GetComponentTypeIndexAtIndex(i) != scriptTypeIndex)
            continue;
        VurdelBehaviour& behaviour = static_cast<VurdelBehaviour&>(*gameObject->GetComponentAtIndex(i));
        ScriptingClassPtr scriptClass = behaviour.GetScriptClass();
        if (scriptClass == nullptr)
            continue;
        // A script without a method of this name is skipped silently; the error report is for
        // parameters that do not fit.
        const ScriptCacheMethod method = FindMethodCached(scriptClass, event.functionName.c_str());
        if (method.method == nullptr)
            continue;
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        // The pointers refer to data of the dispatch's caller, while the event can live on in its
        // clip. They are set just before the call and cleared right after it, so none is left
        // dangling.
        event.stateSender = stateSender;
        event.stateInfo = stateInfo;
        event.clipInfo = clipInfo;
        CallEventFunction(event, behaviour, method, instance);
        event.stateSender = nullptr;
        event.stateInfo = nullptr;
        event.clipInfo = nullptr;
    }
}

void ConvertAnimationEventToScripting(const AnimationEvent& event, ScriptingObjectPtr record)
{
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(ScriptingObjectGetClass(record), fields);
    // A state sender outranks clip information: an event with both counts as legacy, one with
    // neither as having no source.
    const int32_t source = event.stateSender != nullptr ? kEventSourceLegacy : event.clipInfo != nullptr ? kEventSourceAnimator : kEventSourceNone;
    ScriptingObjectPtr sender = nullptr;
    if (event.stateSender != nullptr)
        sender = GetOrCreateScriptingWrapper(event.stateSender);
    const AnimatorStateInfo noState = {};
    AnimatorClipInfo clipInfo;
    if (event.clipInfo != nullptr)
    {
        clipInfo = *event.clipInfo;
        // Works on the copy, so the caller's information keeps its ID while the script sees 0 for
        // a clip that no longer resolves to an object.
        if (Object::IDToPointer(clipInfo.clipInstanceID) == nullptr)
            clipInfo.clipInstanceID = 0;
    }
    // The instance fields in declaration order: time, function name, string,
    // object, float, int, message options, source, state sender, state
    // information, clip information.
    int index = 0;
    for (ScriptingFieldPtr field : fields)
    {
        // Skipped before index moves on, so a static field between two instance fields does not
        // shift the cases after it.
        if ((ScriptingFieldGetFlags(field) & kStaticFieldFlag) != 0)
            continue;
        // Fields are matched by position and not by name: reordering or inserting one in the
        // managed class needs the same change in these cases.
        switch (index++)
        {
            case 0: StoreField(record, field, event.time); break;
            case 1: StoreField(record, field, ScriptingStringNew(event.functionName.c_str())); break;
            case 2: StoreField(record, field, ScriptingStringNew(event.stringParameter.c_str())); break;
            case 3: StoreField(record, field, GetOrCreateScriptingWrapper(event.objectReferenceParameter.Get())); break;
            case 4: StoreField(record, field, event.floatParameter); break;
            case 5: StoreField(record, field, event.intParameter); break;
            case 6: StoreField(record, field, event.messageOptions); break;
            case 7: StoreField(record, field, source); break;
            case 8: StoreField(record, field, sender); break;
            case 9: StoreBytes(record, field, event.stateInfo != nullptr ? event.stateInfo : &noState, sizeof(AnimatorStateInfo)); break;
            case 10: StoreBytes(record, field, &clipInfo, sizeof(clipInfo)); break;
            default: break;
        }
    }
}
