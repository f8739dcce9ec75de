/*
 * Reads, writes and lists a controller's parameters and lets animation curves drive them. A
 * parameter is found by its name hash, which gives an index into the constant's value list; the
 * entry there names the slot in the array of its kind, and the two numbers must not be mixed up.
 * Script access passes through CheckParameter. BindParameterCurves fills m_CurveMap, from
 * parameter index to curve index, and from then on CheckParameter refuses writes to the mapped
 * parameters, while the two curve passes move values between the curve buffer and the slots
 * directly.
 */
#include <cmath>
#include <limits>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Strings/Format.h"

using namespace gaitrix;

namespace
{
// Bools and triggers share the bool slots.
bool TypeMatches(uint32_t stored, uint32_t wanted)
{
    // A bool request also accepts a trigger, which is what lets SetTrigger and ResetTrigger go
    // through SetBool. Other kinds must match exactly, so an integer is never read as a float.
    if (wanted == kBoolType)
        return stored == kBoolType || stored == kTriggerType;
    return stored == wanted;
}

// The messages of the status bits, in report order.
struct ParameterMessage
{
    int32_t bit;
    const char* format;
    // Whether the format takes the parameter's name; if not, the text is logged unformatted.
    bool named;
};
constexpr ParameterMessage kParameterMessages[] = {
    {kParameterMismatchedType, "Parameter type '%s' does not match.", true},
    {kParameterDoesNotExist, "Parameter '%s' does not exist.", true},
    {kAnimatorNotInitialized, "Animator has not been initialized.", false},
    {kParameterIsControlledByCurve, "Parameter '%s' is controlled by a curve.", true},
};
} // namespace

int32_t AnimatorControllerPlayable::FindParameter(uint32_t id) const
{
    // Reads the constant without a check, so callers test IsValid first. The search is linear and
    // the first entry with the ID wins.
    const ValueArrayConstant* values = m_Memory.constant->m_Values.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
    {
        if (values->m_ValueArray[i].m_ID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t AnimatorControllerPlayable::CheckParameter(uint32_t id, uint32_t type, bool writing, uint32_t& slot) const
{
    if (!IsValid())
        return kAnimatorNotInitialized;
    const int32_t index = FindParameter(id);
    if (index < 0)
        return kParameterDoesNotExist;
    // The map is indexed by parameter, not by slot, and is empty while unbound. As this test
    // precedes the type test, writing the wrong type to a curve-driven parameter reports the
    // curve, not the mismatch. Reads skip it.
    if (writing && !m_CurveMap.empty() && m_CurveMap[index] != -1)
        return kParameterIsControlledByCurve;
    const ValueConstant& value = m_Memory.constant->m_Values->m_ValueArray[index];
    if (!TypeMatches(value.m_Type, type))
        return kParameterMismatchedType;
    // Written on success only. The slot counts within the array of the parameter's kind: in a list
    // of float, integer, float the third parameter has index 2 but may have float slot 1.
    slot = value.m_Index;
    return kParameterSucceeded;
}

// One body for the three value kinds: the slot of array `values` of the
// controller memory's parameters.
template <class T>
int32_t AnimatorControllerPlayable::ReadParameter(uint32_t id, uint32_t type, OffsetPtr<T> ValueArray::*values, T& value) const
{
    // Set before the check, so a failed read hands back 0 or false instead of the caller's old
    // value.
    value = T();
    uint32_t slot = 0;
    const int32_t status = CheckParameter(id, type, false, slot);
    if (status == kParameterSucceeded)
        value = (m_Memory.memory->m_Values.Get()->*values)[slot];
    return status;
}

template <class T>
int32_t AnimatorControllerPlayable::WriteParameter(uint32_t id, uint32_t type, OffsetPtr<T> ValueArray::*values, T value)
{
    // On any status but success the memory stays untouched, and the caller learns of it only from
    // the result.
    uint32_t slot = 0;
    const int32_t status = CheckParameter(id, type, true, slot);
    if (status == kParameterSucceeded)
        (m_Memory.memory->m_Values.Get()->*values)[slot] = value;
    return status;
}

// In each of these six the type constant and the array must name the same kind. The compiler does
// not tie them together, and a slot checked for one kind would index the array of another.
int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const { return ReadParameter(id, kFloatType, &ValueArray::m_FloatValues, value); }
int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value) { return WriteParameter(id, kFloatType, &ValueArray::m_FloatValues, value); }
int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const { return ReadParameter(id, kIntType, &ValueArray::m_IntValues, value); }
int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value) { return WriteParameter(id, kIntType, &ValueArray::m_IntValues, value); }
int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const { return ReadParameter(id, kBoolType, &ValueArray::m_BoolValues, value); }
int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value) { return WriteParameter(id, kBoolType, &ValueArray::m_BoolValues, value); }

int32_t AnimatorControllerPlayable::IsParameterControlledByCurve(uint32_t id) const
{
    if (!IsValid())
        return kAnimatorNotInitialized;
    const int32_t index = FindParameter(id);
    if (index < 0)
        return kParameterDoesNotExist;
    return !m_CurveMap.empty() && m_CurveMap[index] != -1 ? kParameterIsControlledByCurve : kParameterSucceeded;
}

void AnimatorControllerPlayable::ReportParameterError(int32_t status, const char* name) const
{
    // Status 20, which is 4 + 16, logs two warnings: the missing parameter, then the curve.
    // Success is bit 1, which has no entry, so it logs nothing.
    for (const ParameterMessage& message : kParameterMessages)
    {
        if ((status & message.bit) == 0)
            continue;
        const core::string text = message.named ? FormatString(message.format, name) : core::string(message.format);
        WarningStringObject(text, ControllerInstanceID());
    }
}

