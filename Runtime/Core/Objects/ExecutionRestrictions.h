#pragma once
#include <cstdint>

// Global restriction bits, set for the duration of calls during which scripts
// must not do these things (Awake, CheckConsistency, OnValidate). Callers keep
// the previous value and restore it. Main thread.
enum ExecutionRestrictionBits : int32_t
{
    kRestrictImmediateDestruction = 1, // immediate destruction of objects is refused
    kRestrictSendMessage = 4,          // sending messages draws a warning (and still delivers)
};

int32_t GetExecutionRestrictions();
// Answers the previous value.
int32_t SetExecutionRestrictions(int32_t restrictions);
