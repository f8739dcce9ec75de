/*
 * Builds paths and writes whole files for the cloud service, counting a backup mark for each file
 * it creates or finds before opening it.
 */
#include "Runtime/Connect/CloudFiles.h"

#include <atomic>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"

namespace KestuEngine::CloudWebService
{
namespace
{
std::atomic<uint64_t> s_BackupMarks{0};
}

bool MarkExcludedFromBackup(const char*)
{
    // Relaxed order is enough for a plain total that guards no other data.
    s_BackupMarks.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint64_t GetBackupExclusionMarkCount() { return s_BackupMarks.load(std::memory_order_relaxed); }

core::string JoinCloudPath(const core::string& folder, const char* name)
{
    core::string path(folder);
    path += '/';
    path += name;
    return path;
}

bool WriteWholeCloudFile(const core::string& path, const void* data, size_t length)
{
    if (!CreateFileIfMissing(path.c_str()))
        return false;
    MarkExcludedFromBackup(path.c_str());
    FileAccessor file;
    if (!file.Open(ResolvePath(path.c_str()).c_str(), kFileModeWrite))
        return false;
    uint64_t written = 0;
    // Zero length skips the write and leaves written at 0, so an empty file counts as success. A
    // short write fails the comparison below.
    const bool wrote = length == 0 || file.Write(length, data, &written);
    file.Close();
    return wrote && written == length;
}
} // namespace KestuEngine::CloudWebService