void AnimatorControllerPlayable::BindParameterCurves(const GenericBinding* curves, size_t count)
{
    // The old map goes first, so a call that returns early leaves everything unbound.
    m_CurveMap.clear_dealloc();
    if (!IsValid() || curves == nullptr)
        return;
    const ValueArrayConstant* values = m_Memory.constant->m_Values.Get();
    const uint32_t parameterCount = values != nullptr ? values->m_Count : 0;
    // One entry per parameter, -1 for those without a curve. The map is therefore not empty even
    // when no curve matches, as long as the controller has parameters.
    m_CurveMap.resize_initialized(parameterCount, -1);
    for (size_t b = 0; b < count; ++b)
    {
        if (curves[b].typeID != NativeType::Animator.classID)
            continue;
        // The curve's attribute is compared with the parameter IDs as a name hash.
        const int32_t parameter = FindParameter(curves[b].attribute);
        // The first curve wins: if curves 2 and 5 both name parameter 0, its entry becomes 2 and
        // curve 5 is ignored.
        if (parameter >= 0 && m_CurveMap[parameter] == -1)
            m_CurveMap[parameter] = static_cast<int32_t>(b);
    }
}

namespace
{
// A sampled curve value as an integer parameter: truncated, NaN as 0 and
// values beyond the range at its ends.
int32_t CurveValueAsInteger(float value)
{
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // As a float the largest integer rounds up to 2147483648, which no longer fits. With >= that
    // value is caught here, and the next smaller float, 2147483520, converts exactly.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(value);
}
} // namespace

void AnimatorControllerPlayable::ReadParameterCurveDefaults(float* curveValues, size_t count) const
{
    if (!IsValid() || m_CurveMap.empty() || curveValues == nullptr)
        return;
    const ValueArrayConstant& constants = *m_Memory.constant->m_Values;
    const ValueArray& defaults = *m_Memory.constant->m_DefaultValues;
    for (uint32_t p = 0; p < m_CurveMap.size() && p < constants.m_Count; ++p)
    {
        const int32_t curve = m_CurveMap[p];
        // Passes over parameters without a curve and keeps a map made for more curves than the
        // buffer holds from reaching past its end.
        if (curve < 0 || static_cast<size_t>(curve) >= count)
            continue;
        const ValueConstant& value = constants.m_ValueArray[p];
        // The buffer holds floats only, so an integer 3 becomes 3.0 and a true bool 1.0. The last
        // branch serves triggers as well, since they live in the bool slots.
        if (value.m_Type == kFloatType)
            curveValues[curve] = defaults.m_FloatValues[value.m_Index];
        else if (value.m_Type == kIntType)
            curveValues[curve] = static_cast<float>(defaults.m_IntValues[value.m_Index]);
        else
            curveValues[curve] = defaults.m_BoolValues[value.m_Index] ? 1.0f : 0.0f;
    }
}

void AnimatorControllerPlayable::WriteParameterCurves(const float* curveValues, size_t count)
{
    if (!IsValid() || m_CurveMap.empty() || curveValues == nullptr)
        return;
    const ValueArrayConstant& constants = *m_Memory.constant->m_Values;
    ValueArray& values = *m_Memory.memory->m_Values;
    // Stores straight into the controller memory, because WriteParameter would refuse exactly
    // these parameters.
    for (uint32_t p = 0; p < m_CurveMap.size() && p < constants.m_Count; ++p)
    {
        const int32_t curve = m_CurveMap[p];
        if (curve < 0 || static_cast<size_t>(curve) >= count)
            continue;
        const ValueConstant& value = constants.m_ValueArray[p];
        const float sampled = curveValues[curve];
        // Anything other than zero sets a bool, so 0.25 gives true, and so does NaN, which an
        // integer parameter takes as 0.
        if (value.m_Type == kFloatType)
            values.m_FloatValues[value.m_Index] = sampled;
        else if (value.m_Type == kIntType)
            values.m_IntValues[value.m_Index] = CurveValueAsInteger(sampled);
        else
            values.m_BoolValues[value.m_Index] = sampled != 0.0f;
    }
}

dynamic_array<AnimatorControllerParameter> AnimatorControllerPlayable::GetParameters() const
{
    dynamic_array<AnimatorControllerParameter> parameters(kMemTempAlloc);
    if (!IsValid())
        return parameters;
    const ValueArrayConstant* values = m_Memory.constant->m_Values.Get();
    const ValueArray* defaults = m_Memory.constant->m_DefaultValues.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        AnimatorControllerParameter& parameter = parameters.emplace_back();
        parameter.name = m_Controller->StringFromID(value.m_ID);
        parameter.type = static_cast<int32_t>(value.m_Type);
        // Only the default of the parameter's own kind is filled in and the others keep their
        // initial values. A trigger matches no branch, so it is listed with name and type and its
        // defaultBool stays false.
        if (value.m_Type == kFloatType)
            parameter.defaultFloat = defaults->m_FloatValues[value.m_Index];
        else if (value.m_Type == kIntType)
            parameter.defaultInt = defaults->m_IntValues[value.m_Index];
        else if (value.m_Type == kBoolType)
            parameter.defaultBool = defaults->m_BoolValues[value.m_Index];
    }
    return parameters;
}
