#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"

// A loaded setting that is not a number (or, for the non-finite checks, an
// infinity) passes every clamp and reaches a kit that refuses it or spreads
// it further: it is reset instead, with an error naming the object and the
// field, so the load counts as damaged. Main thread.
void ResetLoadedNaN(float& value, float reset, const char* className, const char* field, InstanceID instanceID);
void ResetLoadedNonFinite(float& value, float reset, const char* className, const char* field, InstanceID instanceID);
void ResetLoadedNonFinite(Vector3f& value, const Vector3f& reset, const char* className, const char* field, InstanceID instanceID);
void ResetLoadedNonFinite(Rectf& value, const Rectf& reset, const char* className, const char* field, InstanceID instanceID);
// An enumeration read from a file that names none of its values (first to
// last) is reset the same way.
void ResetLoadedOutOfRange(int32_t& value, int32_t first, int32_t last, int32_t reset, const char* className, const char* field,
                           InstanceID instanceID);
