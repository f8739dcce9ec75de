#pragma once
#include "Runtime/Core/Strings/String.h"

// Second entries to the shell's device and system facts, for the engine and
// the connect client: each answers what its shell function answers (kept
// where that one keeps it). Main thread.
int GetProcessorCountAlias();
const char* GetHardwareModelAlias();
const char* GetVendorIdentifierAlias();
// Null when the platform has no device name.
const char* GetDeviceNameAlias();
const char* GetSystemNameAlias();
const char* GetSystemVersionAlias();
// The user's folders as new engine strings (empty when unknown).
core::string GetDocumentsDirectory();
core::string GetCachesDirectory();
