#pragma once

#include "Runtime/Core/Strings/String.h"

// The process-wide copy buffer, an engine string kept by the engine itself.
// Main thread.
void SetSystemCopyBuffer(const core::string& text);
core::string GetSystemCopyBuffer();
