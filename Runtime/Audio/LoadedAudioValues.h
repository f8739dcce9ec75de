#pragma once
#include "Runtime/Core/Objects/InstanceID.h"

// A loaded setting that is not a number passes every clamp and reaches the
// kit, which refuses it: it is reset instead, with an error naming the
// object and the field, so the load counts as damaged. Main thread.
void ResetLoadedNaN(float& value, float reset, const char* className, const char* field, InstanceID instanceID);
