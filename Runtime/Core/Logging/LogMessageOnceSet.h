#pragma once
#include <cstdint>

// The process-wide set "LogMessages" of (message, mode, instance ID) triples
// that were logged once already. It exists from runtime initialisation to
// runtime clean-up; while it does not, nothing is remembered. No lock: callers
// serialise their calls.

// False when the triple is in the set; otherwise adds it (when the set
// exists) and answers true: the caller logs the message.
bool ShouldLogMessageOnce(const char* message, uint32_t mode, int32_t instanceID);
void ClearLogMessageOnceSet();
bool LogMessageOnceSetExists();
