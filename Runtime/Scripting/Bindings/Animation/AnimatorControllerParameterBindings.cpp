/*
 * Gives scripts access to the parameters of an animator controller playable, by name or by hash.
 * Both forms become a NamedParameter, so they share one path: GetParameter, SetParameter or
 * IsControlledByCurve wraps the playable's method, and RunParameterOperation checks the handle,
 * runs it and reports a refusal. Refusals are reported through the playable and do not raise,
 * while a bad handle does. GetParametersArrayInternal stands apart: it copies the parameter
 * records into new managed objects.
 */
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindingSupport.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>

using animation_bindings::ValidatedPlayable;

namespace
{
// A parameter named by scripts, with the text its refusals are reported with.
struct NamedParameter
{
    // This selects the parameter; the text beside it serves error reports and plays no part in the
    // lookup.
    uint32_t id;
    core::string text;
};

// The string is converted twice, once inside NameHash and once to keep the text for a report. A
// null name gets the id 0.
NamedParameter ByName(ScriptingStringPtr name)
{
    return NamedParameter{static_cast<uint32_t>(animation_bindings::NameHash(name)), ScriptingStringToString(name)};
}

// The cast keeps the bits, so a negative hash from a script still matches: -1 looks up 4294967295,
// while a report shows it as the script knows it, "Hash -1".
NamedParameter ByHash(int32_t id) { return NamedParameter{static_cast<uint32_t>(id), FormatString("Hash %d", id)}; }

// Runs one parameter operation on the checked playable, reporting any
// refusal; a getter's result stays 0 unless the parameter was read.
template <class Operation>
void RunParameterOperation(const PlayableHandle* handle, const NamedParameter& parameter, Operation operation)
{
    // The handle is checked before the operation runs, so a refused handle raises without reaching
    // the parameter or the report below.
    AnimatorControllerPlayable& playable = ValidatedPlayable<AnimatorControllerPlayable>(handle);
    const int32_t status = operation(playable, parameter.id);
    if (status != kParameterSucceeded)
        playable.ReportParameterError(status, parameter.text.c_str());
}

// T is deduced from the getter's reference parameter, so GetFloat gives a float and GetBool a bool
// without the caller naming the type.
template <class T>
T GetParameter(const PlayableHandle* handle, const NamedParameter& parameter, int32_t (AnimatorControllerPlayable::*get)(uint32_t, T&) const)
{
    T result{};
    RunParameterOperation(handle, parameter, [&](AnimatorControllerPlayable& playable, uint32_t id) {
        // The getter writes to a local of its own, so anything it leaves there along with a
        // refusal is dropped. If a read is refused, the status goes on to be reported and the
        // caller gets 0 or false.
        T value{};
        const int32_t status = (playable.*get)(id, value);
        if (status == kParameterSucceeded)
            result = value;
        return status;
    });
    return result;
}

// T is deduced from both the setter and the value, so the two types must match exactly; an int
// passed with SetFloat would not compile.
template <class T>
void SetParameter(const PlayableHandle* handle, const NamedParameter& parameter, int32_t (AnimatorControllerPlayable::*set)(uint32_t, T), T value)
{
    RunParameterOperation(handle, parameter, [&](AnimatorControllerPlayable& playable, uint32_t id) { return (playable.*set)(id, value); });
}

// The playable answers through its status code, so the "driven by a curve" status has to be turned
// into success here. Without that, each true answer would also be reported as an error. Other
// failing statuses pass through, are reported and give false.
bool IsControlledByCurve(const PlayableHandle* handle, const NamedParameter& parameter)
{
    bool curve = false;
    RunParameterOperation(handle, parameter, [&](AnimatorControllerPlayable& playable, uint32_t id) {
        const int32_t status = playable.IsParameterControlledByCurve(id);
        curve = status == kParameterIsControlledByCurve;
        // Being driven by a curve or free is an answer, not a refusal.
        return curve ? kParameterSucceeded : status;
    });
    return curve;
}

// Copies sizeof(T) raw bytes to the field's offset from the start of the object, so T must have
// the same size as the managed field: a bool value belongs in a one-byte field, not an int. A
// field the class does not have is skipped and the rest are still filled.
template <class T>
void SetField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, const T& value)
{
    if (ScriptingFieldPtr field = ScriptingClassGetField(klass, name))
        std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

// A new managed AnimatorControllerParameter holding the record.
ScriptingObjectPtr ParameterToScripting(const AnimatorControllerParameter& parameter, ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    // For this field the value copied is the reference to the new managed string, not its
    // characters.
    SetField(object, klass, "name", ScriptingStringNewWithLength(parameter.name.data(), parameter.name.size()));
    SetField(object, klass, "type", parameter.type);
    SetField(object, klass, "defaultFloat", parameter.defaultFloat);
    SetField(object, klass, "defaultInt", parameter.defaultInt);
    SetField(object, klass, "defaultBool", parameter.defaultBool);
    return object;
}
}

