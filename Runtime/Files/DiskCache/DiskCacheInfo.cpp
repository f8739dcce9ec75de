/*
 * Reads and writes the small line-based text files that record when a cache or one of its items
 * was last used. Both readers load the whole file, split it into lines and parse the numbers by
 * position; the writers build the complete text first and pass it to one shared helper. An item
 * file must start with a negative number, which keeps a cache file with a normal time from being
 * read as one. Out-values are filled as parsing proceeds, so a reader that returns false may
 * already have changed some of them.
 */
#include "Runtime/Files/DiskCache/DiskCacheInfo.h"

#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/DiskCache/DiskCacheLimits.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"

namespace
{
// Lines split at "\n"; empty pieces do not count.
std::vector<core::string> SplitLines(const core::string& text)
{
    std::vector<core::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line needs no newline: its piece runs to the end of the text.
        if (end == core::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A decimal number stored as a signed 32-bit value.
int32_t ParseNumber(const core::string& line)
{
    // Text that does not start with a number gives 0, which ReadCacheInfo rejects as a second line
    // and ReadItemInfo as a first.
    return static_cast<int32_t>(std::strtoll(line.c_str(), nullptr, 10));
}

bool WriteText(const core::string& path, const core::string& text)
{
    File file;
    if (!file.Open(path.c_str(), kFileModeWrite, kFileOpenRetry))
        return false;
    // Cache files stay out of the device backup.
    SetFileFlags(path.c_str(), kFileFlagsCacheFile, kFileFlagsCacheFile);
    const bool written = file.Write(text.data(), text.size());
    file.Close();
    return written;
}
}

int64_t DiskCacheNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool ReadCacheInfo(const char* cacheFolder, int64_t* expiration, int64_t* oldest)
{
    core::string text;
    if (!ReadWholeFile(text, AppendPathName(cacheFolder, kDiskCacheInfoFileName).c_str()))
        return false;
    const std::vector<core::string> lines = SplitLines(text);
    if (lines.empty())
        return false;
    if (expiration != nullptr)
        *expiration = ParseNumber(lines[0]);
    if (lines.size() == 1)
        return true;
    // A file with exactly two lines fails here, although the expiration time has already been
    // handed out.
    if (ParseNumber(lines[1]) < 1 || lines.size() < 3)
        return false;
    if (oldest != nullptr)
        *oldest = ParseNumber(lines[2]);
    return true;
}

void WriteCacheInfo(const char* cacheFolder, int64_t expiration, int64_t oldest)
{
    if (!DirectoryExists(cacheFolder))
        return;
    const core::string text = Format("%llu\n%d\n%llu\n", static_cast<unsigned long long>(expiration), 1, static_cast<unsigned long long>(oldest));
    WriteText(AppendPathName(cacheFolder, kDiskCacheInfoFileName), text);
}

bool ReadItemInfo(const char* itemFolder, int32_t* time, std::vector<core::string>* names)
{
    core::string text;
    if (!ReadWholeFile(text, AppendPathName(itemFolder, kDiskCacheInfoFileName).c_str()))
        return false;
    const std::vector<core::string> lines = SplitLines(text);
    if (lines.empty() || ParseNumber(lines[0]) >= 0 || lines.size() < 2)
        return false;
    if (time != nullptr)
        *time = ParseNumber(lines[1]);
    if (lines.size() < 3)
        return false;
    // Without a names list the count is not parsed, so missing names go unnoticed.
    if (names == nullptr)
        return true;
    const int32_t count = ParseNumber(lines[2]);
    if (count <= 0)
    {
        names->clear();
        return true;
    }
    if (lines.size() < 4)
        return false;
    // Never more names than lines: a corrupt count sizes nothing.
    const size_t available = lines.size() - 3;
    const size_t wanted = static_cast<size_t>(count);
    // With a count of 3 in a file of five lines, available is 2: two names are stored and the
    // result is false.
    names->assign(lines.begin() + 3, lines.begin() + 3 + (wanted < available ? wanted : available));
    return available >= wanted;
}

int32_t WriteItemInfo(const char* itemFolder, const std::vector<core::string>& names, int32_t time)
{
    core::string text = Format("-1\n%d\n%d\n", time, static_cast<int32_t>(names.size()));
    for (const core::string& name : names)
    {
        text += name;
        text += "\n";
    }
    // For the names a and bc at time 7 the text takes 3 + 2 + 2 + 2 + 3 = 12 bytes, so 12 is
    // returned.
    return WriteText(AppendPathName(itemFolder, kDiskCacheInfoFileName), text) ? static_cast<int32_t>(text.size()) : 0;
}

int32_t WriteItemInfo(const char* itemFolder, const std::vector<core::string>& names)
{
    return WriteItemInfo(itemFolder, names, static_cast<int32_t>(DiskCacheNow()));
}
