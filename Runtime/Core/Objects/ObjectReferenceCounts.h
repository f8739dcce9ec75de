#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"

// How many holders keep each object alive by instance ID: a holder adds when
// it takes the object and releases when it lets go or goes itself. The none
// ID is never counted. Main thread.
void AddObjectReference(InstanceID id);
void ReleaseObjectReference(InstanceID id);
int32_t GetObjectReferenceCount(InstanceID id);