namespace AnimatorControllerPlayableBindings
{
ScriptingArrayPtr INTERNAL_CALL_GetParametersArrayInternal(const PlayableHandle* handle)
{
    // The records are held in a local array, which stays in place while the managed objects below
    // are allocated.
    const dynamic_array<AnimatorControllerParameter> parameters = ValidatedPlayable<AnimatorControllerPlayable>(handle).GetParameters();
    // The class is looked up and checked before anything is allocated, because the array and its
    // elements are both created from it.
    ScriptingClassPtr klass = GetAnimationModuleScriptingClasses().animatorControllerParameter;
    if (klass == nullptr)
        RaiseKestuException("The AnimatorControllerParameter class is missing from the engine assembly.");
    ScriptingArrayPtr array = ScriptingArrayNew(klass, parameters.size());
    // Elements follow the order of GetParameters, so index i here is the same parameter as index i
    // there. With no parameters the loop is skipped and the script gets an empty array, not null.
    for (size_t i = 0; i < parameters.size(); ++i)
        ScriptingArraySetReference(array, i, ParameterToScripting(parameters[i], klass));
    return array;
}

float INTERNAL_CALL_GetFloatString(const PlayableHandle* handle, ScriptingStringPtr name)
{
    return GetParameter(handle, ByName(name), &AnimatorControllerPlayable::GetFloat);
}
float INTERNAL_CALL_GetFloatID(const PlayableHandle* handle, int32_t id) { return GetParameter(handle, ByHash(id), &AnimatorControllerPlayable::GetFloat); }
void INTERNAL_CALL_SetFloatString(const PlayableHandle* handle, ScriptingStringPtr name, float value)
{
    SetParameter(handle, ByName(name), &AnimatorControllerPlayable::SetFloat, value);
}
void INTERNAL_CALL_SetFloatID(const PlayableHandle* handle, int32_t id, float value)
{
    SetParameter(handle, ByHash(id), &AnimatorControllerPlayable::SetFloat, value);
}

int32_t INTERNAL_CALL_GetIntegerString(const PlayableHandle* handle, ScriptingStringPtr name)
{
    return GetParameter(handle, ByName(name), &AnimatorControllerPlayable::GetInteger);
}
int32_t INTERNAL_CALL_GetIntegerID(const PlayableHandle* handle, int32_t id)
{
    return GetParameter(handle, ByHash(id), &AnimatorControllerPlayable::GetInteger);
}
void INTERNAL_CALL_SetIntegerString(const PlayableHandle* handle, ScriptingStringPtr name, int32_t value)
{
    SetParameter(handle, ByName(name), &AnimatorControllerPlayable::SetInteger, value);
}
void INTERNAL_CALL_SetIntegerID(const PlayableHandle* handle, int32_t id, int32_t value)
{
    SetParameter(handle, ByHash(id), &AnimatorControllerPlayable::SetInteger, value);
}

bool INTERNAL_CALL_GetBoolString(const PlayableHandle* handle, ScriptingStringPtr name)
{
    return GetParameter(handle, ByName(name), &AnimatorControllerPlayable::GetBool);
}
bool INTERNAL_CALL_GetBoolID(const PlayableHandle* handle, int32_t id) { return GetParameter(handle, ByHash(id), &AnimatorControllerPlayable::GetBool); }
void INTERNAL_CALL_SetBoolString(const PlayableHandle* handle, ScriptingStringPtr name, bool value)
{
    SetParameter(handle, ByName(name), &AnimatorControllerPlayable::SetBool, value);
}
void INTERNAL_CALL_SetBoolID(const PlayableHandle* handle, int32_t id, bool value)
{
    SetParameter(handle, ByHash(id), &AnimatorControllerPlayable::SetBool, value);
}

// A trigger is set through SetBool with true and reset through it with false, so triggers share
// the bool path, including its checks and reports.
void INTERNAL_CALL_SetTriggerString(const PlayableHandle* handle, ScriptingStringPtr name)
{
    SetParameter(handle, ByName(name), &AnimatorControllerPlayable::SetBool, true);
}
void INTERNAL_CALL_SetTriggerID(const PlayableHandle* handle, int32_t id) { SetParameter(handle, ByHash(id), &AnimatorControllerPlayable::SetBool, true); }
void INTERNAL_CALL_ResetTriggerString(const PlayableHandle* handle, ScriptingStringPtr name)
{
    SetParameter(handle, ByName(name), &AnimatorControllerPlayable::SetBool, false);
}
void INTERNAL_CALL_ResetTriggerID(const PlayableHandle* handle, int32_t id)
{
    SetParameter(handle, ByHash(id), &AnimatorControllerPlayable::SetBool, false);
}

// False has two meanings: the parameter is not driven by a curve, or the query was refused. The
// second also leaves a report.
bool INTERNAL_CALL_IsParameterControlledByCurveString(const PlayableHandle* handle, ScriptingStringPtr name)
{
    return IsControlledByCurve(handle, ByName(name));
}
bool INTERNAL_CALL_IsParameterControlledByCurveID(const PlayableHandle* handle, int32_t id) { return IsControlledByCurve(handle, ByHash(id)); }
}
