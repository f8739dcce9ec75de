#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// File writes of the cloud service. Every file it writes is marked excluded
// from backups; the device has no backups here, so the mark is only counted.
namespace KestuEngine::CloudWebService
{
// Counts the mark; always succeeds.
bool MarkExcludedFromBackup(const char* path);
uint64_t GetBackupExclusionMarkCount();

// folder + "/" + name.
core::string JoinCloudPath(const core::string& folder, const char* name);

// Creates the file when missing, marks it and replaces its whole content;
// true when every byte was written.
bool WriteWholeCloudFile(const core::string& path, const void* data, size_t length);
} // namespace KestuEngine::CloudWebService
