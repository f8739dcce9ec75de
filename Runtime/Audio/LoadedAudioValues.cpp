/*
 * Replaces a float that is not a number with the given reset value and logs an error tied to the
 * object; other values, infinities included, stay as they are.
 */
#include "Runtime/Audio/LoadedAudioValues.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

void ResetLoadedNaN(float& value, float reset, const char* className, const char* field, InstanceID instanceID)
{
    if (!std::isnan(value))
        return;
    value = reset;
    LogMessageWithLocation(Format("CheckConsistency: %s %s is not a number; it was reset to %g", className, field, reset), 0, __FILE__,
                           __LINE__, kLogModeError, instanceID);
}
