/*
 * Checks single loaded values in place: a good value returns at once and untouched, a bad one is
 * replaced by the caller's reset value and logged as an error against the instance ID. The reset
 * value itself isn't checked, so callers must pass a valid one.
 */
#include "Runtime/Core/Objects/LoadedValueChecks.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
void LogLoadedValueReset(const char* className, const char* field, const char* problem, InstanceID instanceID)
{
    LogMessageWithLocation(Format("CheckConsistency: %s %s is %s; it was reset", className, field, problem), 0, __FILE__, __LINE__,
                           kLogModeError, instanceID);
}
}  // namespace

// Infinities pass this check; a field that must refuse them too goes through ResetLoadedNonFinite.
void ResetLoadedNaN(float& value, float reset, const char* className, const char* field, InstanceID instanceID)
{
    if (!std::isnan(value))
        return;
    value = reset;
    LogMessageWithLocation(Format("CheckConsistency: %s %s is not a number; it was reset to %g", className, field, reset), 0, __FILE__,
                           __LINE__, kLogModeError, instanceID);
}

void ResetLoadedNonFinite(float& value, float reset, const char* className, const char* field, InstanceID instanceID)
{
    if (std::isfinite(value))
        return;
    value = reset;
    LogLoadedValueReset(className, field, "not finite", instanceID);
}

// One bad component resets the whole vector: (1, infinity, 3) becomes the reset value and the 1
// and 3 are dropped.
void ResetLoadedNonFinite(Vector3f& value, const Vector3f& reset, const char* className, const char* field, InstanceID instanceID)
{
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
        return;
    value = reset;
    LogLoadedValueReset(className, field, "not finite", instanceID);
}

void ResetLoadedNonFinite(Rectf& value, const Rectf& reset, const char* className, const char* field, InstanceID instanceID)
{
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.width) && std::isfinite(value.height))
        return;
    value = reset;
    LogLoadedValueReset(className, field, "not finite", instanceID);
}

void ResetLoadedOutOfRange(int32_t& value, int32_t first, int32_t last, int32_t reset, const char* className, const char* field,
                           InstanceID instanceID)
{
    // Both ends are valid: with 0 to 3, a 3 stays while -1 and 4 are reset.
    if (value >= first && value <= last)
        return;
    // Logged before the assignment because the message quotes the bad value.
    LogMessageWithLocation(Format("CheckConsistency: %s %s is %d, not one of %d to %d; it was reset to %d", className, field, value, first,
                                  last, reset),
                           0, __FILE__, __LINE__, kLogModeError, instanceID);
    value = reset;
}
