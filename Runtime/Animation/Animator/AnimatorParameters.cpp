/*
 * Sets the animator's playback speed and its trigger parameters. SetTrigger and ResetTrigger both
 * go through SetTriggerValue, which hashes the name once, passes the hash to the animator's own
 * controller through the slot and to the other controllers directly, and merges their result codes
 * into one. A warning is derived from the merged code.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include <cstring>

#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
// The report of a parameter result; 0, 64 and combinations report nothing.
const char* ReportFormat(int32_t result)
{
    // The whole code is compared, not its bits, so a result merged from two different codes
    // matches no case and stays silent.
    switch (result)
    {
        case kAnimatorParameterControlledByCurve: return "Parameter '%s' is controlled by a curve.";
        case kAnimatorParameterMissing: return "Parameter '%s' does not exist.";
        case kAnimatorParameterTypeMismatch: return "Parameter type '%s' does not match.";
        default: return nullptr;
    }
}

uint32_t NameHash(const char* name) { return name != nullptr ? CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))) : 0; }
} // namespace

void Animator::SetSpeed(float speed)
{
    // The comparison also fails for NaN, so NaN as well as negative speeds are stored as 0. The
    // stored value is kept even when there is no controller to pass it to.
    m_Speed = speed > 0.0f ? speed : 0.0f;
    const AnimatorControllerSlot* slot = GetAnimatorControllerSlot();
    if (AnimationPlayable* controller = GetControllerPlayable(); controller != nullptr && slot != nullptr)
        slot->setSpeed(*controller, m_Speed);
}

int32_t Animator::SetTrigger(const char* name) { return SetTriggerValue(name, true); }

int32_t Animator::ResetTrigger(const char* name) { return SetTriggerValue(name, false); }

int32_t Animator::SetTriggerValue(const char* name, bool value)
{
    int32_t result = kAnimatorParameterNoController;
    if (!m_Outputs.empty())
    {
        // Starts again from 0 so that the no-controller code does not mix into the results merged
        // below.
        result = 0;
        const uint32_t hash = NameHash(name);
        const AnimatorControllerSlot* slot = GetAnimatorControllerSlot();
        AnimationPlayable* own = GetControllerPlayable();
        if (own != nullptr && slot != nullptr)
            result |= slot->setTrigger(*own, hash, value);
        // The controllers that other outputs run take it too.
        for (AnimatorControllerPlayable* controller : m_ControllerPlayables)
        {
            // The own controller was handled through the slot above; skipping it here keeps it
            // from taking the trigger twice.
            if (controller != own)
                result |= value ? controller->SetTrigger(hash) : controller->ResetTrigger(hash);
        }
    }
    if (result != kAnimatorParameterSucceeded)
    {
        if (const char* format = ReportFormat(result))
            WarningStringObject(Format(format, name != nullptr ? name : ""), m_Controller.instanceID);
    }
    return result;
}
